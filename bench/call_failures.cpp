/*
 * Looks a failure up by a linear scan, cheap because the table is small, then raises its count or
 * appends a new entry.
 */
#include "bench/call_failures.h"

#include <climits>
#include <cstring>

namespace kalvor {

CCallFailures::CCallFailures() : m_entries(), m_entryCount(0), m_unlisted(0) {}

void CCallFailures::Tally(const char* call, int code) {
  for (int i = 0; i < m_entryCount; ++i) {
    CallFailure& entry = m_entries[i];
    if (entry.code == code && std::strcmp(entry.call, call) == 0) {
      // The count stops at INT_MAX, since signed overflow is undefined.
      if (entry.count < INT_MAX) ++entry.count;
      return;
    }
  }
  if (m_entryCount < kMaxEntries) {
    m_entries[m_entryCount++] = {call, code, 1};
  } else {
    ++m_unlisted;
  }
}

}  // namespace kalvor
