// The language the report speaks: every sentence of it goes through Tr(),
// and every number in its prose through Fixed() or Shortest(), so that one
// choice of language at the start sets both the words and the decimal
// symbol. The data files (JSON, CSV) and the log never change with it.
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>

namespace kalvor {

enum class Language { kEnglish, kRussian };

// The report's language, English until set; set once, at the start.
void SetLanguage(Language language);
Language CurrentLanguage();

// A language named as --lang takes it ("ru", "en") or as a locale names it
// ("ru_RU.UTF-8", "en_US", "C"): Russian for "ru…", English for any other
// name; none for an empty name.
std::optional<Language> LanguageNamed(const std::string& name);

// The user's language: on Windows the user's UI language
// (GetUserDefaultUILanguage); elsewhere the first of LC_ALL, LC_MESSAGES
// and LANG that is set.
Language UserLanguage();

// The message in the report's language: its translation from the catalog,
// or the English message itself where the catalog has none.
const char* Tr(const char* english);

// The message in the report's language with its {} filled in.
template <typename... Args>
std::string Say(const char* english, const Args&... args) {
  return fmt::format(fmt::runtime(Tr(english)), args...);
}

// A number in prose, with the report's decimal symbol (a comma in Russian):
// with digits decimals, and in the shortest form ({:g}).
std::string Fixed(double value, int digits);
std::string Shortest(double value);
// A number written with a decimal point, with the report's decimal symbol.
std::string WithDecimalSymbol(std::string number);

}  // namespace kalvor
