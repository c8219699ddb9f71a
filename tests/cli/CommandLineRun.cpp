/*
 * Installs the command-line program into a test installation, runs it, and reads the
 * installation's database and audit files. The constructor builds the installation first and then
 * copies the program beside its voq.ini. Both run and start use that copy, and every query helper
 * reads install.database.
 */
#include "CommandLineRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CampaignLines.h"
#include "TestServer.h"

namespace tavrel::test {

InstalledCommand::InstalledCommand(const QString& owner, const QString& dataFolder)
    : install(owner, TestServer::port(), dataFolder) {
  program_ = install.folder() + "/" + QFileInfo(TAVREL_IMPORT_EXE).fileName();
  // QFile::copy does not overwrite an existing file, so a leftover copy of the same name is
  // removed first.
  QFile::remove(program_);
  if (!QFile::copy(TAVREL_IMPORT_EXE, program_))
    throw TestServerError("cannot copy the command line's program into the installation");
}

std::unique_ptr<QProcess> InstalledCommand::start(const QStringList& arguments) const {
  return StartCommand(program_, arguments);
}

CommandResult InstalledCommand::run(const QStringList& arguments) const {
  return FinishCommand(*start(arguments));
}

QStringList InstalledCommand::rows(const QString& columns, const QString& where) const {
  return TestServer::values(
      install.database,
      QString("SELECT %1 FROM GR_CONTRIB_CAMPANHA WHERE %2 ORDER BY COD_CAM").arg(columns, where));
}

int InstalledCommand::rowCount() const {
  // If the query returns nothing, value(0) gives an empty string, which toInt reads as 0.
  return values("SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA").value(0).toInt();
}

QStringList InstalledCommand::values(const QString& select) const {
  return TestServer::values(install.database, select);
}

QStringList LogsFolder(const InstalledCommand& command) {
  const QDir logs(command.install.folder() + "/logs");
  QStringList paths;
  for (const QString& name : logs.entryList({"*.csv"}, QDir::Files)) paths << logs.filePath(name);
  return paths;
}

QString CampaignFiles::write(const QString& name, const QByteArray& bytes) {
  const QString path = dir_.filePath(name);
  WriteFile(path, bytes);
  return path;
}

}  // namespace tavrel::test
