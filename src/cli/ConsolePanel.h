#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

#include "app/ImportProgress.h"
#include "common/Dialogs.h"

class RunTally;

// The terminal as a run's window: the boxes become messages and the progress a bar, both on
// standard error. On a terminal the bar is redrawn in place with lines per second and the time
// left; otherwise a progress line is written every few seconds. Quiet, only errors are shown.
class ConsolePanel : public dialogs::Dialogs, public ImportProgress {
 public:
  ConsolePanel(std::FILE* out, bool quiet);

  void message(dialogs::BoxKind kind, const QString& caption, const QString& text) override;
  bool confirm(const QString& caption, const QString& text) override;
  dialogs::FileChoice openFile(const QString& initialDir, const QStringList& filters,
                               int filterIndex) override;

  void started() override;
  void counted(qint64 lines) override;
  void lineRead(const QByteArray&) override {}
  void merged(int, int) override {}
  void lineDone(qint64 read, qint64 lines) override;
  void finished() override;
  void failed() override;
  void waitingForTurn() override;
  bool stopRequested() override;

  // A line of its own, after the bar.
  void say(const QString& text);
  // Where the run's messages find the line they are about.
  void followLines(const RunTally* tally) { tally_ = tally; }

 private:
  void showProgress();
  void clearBar();

  std::FILE* out_;
  const RunTally* tally_ = nullptr;
  bool quiet_;
  bool terminal_;
  qint64 waitToldAt_ = -1;  // when waiting for a turn was last told
  bool barShown_ = false;
  qint64 read_ = 0, lines_ = 0;
  QElapsedTimer run_;
  qint64 shownAt_ = 0;  // milliseconds of the run when progress was last shown
};
