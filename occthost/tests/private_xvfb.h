// A private X server for the tests: started before the first test, stopped
// after the last, with DISPLAY pointing at it meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>

class CPrivateXvfb : public ::testing::Environment {
 public:
  CPrivateXvfb() : m_pid(-1) {}
  virtual ~CPrivateXvfb() {}
  void SetUp() override;
  void TearDown() override;
  static const std::string& Display();

 private:
  int m_pid;
};
