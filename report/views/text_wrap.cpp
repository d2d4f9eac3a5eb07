/*
 * Measures, cuts and wraps UTF-8 text by characters, not bytes. AfterCharacters turns a count of
 * characters into a byte offset, and the cuts in Prefix, Fit and Wrap go through it, so that a
 * multi-byte character is not split. Wrap joins the pieces from Words into lines, each ending in a
 * newline.
 */
#include "report/views/text_wrap.h"

#include <algorithm>
#include <vector>

#include "text/utf8.h"

namespace kalvor {

size_t TextWidth(const std::string& text) { return Utf8Length(text); }

size_t AfterCharacters(const std::string& text, size_t count) {
  size_t at = 0;
  char32_t codePoint;
  for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
    const size_t length = Utf8SequenceAt(text, at, &codePoint);
    // Where no sequence is found (length 0), one byte is passed as a character, so the loop still
    // moves on.
    at += length == 0 ? 1 : length;
  }
  return at;
}

namespace {

// The first `characters` characters of text.
std::string Prefix(const std::string& text, size_t characters) {
  return text.substr(0, AfterCharacters(text, characters));
}

}  // namespace

std::string Fit(const std::string& text, size_t width) {
  if (TextWidth(text) <= width) return text;
  return Prefix(text, width > 0 ? width - 1 : 0) + "~";
}

namespace {

// The words of text between spaces, where a sign binds to its neighbours so
// that "p = 0.1" and "95 % CI" never break.
std::vector<std::string> Words(const std::string& text) {
  const auto binds = [](const std::string& word) {
    return word == "=" || word == "<" || word == "%";
  };
  std::vector<std::string> words;
  bool bindNext = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      const std::string word = text.substr(start, end - start);
      // In "p = 0.1" the "=" joins "p", then bindNext joins "0.1" to both.
      if (!words.empty() && (bindNext || binds(word))) {
        words.back() += " " + word;
      } else {
        words.push_back(word);
      }
      bindNext = binds(word);
    }
    start = end + 1;
  }
  return words;
}

}  // namespace

std::string Wrap(const std::string& text, size_t width, size_t indent, bool breakLongWords) {
  const size_t lead = std::min(text.find_first_not_of(' '), width / 2);
  if (lead > 0) {
    std::string out;
    // The leading spaces are taken off here and put back before every line, continuations
    // included, so the inner width is smaller by as much.
    const std::string inner = Wrap(text.substr(lead), width - lead, indent, breakLongWords);
    for (size_t start = 0; start < inner.size();) {
      const size_t end = inner.find('\n', start);
      out += std::string(lead, ' ') + inner.substr(start, end + 1 - start);
      start = end + 1;
    }
    return out;
  }
  std::string out, line;
  // The first line has the full width and later ones lose the indent, so indent must stay below
  // width.
  const auto room = [&] { return width - (out.empty() ? 0 : indent); };
  const auto flush = [&] {
    out += (out.empty() ? "" : std::string(indent, ' ')) + line + "\n";
    line.clear();
  };
  for (std::string word : Words(text)) {
    // A word longer than any line starts on the line it follows, so that no
    // line holds only what came before it (such as a program's name).
    if (breakLongWords && !line.empty() && TextWidth(word) > room() &&
        TextWidth(line) + 1 < room()) {
      // With width 10 and indent 2, a word of 15 characters after "run" is cut into 6, 8 and 1.
      const size_t cut = Prefix(word, room() - TextWidth(line) - 1).size();
      line += " " + word.substr(0, cut);
      word.erase(0, cut);
      flush();
    }
    if (!line.empty() && TextWidth(line) + 1 + TextWidth(word) > room()) flush();
    // With no room the cut would be empty and the loop endless. Inside the loop line is empty, as
    // the check above has flushed it, so assigning to it loses nothing.
    while (breakLongWords && room() > 0 && TextWidth(word) > room()) {
      const size_t cut = Prefix(word, room()).size();
      line = word.substr(0, cut);
      word.erase(0, cut);
      flush();
    }
    line +=
        (line.empty() ? "" : " ") + Fit(word, room() - TextWidth(line) - (line.empty() ? 0 : 1));
  }
  if (!line.empty()) flush();
  return out;
}

}  // namespace kalvor
