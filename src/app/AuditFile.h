#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "app/ImportJournal.h"

class Tdm;

// Who ran an import, on what, and how: the head of its audit file.
struct AuditHead {
  QString file;
  ImportLayout layout = ImportLayout::FixedColumn;
  QString year;
  QString login;             // as the rows' stamps keep it
  QStringList loginChanges;  // where it differs from the operator's
  QString workstation;
  QString database;
  QString mode;  // how the lines reached the table: "janela", "linha a linha", "em bloco"
  bool dryRun = false;
  QDateTime start;
};

// The head of a run of request by module's login on its database, from now on.
AuditHead AuditHeadFor(const Tdm& module, const ImportRequest& request, const QString& mode);

// The audit file of one import run: a CSV file (UTF-8 with a BOM, fields separated by ';') that
// a Brazilian spreadsheet opens as it is. A head, a row for every line of the campaign file, and
// the counts at the end. Its texts are those the table keeps, with what keeping them changed. Rows
// since the last commit are held back until the next one, so those a failed run undid are written
// as undone; memory holds at most the lines between two commits, with runs of passed-over lines
// kept as ranges. In a file, the rows a commit stores are written just before it, so that whatever
// ends the program no stored line lacks its row; when the commit fails, they are written again as
// undone. A program ended in its commit leaves a file with no counts at the end, whose last rows
// may have been undone. On standard output they are written once it is made, since a reader cannot
// take rows back.
//
// A failure to write is told once through onFailure; the rest of the run is not recorded.
class AuditFile : public ImportJournal {
 public:
  // Writes into out, which must be open for writing.
  AuditFile(std::unique_ptr<QIODevice> out, const AuditHead& head,
            std::function<void(const QString&)> onFailure);
  ~AuditFile() override;

  // A new file named after the run's start in folder, made when missing; nullptr and *error
  // when it cannot be created.
  static std::unique_ptr<AuditFile> createIn(const QString& folder, const AuditHead& head,
                                             std::function<void(const QString&)> onFailure,
                                             QString* error);
  // The file at path, written afresh; nullptr and *error when it cannot be.
  static std::unique_ptr<AuditFile> createAt(const QString& path, const AuditHead& head,
                                             std::function<void(const QString&)> onFailure,
                                             QString* error);
  // Standard output.
  static std::unique_ptr<AuditFile> toStandardOutput(const AuditHead& head,
                                                     std::function<void(const QString&)> onFailure);

  // The file's path; empty for standard output.
  QString path() const;

  void record(const LineRecord& line) override;
  void committing() override;
  void committed() override;
  void ended(const ImportResult& result) override;
  void abandoned() override;

 private:
  // Consecutive passed-over lines, first to last.
  struct PassedOver {
    qint64 first, last;
  };
  using Held = std::variant<LineRecord, PassedOver>;

  void writeHeld(bool undone);
  // The counts at the end, the run's own first; those of undone lines when linesCommitted >= 0.
  void writeEnd(const QString& situation, const QList<QStringList>& runCounts,
                qint64 linesCommitted);
  void writeRow(const LineRecord& line, bool undone);
  void write(const QString& text);
  void flush();
  void fail(const QString& reason);

  std::unique_ptr<QIODevice> out_;
  AuditHead head_;
  std::function<void(const QString&)> onFailure_;
  bool failed_ = false;
  qint64 endFieldOffset_ = -1;  // where the head's end time goes, on a file that can seek
  std::vector<Held> held_;
  struct Counts {
    qint64 refused = 0, passedOver = 0, notContributor = 0, undone = 0, changed = 0;
  };
  Counts counts_;
  // The rows written ahead of the commit in progress, where they begin, and the counts before
  // them; aheadFrom_ is -1 when no commit is in progress.
  std::vector<Held> ahead_;
  qint64 aheadFrom_ = -1;
  Counts countsBeforeAhead_;
  qint64 lastRecorded_ = 0;
  qint64 committedThrough_ = 0;    // the last line stored by a commit
  qint64 committingThrough_ = -1;  // the last line of the commit in progress; -1 when none
};
