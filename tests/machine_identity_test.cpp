// The machine's name and stable id as the system gives them to the run
// record: the same on every start, whatever else changes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kalvor {
namespace {

TEST(MachineIdentityTest, NameAndIdAreTheSystemsAndStable) {
  MachineFacts first, second;
  ReadMachineFacts(&first);
  ReadMachineFacts(&second);
  EXPECT_STREQ(first.machineName, second.machineName);
  EXPECT_STREQ(first.machineId, second.machineId);
  EXPECT_LT(std::strlen(first.machineName), sizeof first.machineName);
#if defined(_WIN32)
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(computer, &length));
  EXPECT_EQ(std::strlen(first.machineName), static_cast<size_t>(length));  // ASCII under Wine
  // A GUID in braces-free form: 8-4-4-4-12 hexadecimal digits.
  const std::string id = first.machineId;
  ASSERT_EQ(id.size(), 36u) << id;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(id[i], '-') << id;
    else EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i]))) << id;
  }
#else
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_STREQ(first.machineName, host);
  std::ifstream file("/etc/machine-id");
  std::string id;
  std::getline(file, id);
  EXPECT_EQ(std::string(first.machineId), id);
  if (!id.empty()) {
    EXPECT_EQ(id.size(), 32u);
  }
  // Linux keeps no driver version apart from the OpenGL version.
  EXPECT_STREQ(first.driverVersion, "");
  EXPECT_STREQ(first.driverDate, "");
#endif
}

}  // namespace
}  // namespace kalvor
