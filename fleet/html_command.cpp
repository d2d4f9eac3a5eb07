// kalvor-fleet html: the page, written whole or not at all.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fleet/command_output.h"
#include "fleet/commands.h"
#include "fleet/html_page.h"

namespace kalvor::fleet {

int HtmlCommand(const CommonOptions& options, const std::string& page) {
  // Lies beside the page, so the rename below stays in one folder and an existing page is kept
  // until the new one is complete.
  const std::string partial = page + ".partial";
  try {
    auto store = CFleetStore::Open(options.store, false);
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      if (!out) return Message(1, page + ": cannot be written");
      WriteFleetPage(*store, out);
      // Closed and tested before the rename, so that a page cut short does not take the place of a
      // good one.
      out.close();
      if (!out) throw std::runtime_error(page + ": cannot be written");
    }
    std::filesystem::rename(partial, page);
    return 0;
  } catch (const std::exception& error) {
    std::error_code ignored;
    // The form that takes an error code does not throw, so the first error is the one reported.
    std::filesystem::remove(partial, ignored);
    return Message(1, error.what());
  }
}

}  // namespace kalvor::fleet
