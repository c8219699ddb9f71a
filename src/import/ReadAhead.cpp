#include "import/ReadAhead.h"

#include "import/ImportLine.h"

namespace {

// Lines enough to cover several round trips to the server. Bytes bound them too, so that a file
// of huge lines holds a few of them at a time, not thousands.
constexpr std::size_t kLinesPerBatch = 256;
constexpr qsizetype kBytesPerBatch = 1024 * 1024;
constexpr qsizetype kBytesAhead = 4 * kBytesPerBatch;
constexpr std::size_t kBatchesAhead = 8;

}  // namespace

ReadAhead::ReadAhead(const QString& path, ImportLayout layout, const QString& VOQ_Exercicio)
    : ReadAhead(LineReader(path), layout, VOQ_Exercicio) {}

ReadAhead::ReadAhead(LineReader file, ImportLayout layout, const QString& VOQ_Exercicio)
    : file_(std::move(file)), layout_(layout), year_(VOQ_Exercicio), thread_([this] { read(); }) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::optional<ReadLine> ReadAhead::next() {
  if (taken_ == taking_.size()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return std::nullopt;
    }
    taking_ = std::move(ready_.front());
    ready_.pop_front();
    for (const ReadLine& line : taking_) readyBytes_ -= line.bytes.size();
    taken_ = 0;
    lock.unlock();
    changed_.notify_all();
  }
  return std::move(taking_[taken_++]);
}

void ReadAhead::read() {
  std::exception_ptr failure;
  try {
    readLines();
  } catch (...) {
    failure = std::current_exception();
  }
  // However reading ended, the run learns it, and never waits for more.
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    failure_ = failure;
  }
  changed_.notify_all();
}

void ReadAhead::readLines() {
  std::vector<ReadLine> batch;
  qsizetype batchBytes = 0;
  // False when the run has stopped taking lines.
  const auto hand = [&] {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
      return ready_.empty() || (ready_.size() < kBatchesAhead && readyBytes_ < kBytesAhead) ||
             stopping_;
    });
    if (stopping_) return false;
    ready_.push_back(std::move(batch));
    readyBytes_ += batchBytes;
    lock.unlock();
    changed_.notify_all();
    batch.clear();
    batchBytes = 0;
    return true;
  };
  try {
    while (std::optional<QByteArray> bytes = file_.readLine()) {
      ReadLine line{.bytes = std::move(*bytes)};
      try {
        line.values = readImportLine(line.bytes, layout_, year_);
      } catch (...) {
        line.error = std::current_exception();
      }
      batchBytes += line.bytes.size();
      batch.push_back(std::move(line));
      if ((batch.size() == kLinesPerBatch || batchBytes >= kBytesPerBatch) && !hand()) return;
    }
  } catch (...) {
    // The lines read before the failure come out first, so that it is told on its own line.
    if (!batch.empty() && !hand()) return;
    throw;
  }
  if (!batch.empty()) hand();
}
