// A test step that might hang (a read of a device, a FIFO that never ends) runs under a watchdog:
// if the step has not finished within its time, the process says which step hung and exits with a
// failure. A hung read cannot be interrupted from another thread, so ending the process is the one
// way to turn the hang into a failed test instead of a stalled run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
 public:
  // Far more than any step guarded here needs, even in a sanitizer build on a busy machine; far
  // less than a hang that fills memory needs to bring the machine down.
  static constexpr std::chrono::seconds kDefaultLimit{20};

  explicit Watchdog(std::string step, std::chrono::seconds limit = kDefaultLimit)
      : step_(std::move(step)), thread_([this, limit] { Watch(limit); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "\nWATCHDOG: \"%s\" did not finish within %lld s; the test fails\n",
                 step_.c_str(), static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::string step_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;  // last: it starts once everything it reads is made
};
