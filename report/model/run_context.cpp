/*
 * Builds comparison keys for run records, tells failed runs, and keeps a record pointer for each
 * run of a log. CRunContexts stores each distinct pointer once in a pool, and each run holds only
 * a small index into it. The changes that bring in a record go through IndexOf, which keeps the
 * pool and its lookup map in step.
 */
#include "report/model/run_context.h"

namespace kalvor {

namespace {

// Appends fields so that no two lists of them give the same text.
class CKey {
 public:
  // The length before each text keeps field borders apart: "ab", "c" gives 2:ab1:c, while "a",
  // "bc" gives 1:a2:bc.
  CKey& operator<<(const std::string& text) {
    m_text += std::to_string(text.size()) + ':' + text;
    return *this;
  }
  CKey& operator<<(std::int64_t number) { return *this << std::to_string(number); }
  CKey& operator<<(const std::optional<std::int64_t>& number) {
    return number ? *this << *number : *this << std::string("-");
  }
  CKey& operator<<(const std::optional<double>& number) {
    // The double's own bytes are used, so no rounding can make two different steps alike. The
    // eight bytes cannot be taken for the one-character "-" of a missing value.
    return number ? *this << std::string(reinterpret_cast<const char*>(&*number), sizeof(double))
                  : *this << std::string("-");
  }
  // Moves the text out, so it is called once, at the end.
  std::string Text() { return std::move(m_text); }

 private:
  std::string m_text;
};

}  // namespace

std::string AlikeKey(const RunContext& c) {
  CKey key;
  key << c.kalvor << c.model << c.modelSize << c.modelModified;
  for (const std::optional<std::int64_t>& count : c.counts) key << count;
  key << std::int64_t(c.countsFromSettings);
  // The count comes before the items, so that the end of one list cannot be read as the start of
  // the next field.
  key << static_cast<std::int64_t>(c.failedCalls.size());
  for (const FailedCall& call : c.failedCalls) key << call.call << call.code << call.count;
  key << c.unlistedFailures << std::int64_t(c.logOpened) << c.logFailure << c.logGiven
      << c.logAccepted << c.system << c.processor << c.memory;
  key << static_cast<std::int64_t>(c.adapters.size());
  for (const std::string& adapter : c.adapters) key << adapter;
  key << c.host << c.hostVersion << c.machineName << c.machineId << c.driverVersion
      << c.driverDate << c.renderer << c.vendor << c.glVersion << c.timerStep;
  return key.Text();
}

bool Failed(const RunContext& context) {
  return !context.failedCalls.empty() || context.unlistedFailures > 0 || !context.logOpened ||
         context.logAccepted < context.logGiven;
}

CRunContexts::CRunContexts(std::initializer_list<SharedRunContext> contexts) {
  for (const SharedRunContext& context : contexts) push_back(context);
}

std::uint32_t CRunContexts::IndexOf(const SharedRunContext& context) {
  if (!context) return 0;
  // Found by address, not content: equal records behind different pointers get an entry each. The
  // first record gets 1, as 0 means none. The pool's shared pointer keeps the record alive, so its
  // address cannot pass to another.
  const auto [at, added] =
      m_pooled.try_emplace(context.get(), static_cast<std::uint32_t>(m_pool.size() + 1));
  if (added) m_pool.push_back(context);
  return at->second;
}

void CRunContexts::assign(std::size_t runs, const SharedRunContext& context) {
  m_index.assign(runs, IndexOf(context));
}

void CRunContexts::Set(std::size_t r, const SharedRunContext& context) {
  // The run must already have its place, from assign, resize or push_back. The record it replaces
  // stays in the pool.
  m_index[r] = IndexOf(context);
}

void CRunContexts::push_back(const SharedRunContext& context) {
  m_index.push_back(IndexOf(context));
}

}  // namespace kalvor
