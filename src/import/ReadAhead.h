#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "import/ImportLayout.h"
#include "import/LineReader.h"
#include "import/LineValues.h"

// A line of a campaign file as the run takes it: its bytes, and its values, or what turning it
// into values threw.
struct ReadLine {
  QByteArray bytes;
  std::optional<LineValues> values;
  std::exception_ptr error;
};

// Reads a campaign file and turns its lines into values on a thread of its own, a bounded
// stretch ahead of the run, so that the run's waits on the server are not spent reading. The
// lines come out in the file's order, as LineReader and readImportLine give them.
class ReadAhead {
 public:
  // Throws AppError, as LineReader does, when the file cannot be opened.
  ReadAhead(const QString& path, ImportLayout layout, const QString& VOQ_Exercicio);
  ReadAhead(LineReader file, ImportLayout layout, const QString& VOQ_Exercicio);
  // Stops reading and waits for the thread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next line, or nothing after the last one; rethrows what reading the file threw, once
  // the lines before the failure have come out.
  std::optional<ReadLine> next();

 private:
  // On the thread: reads to the end, or until the run stops taking lines.
  void read();
  void readLines();

  LineReader file_;
  const ImportLayout layout_;
  const QString year_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Lines read and not yet taken, in batches, so that the two threads meet once a batch.
  std::deque<std::vector<ReadLine>> ready_;
  qsizetype readyBytes_ = 0;    // of the lines in ready_
  bool ended_ = false;          // no more lines will come into ready_
  std::exception_ptr failure_;  // what reading the file threw, after the lines in ready_
  bool stopping_ = false;
  std::vector<ReadLine> taking_;  // the batch next() takes from, the run's own
  std::size_t taken_ = 0;
  std::thread thread_;  // last: started once the rest is set
};
