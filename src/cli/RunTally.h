#pragma once

#include <map>

#include "app/ImportJournal.h"

// Passes every record on to the run's journal and counts the lines by what became of them, for
// the summary printed at the end.
class RunTally : public ImportJournal {
 public:
  explicit RunTally(ImportJournal& journal) : journal_(journal) {}

  void record(const LineRecord& line) override {
    ++counts_[line.fate];
    last_ = line;
    journal_.record(line);
  }
  void committing() override { journal_.committing(); }
  void committed() override { journal_.committed(); }
  void ended(const ImportResult& result) override { journal_.ended(result); }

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
  std::map<LineFate, qint64> counts_;
  LineRecord last_;
};
