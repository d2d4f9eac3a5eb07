// The subcommands of kalvor-fleet; each returns the program's exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kalvor::fleet {

struct CommonOptions {
  std::string store;  // --store, or KALVOR_STORE
  std::string json;   // --json target: "-" for standard output; empty for none
};

int AddCommand(const CommonOptions& options, const std::vector<std::string>& paths);
int MachinesCommand(const CommonOptions& options);
int HistoryCommand(const CommonOptions& options, const std::string& machine,
                   const std::string& series);
int RunsCommand(const CommonOptions& options, const std::string& since);
int GroupsCommand(const CommonOptions& options);
int ChangesCommand(const CommonOptions& options, const std::string& since, int runs);
int ExportCommand(const CommonOptions& options, const std::string& folder);
int HtmlCommand(const CommonOptions& options, const std::string& page);

}  // namespace kalvor::fleet
