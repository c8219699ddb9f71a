/*
 * Builds a temporary installation folder under the test server's folder, holding a data folder,
 * voq.ini and, where the environment asks, tavrel.ini. It points InstallDir at that folder for the
 * object's lifetime. The constructor creates the database only when port is the server's, writes
 * the settings, and sets the install dir last. The destructor clears the install dir.
 */
#include "Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/InstallDir.h"

namespace tavrel::test {

Installation::Installation(const QString& owner, int port, const QString& dataFolder)
    : dataFolder_(dataFolder) {
  if (!dir_.isValid()) throw TestServerError("cannot create a temporary installation folder");
  QDir(dir_.path()).mkpath(dataFolder + "/SGB_DADOS");
  // The path is the folder as the server sees it, since the server opens the database file.
  database = TestServer::serverPath(dir_.path()) + "/" + dataFolder + "/SGB_DADOS/VOQDADOS.FDB";
  // Other ports get no database, so voq.ini names a server that is absent.
  if (port == TestServer::port()) TestServer::createDatabase(database, owner);
  writeVoqIni(port);
  // A run of the window's tests with its import in blocks, as IT would choose it.
  const QString mode = qEnvironmentVariable("TAVREL_TEST_IMPORT_MODE");
  if (!mode.isEmpty()) chooseImportMode(mode);
  SetInstallDir(dir_.path() + "/");
}

// Runs in dir_'s initializer, before the constructor body. QTemporaryDir replaces the XXXXXX with
// characters of its own.
QString Installation::folderTemplate() {
  const QString parent = TestServer::folder() + "/installs";
  if (!QDir().mkpath(parent))
    throw TestServerError(QString("cannot create %1").arg(parent).toStdString());
  return parent + "/install-XXXXXX";
}

Installation::~Installation() {
  SetInstallDir(QString());
}

void Installation::chooseImportMode(const QString& mode) {
  // Overwrites any earlier tavrel.ini.
  writeFile("tavrel.ini", "[IMPORTACNPJ]\nMODO_IMPORTACAO=" + mode + "\n");
}

void Installation::writeFile(const QString& name, const QString& text) {
  QFile file(dir_.path() + "/" + name);
  // A short write throws just as a failed open does.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
    throw TestServerError(QString("cannot write %1").arg(file.fileName()).toStdString());
}

void Installation::writeVoqIni(int port) {
  QString settings = QStringLiteral(
                         "[VOQ]\nServidor=localhost\nSO_Servidor=LINUX\nPORTACON=%1\n"
                         "Caminho_Base_Dados=%2/%3/\n")
                         .arg(port)
                         .arg(TestServer::serverPath(dir_.path()), dataFolder_);
  const QFileInfo client(TestServer::clientLibrary());
  // With an empty library name, the client lines are left out. A library at
  // /opt/fb/lib/libfbclient.so gives CaminhoDLLCON=/opt/fb/lib/ and DLLCON=libfbclient.so.
  if (!client.fileName().isEmpty()) {
    settings += QStringLiteral("CaminhoDLLCON=%1/\nDLLCON=%2\n")
                    .arg(client.absolutePath(), client.fileName());
  }
  writeFile("voq.ini", settings);
}

}  // namespace tavrel::test
