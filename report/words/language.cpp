/*
 * Keeps the report's language and gives messages and numbers in it. SetLanguage stores the choice
 * that Tr and WithDecimalSymbol read at each call, so text made earlier stays in the earlier
 * language. LanguageNamed and UserLanguage only work out a language and do not set it.
 */
#include "report/words/language.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "report/words/catalog_table.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kalvor {
namespace {

// A plain global without a lock: set it before other threads read it.
Language g_language = Language::kEnglish;

const std::unordered_map<std::string_view, const char*>& RussianMessages() {
  static const std::unordered_map<std::string_view, const char*> messages = [] {
    std::unordered_map<std::string_view, const char*> table;
    for (const CatalogEntry* entry = kRussianCatalog; entry->english != nullptr; ++entry) {
      // The keys are views of the catalog's own strings, not copies. Of duplicate messages emplace
      // keeps the first.
      table.emplace(entry->english, entry->translated);
    }
    return table;
  }();
  return messages;
}

}  // namespace

void SetLanguage(Language language) { g_language = language; }

Language CurrentLanguage() { return g_language; }

std::optional<Language> LanguageNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // The third character must end the language code: "ru" and "ru_RU.UTF-8" are Russian, "rus" is
  // not.
  const bool russian = name.size() >= 2 && (name[0] == 'r' || name[0] == 'R') &&
                       (name[1] == 'u' || name[1] == 'U') &&
                       (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.');
  return russian ? Language::kRussian : Language::kEnglish;
}

Language UserLanguage() {
#ifdef _WIN32
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::kRussian
                                                                   : Language::kEnglish;
#else
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* name = std::getenv(variable);
    // An unset or empty variable passes the choice to the next; "C" settles it as English.
    if (const std::optional<Language> language = LanguageNamed(name != nullptr ? name : "")) {
      return *language;
    }
  }
  return Language::kEnglish;
#endif
}

const char* Tr(const char* english) {
  if (g_language == Language::kEnglish) return english;
  const auto& messages = RussianMessages();
  const auto found = messages.find(english);
  return found == messages.end() ? english : found->second;
}

std::string WithDecimalSymbol(std::string number) {
  if (g_language == Language::kRussian) {
    // Every point is replaced, so pass a single number, not a sentence.
    for (char& c : number) {
      if (c == '.') c = ',';
    }
  }
  return number;
}

std::string Fixed(double value, int digits) {
  return WithDecimalSymbol(fmt::format("{:.{}f}", value, digits));
}

std::string Shortest(double value) { return WithDecimalSymbol(fmt::format("{:g}", value)); }

}  // namespace kalvor
