// The benchmark's texts as the Windows-1251 bytes that reach the log and the
// host, encoded at compile time from their one definition.
#pragma once

#include "logformat/log_texts.h"
#include "text/cp1251.h"

namespace kalvor::texts {

namespace lt = log_texts;

// Each constant takes the name of its source text, so the lt:: in front is needed: a name is in
// scope as soon as it is declared, and without the prefix the initializer would refer to the
// constant being defined. Because these are constexpr, ToCp1251Literal runs while compiling and no
// conversion is left for run time. Being inline, they are one object each across all sources that
// include this header. The type comes from auto, and it carries the valid flag that the
// static_assert below reads.
inline constexpr auto kFileBoxPrompt = kalvor::ToCp1251Literal(lt::kFileBoxPrompt);
inline constexpr auto kOpeningAssembly = kalvor::ToCp1251Literal(lt::kOpeningAssembly);
inline constexpr auto kDoneCaption = kalvor::ToCp1251Literal(lt::kDoneCaption);
inline constexpr auto kLogHeld = kalvor::ToCp1251Literal(lt::kLogHeld);
inline constexpr auto kLogNotWritable = kalvor::ToCp1251Literal(lt::kLogNotWritable);
inline constexpr auto kLogWriteFailed = kalvor::ToCp1251Literal(lt::kLogWriteFailed);
inline constexpr auto kSeparator = kalvor::ToCp1251Literal(lt::kSeparator);
inline constexpr auto kStarting = kalvor::ToCp1251Literal(lt::kStarting);
inline constexpr auto kAssemblyOpen = kalvor::ToCp1251Literal(lt::kAssemblyOpen);
inline constexpr auto kZooming = kalvor::ToCp1251Literal(lt::kZooming);
inline constexpr auto kRotating = kalvor::ToCp1251Literal(lt::kRotating);
inline constexpr auto kHidingSurfaces = kalvor::ToCp1251Literal(lt::kHidingSurfaces);
inline constexpr auto kFinished = kalvor::ToCp1251Literal(lt::kFinished);
inline constexpr auto kRule = kalvor::ToCp1251Literal(lt::kRule);
inline constexpr auto kSummaryTitle = kalvor::ToCp1251Literal(lt::kSummaryTitle);
inline constexpr auto kOpenTime = kalvor::ToCp1251Literal(lt::kOpenTime);
inline constexpr auto kZoomTime = kalvor::ToCp1251Literal(lt::kZoomTime);
inline constexpr auto kRotationCount = kalvor::ToCp1251Literal(lt::kRotationCount);
inline constexpr auto kRotationItem = kalvor::ToCp1251Literal(lt::kRotationItem);
inline constexpr auto kRotationAverage = kalvor::ToCp1251Literal(lt::kRotationAverage);
inline constexpr auto kRenderCount = kalvor::ToCp1251Literal(lt::kRenderCount);
inline constexpr auto kRenderItem = kalvor::ToCp1251Literal(lt::kRenderItem);
// The static_assert below names the constants by hand. A text added to this list needs its own
// valid term there too, or a character outside the code page would not stop the build.
inline constexpr auto kRenderAverage = kalvor::ToCp1251Literal(lt::kRenderAverage);

// Every text has its bytes in the code page.
static_assert(kFileBoxPrompt.valid && kOpeningAssembly.valid && kDoneCaption.valid &&
              kLogHeld.valid && kLogNotWritable.valid && kLogWriteFailed.valid &&
              kSeparator.valid && kStarting.valid && kAssemblyOpen.valid && kZooming.valid &&
              kRotating.valid && kHidingSurfaces.valid && kFinished.valid && kRule.valid &&
              kSummaryTitle.valid && kOpenTime.valid && kZoomTime.valid && kRotationCount.valid &&
              kRotationItem.valid && kRotationAverage.valid && kRenderCount.valid &&
              kRenderItem.valid && kRenderAverage.valid);

}  // namespace kalvor::texts
