// The fleet as one self-contained HTML page for a manager: machines grouped
// by what they run now, each group's series over time with the
// configuration changes marked, and each machine's segments and runs on
// demand.
#pragma once

#include <ostream>

#include "fleet/store.h"

namespace kalvor::fleet {

// A page embeds every run up to this many; above it, the machines show
// their segments only, and the page says so.
const std::int64_t kRunsEmbedded = 200000;

void WriteFleetPage(CFleetStore& store, std::ostream& out);

}  // namespace kalvor::fleet
