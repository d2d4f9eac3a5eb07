/*
 * Writes JSON piece by piece to a stream, with commas, line breaks and indent worked out from what
 * came before. m_first is a stack with an entry per open container, and m_afterKey tells that a
 * value belongs to the key just written. Keys and values go through Separate before their own
 * text, and every Begin needs its matching End.
 */
#include "report/views/json_writer.h"

#include <fmt/format.h>

#include <cmath>

#include "report/views/display_text.h"
#include "text/utf8.h"

namespace kalvor {

void CJsonWriter::Separate() {
  // A value after its key stays on the key's line, and the comma was settled when the key was
  // written.
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  // Outside a container nothing is put before a value. The second value two levels deep gets a
  // comma, a line break and four spaces.
  if (!m_first.empty()) {
    if (!m_first.back()) m_out << ',';
    m_first.back() = false;
    m_out << '\n' << std::string(m_first.size() * 2, ' ');
  }
}

void CJsonWriter::Key(const std::string& name) {
  Separate();
  Quoted(name);
  m_out << ": ";
  m_afterKey = true;
}

void CJsonWriter::BeginObject() {
  Separate();
  m_out << '{';
  m_first.push_back(true);
}

void CJsonWriter::EndObject() {
  // Read before the pop, which takes the flag away; a container must be open. An empty one closes
  // on the same line, as {}.
  const bool empty = m_first.back();
  m_first.pop_back();
  if (!empty) m_out << '\n' << std::string(m_first.size() * 2, ' ');
  m_out << '}';
  // The outermost object ends the document's last line.
  if (m_first.empty()) m_out << '\n';
}

void CJsonWriter::BeginArray() {
  Separate();
  m_out << '[';
  m_first.push_back(true);
}

void CJsonWriter::EndArray() {
  const bool empty = m_first.back();
  m_first.pop_back();
  if (!empty) m_out << '\n' << std::string(m_first.size() * 2, ' ');
  m_out << ']';
}

void CJsonWriter::String(const std::string& text) {
  Separate();
  Quoted(text);
}

void CJsonWriter::Quoted(const std::string& text) {
  const std::string utf8 = DecodeUtf8OrCp1251(text);
  std::string quoted = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    // U+007F to U+009F too, which a terminal may take for controls.
    const unsigned char next = i + 1 < utf8.size() ? utf8[i + 1] : 0;
    if (c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
      quoted += fmt::format("\\u{:04x}", c == 0x7F ? c : next);
      i += c == 0x7F ? 0 : 1;
      continue;
    }
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (c < 0x20) {
          quoted += fmt::format("\\u{:04x}", c);
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  m_out << quoted << '"';
}

void CJsonWriter::Number(double value) {
  Separate();
  // JSON has no way to write infinity or NaN.
  if (std::isfinite(value)) {
    m_out << fmt::format("{}", value);
  } else {
    m_out << "null";
  }
}

void CJsonWriter::Number(long long value) {
  Separate();
  m_out << value;
}

void CJsonWriter::Optional(const std::optional<double>& value) {
  if (value) {
    Number(*value);
  } else {
    Null();
  }
}

void CJsonWriter::Bool(bool value) {
  Separate();
  m_out << (value ? "true" : "false");
}

void CJsonWriter::Null() {
  Separate();
  m_out << "null";
}

}  // namespace kalvor
