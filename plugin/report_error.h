// Reports a failure of the host API frame.
#pragma once

namespace kalvor {

// Nothing for 0. Otherwise shows the code's message in the host's status line
// and writes LF "Error:" LF message LF LF to standard error in one piece.
void ReportError(int code);

}  // namespace kalvor
