// Private X servers for the tests. The one registered below is started
// before the first test and stopped after the last, with DISPLAY pointing
// at it meanwhile; a test may start one of its own, without OpenGL.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kalvor {

class CPrivateXvfb : public ::testing::Environment {
 public:
  // withGlx false: a server without the GLX extension, DISPLAY left alone.
  explicit CPrivateXvfb(bool withGlx = true) : m_withGlx(withGlx), m_pid(-1) {}
  virtual ~CPrivateXvfb() { TearDown(); }
  void SetUp() override;
  void TearDown() override;
  // ":N" once started.
  const std::string& Display() const { return m_display; }

 private:
  bool m_withGlx;
  int m_pid;
  std::string m_display;
};

}  // namespace kalvor
