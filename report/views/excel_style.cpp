/*
 * Chooses the CSV separator and decimal symbol from the user's locale, through the Windows locale
 * settings or the POSIX environment.
 */
#include "report/views/excel_style.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#endif

namespace kalvor {

CsvStyle StyleForDecimal(char decimal) {
  return decimal == ',' ? CsvStyle{';', ','} : CsvStyle{',', '.'};
}

#ifdef _WIN32

namespace {

// The first character of a locale setting when it is plain ASCII.
char Setting(LCTYPE type, char fallback) {
  wchar_t text[8] = {};
  // The count returned includes the terminator, so less than 2 means failure or an empty setting.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 8) < 2) return fallback;
  return text[0] > 0 && text[0] < 0x80 ? static_cast<char>(text[0]) : fallback;
}

}  // namespace

CsvStyle UserSpreadsheetStyle() {
  const char decimal = Setting(LOCALE_SDECIMAL, '.');
  const char separator = Setting(LOCALE_SLIST, decimal == ',' ? ';' : ',');
  // A separator that is the decimal symbol would split every number.
  if (separator == decimal) return StyleForDecimal(decimal);
  return {separator, decimal};
}

#else

CsvStyle StyleOfLocale(const char* name) {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return {};
  const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
  // A radix longer than one byte cannot fit in a char and falls back to the point. The character
  // is copied before freelocale, which may invalidate the string.
  const char decimal = radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  freelocale(numeric);
  return StyleForDecimal(decimal);
}

CsvStyle UserSpreadsheetStyle() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* name = std::getenv(variable);
    // The first variable that is set and not empty decides, even if its locale cannot be loaded;
    // later ones are not tried.
    if (name != nullptr && name[0] != '\0') return StyleOfLocale(name);
  }
  return {};
}

#endif

}  // namespace kalvor
