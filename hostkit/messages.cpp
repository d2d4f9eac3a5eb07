/*
 * Builds each message as one string, with only the message escaped and not the program name.
 */
#include "hostkit/messages.h"

#include <vector>

#include "hostkit/host_os.h"
#include "text/terminal_text.h"

namespace kalvor {

std::string Escaped(const std::string& text) {
  // Each byte becomes at most \xHH.
  std::vector<char> out(text.size() * 4 + 1);
  // Even an empty text gets a one-byte buffer.
  const size_t length = EscapeControls(text.c_str(), out.data(), out.size());
  return std::string(out.data(), length);
}

void Tell(const char* program, const std::string& message, TextEncoding encoding) {
  PrintText(ConsoleStream::kError, std::string(program) + ": " + Escaped(message) + "\n",
            encoding);
}

}  // namespace kalvor
