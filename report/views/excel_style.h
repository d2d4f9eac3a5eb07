// The list separator and decimal symbol a spreadsheet of the user's locale
// reads CSV with.
#pragma once

#include "report/views/csv_table.h"

namespace kalvor {

// A decimal comma goes with a semicolon between fields, a decimal point
// with a comma.
CsvStyle StyleForDecimal(char decimal);

// The user's locale: on Windows its list separator and decimal symbol
// (LOCALE_SLIST, LOCALE_SDECIMAL); elsewhere the decimal point of the
// numeric locale the environment names (LC_ALL, LC_NUMERIC, LANG), read
// without changing the process's own locale, and StyleForDecimal. A locale
// that cannot be read gives the comma and the point.
CsvStyle UserSpreadsheetStyle();

#ifndef _WIN32
// The style of the named locale ("ru_RU.UTF-8"); the comma and the point
// when the system has no such locale.
CsvStyle StyleOfLocale(const char* name);
#endif

}  // namespace kalvor
