#include "bench/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp1251_text.h"
#include "text/cp1251.h"

namespace kalvor {
namespace {

TEST(TextsTest, AreTheWindows1251BytesOfTheirReadableForms) {
  struct Case {
    const char* bytes;
    const char* readable;
  };
  const Case cases[] = {
      {texts::kFileBoxPrompt, "Открыть сборку"},
      {texts::kOpeningAssembly, "Открываем сборку"},
      {texts::kDoneCaption, "Тест окончен"},
      {texts::kSeparator, "------------------------"},
      {texts::kStarting, "Начинаем тест"},
      {texts::kAssemblyOpen, "Cборка открыта"},
      {texts::kZooming, "Увеличим сборку"},
      {texts::kRotating, "Вращаем сцену относительно оси OY"},
      {texts::kHidingSurfaces, "Удаляем невидимые поверхности"},
      {texts::kFinished, "Тест завершен"},
      {texts::kRule, "========================"},
      {texts::kSummaryTitle, "===Итоги тестирования==="},
      {texts::kOpenTime, "Открытие сборки: %9.4f"},
      {texts::kZoomTime, "Увеличение сборки: %9.4f"},
      {texts::kRotationCount, "Вращаем %d раз"},
      {texts::kRotationItem, "%d. Вращение сборки: %9.4f"},
      {texts::kRotationAverage, "Среднее время вращения %9.4f"},
      {texts::kRenderCount, "Закрашиваем сборку: %d раз"},
      {texts::kRenderItem, "%d. Рендеринг сборки: %9.4f"},
      {texts::kRenderAverage, "Среднее время рендеринга %9.4f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(c.bytes), ToCp1251(c.readable)) << c.readable;
    EXPECT_EQ(kalvor::Cp1251ToUtf8(c.bytes), c.readable);
  }
}

TEST(TextsTest, AssemblyOpenStartsWithTheLatinC) { EXPECT_EQ(texts::kAssemblyOpen[0], 'C'); }

}  // namespace
}  // namespace kalvor
