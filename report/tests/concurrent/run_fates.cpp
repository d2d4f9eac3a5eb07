// kalvor-run-fates DIR N: what became of each of N runs that ran at once in
// DIR, run i with the model runi.asm, its completion message in outi.txt and
// its standard error in erri.txt. Prints one line per run: "i whole" (the
// log holds it whole, joined to its one record), "i unsaved" (its record,
// its message and its standard error all say the log did not take it; on
// Windows the message is a window, which only the last two stand for) or
// "i lost: why"; then "log N runs" with the log's runs that joined no
// record, and "records N damaged lines". Exit 0 when every run was whole or
// said unsaved, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "logformat/log_texts.h"
#include "report/input/log_parser.h"
#include "report/input/run_context_reader.h"
#include "report/input/run_join.h"
#include "report/words/report_words.h"
#include "support/cp1251_text.h"
#include "text/cp1251.h"

using namespace kalvor;

namespace {

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Says(const std::string& bytes, const std::string& utf8) {
  const std::string cp1251 = Utf8ToCp1251(utf8);
  return bytes.find(utf8) != std::string::npos || bytes.find(cp1251) != std::string::npos;
}

// Whether the completion message in outi.txt says it. On Windows the
// message is a window of its own, which no file holds.
bool MessageSays(const std::string& bytes, const std::string& utf8) {
#if defined(_WIN32)
  (void)bytes;
  (void)utf8;
  return true;
#else
  return Says(bytes, utf8);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "kalvor-run-fates: usage: kalvor-run-fates DIR N\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int runs = std::atoi(argv[2]);
  const ParsedLog log = ParseLog(Bytes(dir / "Kalvor.log"));
  std::vector<RunContext> records;
  std::istringstream recordBytes(Bytes(dir / "Kalvor.runs.jsonl"));
  const RecordLines lines = ReadRunContexts(
      recordBytes, [&](RunContext&& record) { records.push_back(std::move(record)); });
  CRunJoiner joiner({&log});
  for (const RunContext& record : records) joiner.Take(RunContext(record));
  const std::vector<RunJoin>& joins = joiner.Runs()[0];

  bool allKnown = true;
  for (int i = 1; i <= runs; ++i) {
    const std::string model = "run" + std::to_string(i) + ".asm";
    std::vector<const RunContext*> own;
    for (const RunContext& record : records) {
      const std::string& name = record.model;
      if (name.size() >= model.size() &&
          name.compare(name.size() - model.size(), model.size(), model) == 0 &&
          (name.size() == model.size() || name[name.size() - model.size() - 1] == '/' ||
           name[name.size() - model.size() - 1] == '\\')) {
        own.push_back(&record);
      }
    }
    std::string fate;
    if (own.size() != 1) {
      fate = "lost: " + std::to_string(own.size()) + " records";
    } else if (own[0]->logOpened && own[0]->logAccepted == own[0]->logGiven) {
      fate = "lost: its record is in no whole run of the log";
      for (std::size_t r = 0; r < joins.size(); ++r) {
        if (joins[r].Joined() && joins[r].record->line == own[0]->line) {
          const RunRecord& run = log.runs[r];
          fate = run.complete && run.damage == 0 ? "whole"
                                                 : "lost: its run is " + DamageText(run.damage);
        }
      }
    } else if (!own[0]->logOpened && own[0]->logFailure == "held") {
      const std::string message = Bytes(dir / ("out" + std::to_string(i) + ".txt"));
      const std::string errors = Bytes(dir / ("err" + std::to_string(i) + ".txt"));
      fate = !MessageSays(message, log_texts::kLogHeld) ? "lost: held, its message does not say so"
             : !Says(errors, log_texts::kLogHeld) ? "lost: held, its standard error does not say so"
                                                  : "unsaved";
    } else {
      fate = "lost: the log took " + std::to_string(own[0]->logAccepted) + " of " +
             std::to_string(own[0]->logGiven) + " bytes (" + own[0]->logFailure + ")";
    }
    allKnown = allKnown && (fate == "whole" || fate == "unsaved");
    std::printf("%d %s\n", i, fate.c_str());
  }
  int orphans = 0;
  for (const RunJoin& join : joins) orphans += join.Joined() ? 0 : 1;
  std::printf("log %d runs without a record\n", orphans);
  std::printf("records %lld damaged lines\n", static_cast<long long>(lines.damagedCount));
  return allKnown ? 0 : 1;
}
