/*
 * Hands ShowMessage the file name alone, or followed by a line break and the note when there is
 * one.
 */
#include "bench/done_message.h"

#include "bench/texts.h"
#include "platform/platform.h"

namespace kalvor {

void ShowDoneMessage(const char* fileName, const char* note) {
  const MessagePart parts[] = {{fileName, kSystemText}, {"\n", kPluginText}, {note, kPluginText}};
  ShowMessage(texts::kDoneCaption, parts, note != nullptr ? 3 : 1);
}

}  // namespace kalvor
