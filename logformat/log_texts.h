// The texts of Kalvor.log and of the dialogs around a run, once, in UTF-8.
// The plug-in writes them as Windows-1251 (bench/texts.h); the report reads
// logs against them.
#pragma once

namespace kalvor::log_texts {

// The file box (its title is kOpeningAssembly) and the completion message.
inline constexpr char kFileBoxPrompt[] = "Открыть сборку";
inline constexpr char kDoneCaption[] = "Тест окончен";
// The completion message's second line, and a line on standard error, when
// the run's results did not all reach the log: why.
inline constexpr char kLogHeld[] =
    "Результаты этого теста не сохранены в Kalvor.log: файл занят другой программой";
inline constexpr char kLogNotWritable[] =
    "Результаты этого теста не сохранены в Kalvor.log: в файл нельзя записать";
inline constexpr char kLogWriteFailed[] =
    "Результаты этого теста сохранены в Kalvor.log не полностью: запись в файл не удалась";

// The run's events, in the order it writes them; each is followed by a
// separator line.
inline constexpr char kSeparator[] = "------------------------";
inline constexpr char kStarting[] = "Начинаем тест";
inline constexpr char kOpeningAssembly[] = "Открываем сборку";
// Its first letter is the Latin C.
inline constexpr char kAssemblyOpen[] = "Cборка открыта";
inline constexpr char kZooming[] = "Увеличим сборку";
inline constexpr char kRotating[] = "Вращаем сцену относительно оси OY";
inline constexpr char kHidingSurfaces[] = "Удаляем невидимые поверхности";
inline constexpr char kFinished[] = "Тест завершен";

// The timestamp before each event: day, month from 1, full year, hour,
// minute, second, millisecond, none with leading zeros.
inline constexpr char kTimestamp[] = "Запись : Дата:%d/%d/%d Время: %d:%d:%d:%d";

// The results summary.
inline constexpr char kRule[] = "========================";
inline constexpr char kSummaryTitle[] = "===Итоги тестирования===";
inline constexpr char kOpenTime[] = "Открытие сборки: %9.4f";
inline constexpr char kZoomTime[] = "Увеличение сборки: %9.4f";
inline constexpr char kRotationCount[] = "Вращаем %d раз";
inline constexpr char kRotationItem[] = "%d. Вращение сборки: %9.4f";
inline constexpr char kRotationAverage[] = "Среднее время вращения %9.4f";
inline constexpr char kRenderCount[] = "Закрашиваем сборку: %d раз";
inline constexpr char kRenderItem[] = "%d. Рендеринг сборки: %9.4f";
inline constexpr char kRenderAverage[] = "Среднее время рендеринга %9.4f";

}  // namespace kalvor::log_texts
