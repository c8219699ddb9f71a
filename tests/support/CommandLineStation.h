#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "Installation.h"

namespace tavrel::test {

// What a run of the command line left behind.
struct CommandResult {
  int status = -1;
  QString out;
  QString err;
};

// Starts a program; the test waits for it and reads its outputs. With standardOutput, its
// standard output goes to that file instead (a HeldOutput's pipe, say).
std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments,
                                       const QString& standardOutput = QString());
// Waits for it to end (ten minutes at most).
CommandResult FinishCommand(QProcess& process);

// What a started program has written so far, as ReadUntil read it.
struct CommandOutputs {
  QByteArray out;
  QByteArray err;
};
// Reads a started program's outputs into read until enough(read) holds (true), or until it ends
// or goes a minute without writing to channel (false). With no event loop running, nothing else
// reads its pipes: what this leaves unread stays there, and a program that fills a pipe waits in
// its write until it is read.
bool ReadUntil(QProcess& process, QProcess::ProcessChannel channel, CommandOutputs& read,
               const std::function<bool(const CommandOutputs&)>& enough);
// Whether text has a whole line that starts with start.
bool HasLine(const QByteArray& text, const QByteArray& start);

// The command-line program on a workstation of its own: a folder with a copy of the program and
// of an installation's voq.ini as it reads now, so that it imports into that installation's
// database beside whatever else does.
class CommandLineStation {
 public:
  CommandLineStation(const Installation& install, const QString& program);

  std::unique_ptr<QProcess> start(const QStringList& arguments,
                                  const QString& standardOutput = QString()) const;

 private:
  QTemporaryDir dir_;
  QString program_;
};

}  // namespace tavrel::test
