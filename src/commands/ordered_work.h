#pragma once
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace qn {

enum class OrderedWorkEnd {
  finished,  // every result was delivered
  stopped,   // stop() said so; every result delivered was whole
  refused,   // deliver() returned false
};

// Makes work(0) … work(count - 1) on `jobs` threads and hands the results to
// deliver() on the calling thread, strictly in order, as soon as each one and
// all before it are done: a slow one holds back those after it, never the
// order. At most `ahead` results wait to be delivered, so a slow reader of
// the results holds the workers back rather than filling memory. deliver()
// gets every result ready at that moment, and how many have been delivered
// before them. stop() is asked on the calling thread between deliveries, at
// least every `poll`; once it says so no more results are delivered and the
// workers end after the one they are making. The workers never take SIGINT,
// SIGTERM or SIGHUP: those reach the calling thread, whose stop() can see
// them. An exception from work() ends the run and is thrown again here.
template <typename Result>
OrderedWorkEnd run_in_order(std::size_t count, unsigned jobs, const std::function<Result(std::size_t)>& work,
                            const std::function<bool(std::vector<Result>& ready, std::size_t delivered)>& deliver,
                            const std::function<bool()>& stop, std::size_t ahead = 0,
                            std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
  jobs = std::max(1u, jobs);
  if (ahead == 0) ahead = std::max<std::size_t>(64, std::size_t{16} * jobs);
  std::vector<std::optional<Result>> waiting(ahead);  // result i in waiting[i % ahead]
  std::mutex lock;
  std::condition_variable result_made;
  std::condition_variable room_made;
  std::size_t next = 0;       // the next index a worker takes
  std::size_t delivered = 0;  // results handed to deliver()
  bool ending = false;
  std::exception_ptr failure;

  const auto worker = [&] {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock held(lock);
        room_made.wait(held, [&] { return ending || next >= count || next < delivered + ahead; });
        if (ending || next >= count) return;
        index = next++;
      }
      std::optional<Result> result;
      try {
        result.emplace(work(index));
      } catch (...) {
        const std::lock_guard held(lock);
        if (!failure) failure = std::current_exception();
        ending = true;
        result_made.notify_all();
        room_made.notify_all();
        return;
      }
      const std::lock_guard held(lock);
      waiting[index % ahead] = std::move(result);
      if (index == delivered) result_made.notify_one();
    }
  };

  std::vector<std::thread> workers;
  {
    // The workers start with the ending signals held off, and keep them so.
    sigset_t ending_signals, previous;
    sigemptyset(&ending_signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending_signals, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &ending_signals, &previous);
    try {
      for (unsigned i = 0; i < jobs && i < count; ++i) workers.emplace_back(worker);
    } catch (const std::system_error&) {
      // No more threads to be had: those started do the work.
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  const auto finish = [&](OrderedWorkEnd end) {
    {
      const std::lock_guard held(lock);
      ending = true;
    }
    room_made.notify_all();
    for (std::thread& thread : workers) thread.join();
    if (failure) std::rethrow_exception(failure);
    return end;
  };
  if (workers.empty() && count > 0) {
    // Not one thread: the work is done here, in order.
    for (std::size_t i = 0; i < count; ++i) {
      if (stop()) return OrderedWorkEnd::stopped;
      std::vector<Result> ready;
      ready.push_back(work(i));
      if (!deliver(ready, i)) return OrderedWorkEnd::refused;
    }
    return OrderedWorkEnd::finished;
  }

  std::vector<Result> ready;
  while (delivered < count) {
    ready.clear();
    {
      std::unique_lock held(lock);
      result_made.wait_for(held, poll, [&] { return failure || waiting[delivered % ahead].has_value(); });
      if (failure) break;
      for (std::size_t i = delivered; i < count && waiting[i % ahead].has_value(); ++i) {
        ready.push_back(std::move(*waiting[i % ahead]));
        waiting[i % ahead].reset();
      }
    }
    if (stop()) return finish(OrderedWorkEnd::stopped);
    if (ready.empty()) continue;
    const std::size_t before = delivered;
    {
      const std::lock_guard held(lock);
      delivered += ready.size();
    }
    room_made.notify_all();
    if (!deliver(ready, before)) return finish(OrderedWorkEnd::refused);
  }
  return finish(OrderedWorkEnd::finished);
}

}  // namespace qn
