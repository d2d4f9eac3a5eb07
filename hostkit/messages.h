// The hosts' own messages on standard error.
#pragma once

#include <string>

#include "hostkit/host_os.h"

namespace kalvor {

// text with its control characters escaped, so that outside text (a path,
// a host's failure text) cannot drive the terminal.
std::string Escaped(const std::string& text);

// "program: message" as one line on standard error, the message escaped; a
// message in the host's encoding unless encoding says otherwise.
void Tell(const char* program, const std::string& message,
          TextEncoding encoding = TextEncoding::kHost);

}  // namespace kalvor
