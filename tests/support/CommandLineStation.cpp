/*
 * Starts test programs as QProcess objects, waits for them within a time limit, and reads their
 * outputs either all at the end or a piece at a time until a caller's condition holds.
 * StartCommand and FinishCommand bracket a run, while ReadUntil and HasLine let a test look for a
 * line while the program still runs. CommandLineStation gives the program a temporary folder of
 * its own, holding copies of the installation's voq.ini and of the program, and start runs that
 * copy.
 */
#include "CommandLineStation.h"

#include <QFile>
#include <QFileInfo>

#include "TestServer.h"

namespace tavrel::test {

namespace {

// Ten minutes in milliseconds (600000), the longest FinishCommand waits.
constexpr int kRunLimitMs = 10 * 60 * 1000;

void Copy(const QString& from, const QString& to) {
  // QFile::copy does not overwrite an existing file, so the target is removed first.
  QFile::remove(to);
  if (!QFile::copy(from, to))
    throw TestServerError(QString("cannot copy %1 to %2").arg(from, to).toStdString());
}

}  // namespace

std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments,
                                       const QString& standardOutput) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  if (!standardOutput.isEmpty()) process->setStandardOutputFile(standardOutput);
  process->start();
  // A program that cannot start fails here, before the test waits on it.
  if (!process->waitForStarted())
    throw TestServerError(QString("%1 did not start").arg(program).toStdString());
  return process;
}

CommandResult FinishCommand(QProcess& process) {
  // An event loop, a window's run, may have seen it end already.
  if (process.state() != QProcess::NotRunning && !process.waitForFinished(kRunLimitMs)) {
    // The program is killed and waited for before the throw, so the test does not leave it
    // running.
    process.kill();
    process.waitForFinished();
    throw TestServerError(QString("%1 did not end").arg(process.program()).toStdString());
  }
  // Messages end their lines as the console does, CR LF on Windows; the standard output is
  // taken as written, since it may be an audit file.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError()).replace("\r\n", "\n")};
}

// Each pass drains both pipes before asking enough, so output written before the call counts too.
// Once the program has ended, or sixty seconds pass with nothing new on channel, one last drain
// catches what arrived, and enough gives the result.
bool ReadUntil(QProcess& process, QProcess::ProcessChannel channel, CommandOutputs& read,
               const std::function<bool(const CommandOutputs&)>& enough) {
  // waitForReadyRead waits on the current read channel, so this picks whose silence ends the wait.
  process.setReadChannel(channel);
  for (;;) {
    read.out += process.readAllStandardOutput();
    read.err += process.readAllStandardError();
    if (enough(read)) return true;
    if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(60'000)) {
      read.out += process.readAllStandardOutput();
      read.err += process.readAllStandardError();
      return enough(read);
    }
  }
}

// Only lines ended by '\n' are checked, so a last line without a break never matches: "ab\ncd"
// with start "cd" gives false, but "ab\ncd\n" gives true.
bool HasLine(const QByteArray& text, const QByteArray& start) {
  for (qsizetype begin = 0, end; (end = text.indexOf('\n', begin)) >= 0; begin = end + 1)
    if (text.mid(begin, start.size()) == start) return true;
  return false;
}

// voq.ini is copied as it reads at this moment, so a later writeVoqIni on the installation does
// not reach this station.
CommandLineStation::CommandLineStation(const Installation& install, const QString& program) {
  if (!dir_.isValid()) throw TestServerError("cannot create a workstation's folder");
  Copy(install.folder() + "/voq.ini", dir_.filePath("voq.ini"));
  // Only the program's file name is kept, placed inside the station's own folder.
  program_ = dir_.filePath(QFileInfo(program).fileName());
  Copy(program, program_);
}

std::unique_ptr<QProcess> CommandLineStation::start(const QStringList& arguments,
                                                    const QString& standardOutput) const {
  return StartCommand(program_, arguments, standardOutput);
}

}  // namespace tavrel::test
