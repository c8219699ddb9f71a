#include "CommandLineStation.h"

#include <QFile>
#include <QFileInfo>

#include "TestServer.h"

namespace tavrel::test {

namespace {

constexpr int kRunLimitMs = 10 * 60 * 1000;

void Copy(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to))
    throw TestServerError(QString("cannot copy %1 to %2").arg(from, to).toStdString());
}

}  // namespace

std::unique_ptr<QProcess> StartCommand(const QString& program, const QStringList& arguments) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  process->start();
  if (!process->waitForStarted())
    throw TestServerError(QString("%1 did not start").arg(program).toStdString());
  return process;
}

CommandResult FinishCommand(QProcess& process) {
  if (!process.waitForFinished(kRunLimitMs)) {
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

CommandLineStation::CommandLineStation(const Installation& install, const QString& program) {
  if (!dir_.isValid()) throw TestServerError("cannot create a workstation's folder");
  Copy(install.folder() + "/voq.ini", dir_.filePath("voq.ini"));
  program_ = dir_.filePath(QFileInfo(program).fileName());
  Copy(program, program_);
}

std::unique_ptr<QProcess> CommandLineStation::start(const QStringList& arguments) const {
  return StartCommand(program_, arguments);
}

}  // namespace tavrel::test
