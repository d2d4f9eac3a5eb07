// The stand-in's host libraries export the host kit's table, each its own
// part and nothing else of the API.
#include <gtest/gtest.h>

#include "support/host_exports.h"

namespace {

TEST(HostLibrariesTest, StandinLibrariesExportTheirPartOfTheTable) {
  EXPECT_EQ(ExportedApiFunctions(KALVOR_UFUN), TableFunctions(kalvor::HostLibrary::kUfun));
  EXPECT_EQ(ExportedApiFunctions(KALVOR_UGOPENINT),
            TableFunctions(kalvor::HostLibrary::kUgopenint));
}

}  // namespace
