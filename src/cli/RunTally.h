#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "app/ImportJournal.h"

// Passes every record on to the run's journal and counts the lines by what became of them, for
// the summary printed at the end. The journal may be abandoned from another thread (a second
// stop), so its calls are taken one at a time.
class RunTally : public ImportJournal {
 public:
  // What commits kept: the first lines read, and the rows inserted and rewritten among them.
  struct Kept {
    qint64 lines = 0, imported = 0, rewritten = 0;
  };
  // What the journal was left with when abandoned.
  struct Abandoned {
    bool ended = false;  // the run had ended already
    Kept committed;
    std::optional<Kept> committing;  // kept too if the commit in progress ended well
  };

  explicit RunTally(ImportJournal& journal) : journal_(journal) {}

  void record(const LineRecord& line) override {
    std::lock_guard lock(mutex_);
    ++counts_[line.fate];
    last_ = line;
    journal_.record(line);
  }
  void committing() override {
    std::lock_guard lock(mutex_);
    committing_ = Kept{last_.number, count(LineFate::Inserted), count(LineFate::Rewritten)};
    journal_.committing();
  }
  void committed() override {
    std::lock_guard lock(mutex_);
    committed_ = committing_.value_or(committed_);
    committing_.reset();
    journal_.committed();
  }
  void ended(const ImportResult& result) override {
    std::lock_guard lock(mutex_);
    ended_ = true;
    journal_.ended(result);
  }
  void abandoned() override { abandon(); }
  Abandoned abandon() {
    std::lock_guard lock(mutex_);
    if (!ended_) journal_.abandoned();
    return {ended_, committed_, committing_};
  }

  // The line a message of the run is about: the one that failed, or the one after the last
  // recorded.
  qint64 lineInWork() const {
    return last_.fate == LineFate::Failed ? last_.number : last_.number + 1;
  }

  qint64 count(LineFate fate) const {
    const auto found = counts_.find(fate);
    return found == counts_.end() ? 0 : found->second;
  }

 private:
  ImportJournal& journal_;
  std::mutex mutex_;
  std::map<LineFate, qint64> counts_;
  LineRecord last_;
  Kept committed_;
  std::optional<Kept> committing_;
  bool ended_ = false;
};
