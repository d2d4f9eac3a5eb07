// Standard output as a C++ stream, through the console-text module.
#pragma once

#include <streambuf>
#include <vector>

namespace kalvor {

// Collects what is written and passes it on in whole UTF-8 characters, so
// that a Windows console never gets half of one. After a failed write it
// fails every later one, and the stream it serves goes bad.
class CConsoleOutput : public std::streambuf {
 public:
  CConsoleOutput();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Passes on [pbase, pptr) up to its last whole character (all of it when
  // everything is), keeping the rest at the block's start; false after a
  // failure.
  bool Pass(bool everything);

  std::vector<char> m_block;  // the put area: m_block[0, pptr - pbase) is pending
  bool m_failed = false;
};

}  // namespace kalvor
