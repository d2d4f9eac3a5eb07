#include "bench/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "logformat/log_texts.h"
#include "text/cp1251.h"

namespace kalvor {
namespace {

// The bytes the compiler made from each definition read back, through the
// run-time decoder, as the definition.
TEST(TextsTest, DecodeToTheirDefinitions) {
  struct Case {
    const char* bytes;
    const char* definition;
  };
  namespace lt = log_texts;
  const Case cases[] = {
      {texts::kFileBoxPrompt, lt::kFileBoxPrompt},
      {texts::kOpeningAssembly, lt::kOpeningAssembly},
      {texts::kDoneCaption, lt::kDoneCaption},
      {texts::kSeparator, lt::kSeparator},
      {texts::kStarting, lt::kStarting},
      {texts::kAssemblyOpen, lt::kAssemblyOpen},
      {texts::kZooming, lt::kZooming},
      {texts::kRotating, lt::kRotating},
      {texts::kHidingSurfaces, lt::kHidingSurfaces},
      {texts::kFinished, lt::kFinished},
      {texts::kRule, lt::kRule},
      {texts::kSummaryTitle, lt::kSummaryTitle},
      {texts::kOpenTime, lt::kOpenTime},
      {texts::kZoomTime, lt::kZoomTime},
      {texts::kRotationCount, lt::kRotationCount},
      {texts::kRotationItem, lt::kRotationItem},
      {texts::kRotationAverage, lt::kRotationAverage},
      {texts::kRenderCount, lt::kRenderCount},
      {texts::kRenderItem, lt::kRenderItem},
      {texts::kRenderAverage, lt::kRenderAverage},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1251ToUtf8(c.bytes), c.definition) << c.definition;
}

// The one text whose first letter looks Cyrillic but is not.
TEST(TextsTest, AssemblyOpenStartsWithTheLatinC) { EXPECT_EQ(texts::kAssemblyOpen[0], 'C'); }

}  // namespace
}  // namespace kalvor
