// The run record of the real host: it renders on the plug-in's thread, so
// the record names the OpenGL renderer that drew the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/host_process.h"
#include "support/temp_dir.h"

using namespace kalvor;

namespace {

TEST(OcctHostRecordTest, RecordNamesTheRendererThatDrewTheRun) {
  CTempDir dir;
  HostOptions options;
  options.args = {"--size", "320x240", "--file", KALVOR_SAMPLE};
  const HostRun run = RunHost(KALVOR_OCCT_HOST, dir.Path().string(), options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = TextLines(ReadFileBytes(dir.File("Kalvor.runs.jsonl")));
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::json record = nlohmann::json::parse(lines[0]);
  // The private X server renders with Mesa's software rasterizer.
  ASSERT_TRUE(record["opengl"].is_object()) << lines[0];
  EXPECT_NE(record["opengl"]["renderer"].get<std::string>().find("llvmpipe"), std::string::npos)
      << lines[0];
  EXPECT_NE(record["opengl"]["version"], "");
  EXPECT_EQ(std::filesystem::path(record["host"]["path"].get<std::string>()).filename(),
            std::filesystem::path(KALVOR_OCCT_HOST).filename());
  EXPECT_EQ(record["model"]["size"], std::filesystem::file_size(KALVOR_SAMPLE));
  EXPECT_EQ(record["calls"], nlohmann::json::array());
  EXPECT_EQ(record["log"]["given"], record["log"]["accepted"]);
}

}  // namespace
