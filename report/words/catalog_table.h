// A language's messages as the build makes them from its gettext catalog
// (report/words/po/*.po): each English message with its translation.
#pragma once

namespace kalvor {

struct CatalogEntry {
  const char* english;
  const char* translated;
};

// Ended by an entry of two nulls.
extern const CatalogEntry kRussianCatalog[];

}  // namespace kalvor
