// Work shared between the calling thread and a few others.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace kalvor {

// The threads worth using for `tasks` tasks of which each thread should get
// at least `least`: one for few tasks, at most eight.
inline std::size_t ThreadsFor(std::size_t tasks, std::size_t least) {
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  return std::clamp<std::size_t>(tasks / std::max<std::size_t>(least, 1), 1, cores);
}

// Runs `work` on `threads` threads, the calling one among them, and returns
// when all are done. `work` takes its tasks from a shared counter, so a
// thread the system cannot start only leaves more for the others.
template <typename Work>
void RunOnThreads(std::size_t threads, const Work& work) {
  std::vector<std::thread> others;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      others.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& other : others) other.join();
}

}  // namespace kalvor
