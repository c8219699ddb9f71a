/*
 * Checks that SideThread runs each task passed to start() on another thread, and that wait() gives
 * the task's bool or rethrows what it threw. Also checks that a later task still runs after a
 * throw, and that destruction returns only after the running task has finished.
 */
#include "common/SideThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

TEST(SideThread, RunsEachTaskOffTheCallersThreadAndGivesItsOutcome) {
  SideThread side;
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ranOn;
  for (bool outcome : {true, false, true}) {
    // outcome is captured by value, so each task returns its own value.
    side.start([&, outcome] {
      ranOn = std::this_thread::get_id();
      return outcome;
    });
    EXPECT_EQ(side.wait(), outcome);
    EXPECT_NE(ranOn, caller);
  }
}

TEST(SideThread, WhatATaskThrowsComesOutOfWaitAndTheNextTaskRuns) {
  SideThread side;
  side.start([]() -> bool { throw std::runtime_error("servidor perdido"); });
  EXPECT_THROW(
      {
        try {
          side.wait();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "servidor perdido");
          throw;
        }
      },
      std::runtime_error);
  // The same object takes a new task after the previous one threw.
  side.start([] { return true; });
  EXPECT_TRUE(side.wait());
}

TEST(SideThread, EndsOnlyOnceItsTaskHasRun) {
  std::atomic<bool> ran = false;
  {
    SideThread side;
    side.start([&] {
      // The sleep keeps the task running when side goes out of scope. ran is atomic because it is
      // written on the side thread and read here.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ran = true;
      return true;
    });
  }
  EXPECT_TRUE(ran);
}
