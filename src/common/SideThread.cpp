#include "common/SideThread.h"

#include <utility>

SideThread::~SideThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SideThread::start(std::function<bool()> task) {
  // Before the task is published: a thread that cannot be made throws here, and leaves no task
  // that nobody will ever finish.
  if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  {
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
    finished_ = false;
  }
  changed_.notify_all();
}

bool SideThread::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_; });
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return outcome_;
}

void SideThread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return task_ || quitting_; });
    // A task started before the quit still runs, for whoever waits for it.
    if (!task_) return;
    const std::function<bool()> task = std::exchange(task_, nullptr);
    lock.unlock();
    bool outcome = false;
    std::exception_ptr error;
    try {
      outcome = task();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    outcome_ = outcome;
    error_ = error;
    finished_ = true;
    changed_.notify_all();
  }
}
