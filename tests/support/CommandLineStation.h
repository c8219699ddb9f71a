#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "Installation.h"

namespace tavrel::test {

// What a run of the command line left behind.
struct CommandResult {
  int status = -1;
  QString out;
  QString err;
};

// Starts a program; the test waits for it and reads its outputs.
std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments);
// Waits for it to end (ten minutes at most).
CommandResult FinishCommand(QProcess& process);

// The command-line program on a workstation of its own: a folder with a copy of the program and
// of an installation's voq.ini as it reads now, so that it imports into that installation's
// database beside whatever else does.
class CommandLineStation {
 public:
  CommandLineStation(const Installation& install, const QString& program);

  std::unique_ptr<QProcess> start(const QStringList& arguments) const;

 private:
  QTemporaryDir dir_;
  QString program_;
};

}  // namespace tavrel::test
