#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Runs one task at a time on a thread of its own, so that the caller goes on with other work
// meanwhile. What the task gives back, or throws, is taken with wait().
class SideThread {
 public:
  SideThread() = default;
  // Waits for a task still running.
  ~SideThread();
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;

  // Only when no task started is still to be waited for. Throws std::system_error, with no
  // task started, when the thread cannot be made.
  void start(std::function<bool()> task);
  // What the task started last gave back; rethrows what it threw.
  bool wait();

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<bool()> task_;  // started and not yet taken up by the thread
  bool finished_ = false;
  bool outcome_ = false;
  std::exception_ptr error_;
  bool quitting_ = false;
  std::thread thread_;  // started with the first task
};
