#pragma once

#include "app/ImportRun.h"
#include "app/LineMerger.h"
#include "data/TakenCode.h"
#include "data/UDM.h"

// The window's way: each line looked up on its own and its row posted to the module's write
// path and applied at once, stamped by the server's clock read for it. A new line is looked up
// and inserted by one statement, whose row the cache then takes as applied.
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

  // Looks the line's CNPJ (as stored) up and inserts or rewrites its row; what became of it goes
  // into record.
  void mergeLine(const LineValues& line, const QByteArray& CNPJ, LineRecord& record);
  // The lookup, and the insert of a new line in the same round trip: the lookup's answer, the
  // line stored and counted when no row had its CNPJ. None when the insert was refused, and
  // codeTaken then when only because its code was taken.
  std::optional<Tdm::StoredLine> insertUnlessStored(const LineValues& line, LineRecord& record,
                                                    bool& codeTaken);
  // A started row of the write path with the values of line `number`, its code still unset.
  void startInsert(const LineValues& line, qint64 number);
  void setLineValues(const LineValues& line, qint64 number);
  Applied postAndApply();

  Tdm& module_;
  const ImportRequest& request_;
  Done done_;
  TakenCode takenCode_;
};
