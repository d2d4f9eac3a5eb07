// The message that ends a run.
#pragma once

namespace kalvor {

// Shows the message under its caption: the part's file name, as the host
// gave it, and on a second line the note, when not null, of why the log did
// not take all results. Returns when the user has closed it.
void ShowDoneMessage(const char* fileName, const char* note);

}  // namespace kalvor
