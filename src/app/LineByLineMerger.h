#pragma once

#include "app/ImportRun.h"
#include "app/LineMerger.h"
#include "data/TakenCode.h"

class Tdm;

// The window's way: each line looked up on its own and its row posted to the module's write
// path and applied at once, stamped by the server's clock read for it.
class LineByLineMerger : public LineMerger {
 public:
  LineByLineMerger(Tdm& module, const ImportRequest& request, Done done);

  void prepare(const QString& year) override;
  bool begin() override;
  void merge(qint64 number, const std::optional<LineValues>& line) override;
  void flush() override {}
  void commit() override;

 private:
  // What became of a posted row: stored, refused (with the database's explanation), or undone
  // because its code had been taken.
  struct Applied {
    bool codeTaken = false;
    std::optional<QString> refusal;
  };

  // Looks the line's CNPJ up and inserts or rewrites its row; what became of it goes into record.
  void mergeLine(const LineValues& line, LineRecord& record);
  Applied postAndApply();

  Tdm& module_;
  const ImportRequest& request_;
  Done done_;
  TakenCode takenCode_;
};
