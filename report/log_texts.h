// The fixed texts of a Kalvor.log, in UTF-8, as the reader compares them.
#pragma once

#include <cstddef>

const char kSeparatorText[] = "------------------------";
const char kRuleText[] = "========================";
const char kTitleText[] = "===Итоги тестирования===";
// The events of a run in the order it writes them; the first starts it.
const char* const kEventTexts[] = {"Начинаем тест",
                                   "Открываем сборку",
                                   "Cборка открыта",
                                   "Увеличим сборку",
                                   "Вращаем сцену относительно оси OY",
                                   "Удаляем невидимые поверхности",
                                   "Вращаем сцену относительно оси OY",
                                   "Тест завершен"};
const std::size_t kEventCount = sizeof kEventTexts / sizeof *kEventTexts;
