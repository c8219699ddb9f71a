/*
 * Gives tests a private Firebird server, whose port and version are read from files in folder() at
 * every call, and runs its command-line tools against it with toolEnvironment() and a two-minute
 * limit. Databases are copies of a model that scripts/mkdb.sh builds once per owner and per hash
 * of the script and schema, under a lock file so that concurrent test processes build it once.
 * isql and values sit on runIsql, which sends the SQL on standard input and reads merged output;
 * every failure throws TestServerError with the tool's text.
 */
#include "TestServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

#include "LinuxTool.h"

namespace tavrel::test {
namespace {

// Two minutes for a single tool run, passed on to runLinuxTool.
constexpr int kToolTimeoutMs = 120'000;
const char kIsql[] = "/usr/bin/isql-fb";

// An unset variable and an empty one both give the fallback.
QString fromEnv(const char* name, const char* fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// Both channels are merged, which keeps errors in order with the output; only setPassword passes
// its own environment, with FIREBIRD set.
IsqlResult runTool(const QString& program, const QStringList& args, const QByteArray& input,
                   const QProcessEnvironment& environment = TestServer::toolEnvironment()) {
  const LinuxToolResult run =
      runLinuxTool(program, args, input, QProcess::MergedChannels, environment, kToolTimeoutMs);
  return {run.exitCode, QString::fromUtf8(run.output)};
}

// Outside a running test the name is suite-<pid>, which still differs between processes.
QString testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = info ? QString("%1.%2").arg(info->test_suite_name(), info->name())
                      : QString("suite-%1").arg(QCoreApplication::applicationPid());
  // Parameterised names hold '/', which would make folders.
  name.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
  return name;
}

}  // namespace

QString TestServer::folder() {
  return fromEnv("TAVREL_FB_DIR", TAVREL_DEFAULT_FB_DIR);
}

QString TestServer::sourceDir() {
  return fromEnv("TAVREL_SOURCE_DIR", TAVREL_DEFAULT_SOURCE_DIR);
}

// The next call sees a restarted server on another port; text like "3050\n" reads 3050 after
// trimming, while a missing file, a non-number, zero or a negative value throws.
int TestServer::port() {
  QFile file(folder() + "/port");
  if (!file.open(QIODevice::ReadOnly))
    throw TestServerError(QString("no private Firebird server: %1 is missing (run "
                                  "scripts/fbserver.sh start %2, or the tests through ctest)")
                              .arg(file.fileName(), folder())
                              .toStdString());
  bool ok = false;
  const int value = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
  if (!ok || value <= 0)
    throw TestServerError(QString("%1 holds no port").arg(file.fileName()).toStdString());
  return value;
}

QString TestServer::host() {
  return QString("localhost/%1").arg(port());
}

QString TestServer::connectString(const QString& path) {
  return host() + ":" + serverPath(path);
}

// For example Z:\tmp\a.fdb becomes /tmp/a.fdb; the lookahead strips only a drive Z followed by a
// slash, so other drives are kept.
QString TestServer::serverPath(const QString& path) {
#ifdef Q_OS_WIN
  static const QRegularExpression wineRoot("^[Zz]:(?=/)");
  return QDir::fromNativeSeparators(path).remove(wineRoot);
#else
  return path;
#endif
}

// The text must read back unchanged with exactly two segments: "3.0" passes, while "3", "3.0.1"
// and "3.0 beta" throw, the last because fromString stops at the space and toString gives "3.0".
QVersionNumber TestServer::serverVersion() {
  QFile file(folder() + "/version");
  if (!file.open(QIODevice::ReadOnly))
    throw TestServerError(
        QString("no private Firebird server: %1 is missing").arg(file.fileName()).toStdString());
  const QString text = QString::fromLatin1(file.readAll()).trimmed();
  const QVersionNumber value = QVersionNumber::fromString(text);
  if (value.segmentCount() != 2 || value.toString() != text)
    throw TestServerError(
        QString("%1 holds no major.minor version: %2").arg(file.fileName(), text).toStdString());
  return value;
}

QString TestServer::localTimestamp() {
  return serverVersion() < QVersionNumber(2, 5) ? "CURRENT_TIMESTAMP" : "LOCALTIMESTAMP";
}

QString TestServer::clientLibrary() {
  const QString library = qEnvironmentVariable("TAVREL_FB_CLIENT");
  // The program would load the default client instead of a missing one, and pass for it.
  if (!library.isEmpty() && !QFileInfo(library).isFile())
    throw TestServerError(QString("no client library at %1").arg(library).toStdString());
  return library;
}

QString TestServer::clientVersion() {
  // Without TAVREL_FB_CLIENT the versioned default name is found through the loader's search path.
  const QString file = clientLibrary().isEmpty() ? QString("libfbclient.so.2") : clientLibrary();
  QLibrary library(file);
  // nullptr when the library cannot load or lacks the symbol; errorString then says which.
  const auto version = reinterpret_cast<void (*)(char*)>(library.resolve("isc_get_client_version"));
  if (version == nullptr)
    throw TestServerError(
        QString("cannot ask %1 its version: %2").arg(file, library.errorString()).toStdString());
  char text[256] = {};
  version(text);
  return QString::fromLatin1(text);
}

QVersionNumber TestServer::clientRelease() {
  // "LI-V2.5.9.27139 Firebird 2.5": the product's release after its name.
  const QString text = clientVersion();
  // From "LI-V2.5.9.27139 Firebird 2.5" the last word gives 2.5 and the word before must begin
  // with "Firebird"; a last word such as "2.5.9" has three segments and throws.
  const QVersionNumber release = QVersionNumber::fromString(text.section(' ', -1));
  if (release.segmentCount() != 2 || !text.section(' ', -2, -2).startsWith("Firebird"))
    throw TestServerError(
        QString("cannot read the client's release from '%1'").arg(text).toStdString());
  return release;
}

QString TestServer::password(const QString& user) {
  const QString name = user.toUpper();
  if (name == "SYSDBA") return "tulipvane";
  if (name == "QEBVOQ") return "bromel";
  throw TestServerError(QString("no password known for %1").arg(user).toStdString());
}

void TestServer::setPassword(const QString& user, const QString& newPassword) {
  const QVersionNumber version = serverVersion();
  // From Firebird 3 ALTER USER is plain SQL, so a fresh database serves only to connect through;
  // both plugins get the password so either login method accepts it.
  if (version.majorVersion() >= 3) {
    const QString any = createFreshDatabase();
    isql(any, QStringLiteral("ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp;\n"
                             "ALTER USER %1 PASSWORD '%2' USING PLUGIN Legacy_UserManager;\n")
                  .arg(user.toUpper(), newPassword));
    return;
  }
  // Firebird 2.1 has no ALTER USER; gsec of the server's own tree goes through the server.
  const QString tree = QString("%1/firebird%2%3")
                           .arg(folder())
                           .arg(version.majorVersion())
                           .arg(version.minorVersion());
  QProcessEnvironment environment = toolEnvironment();
  environment.insert("FIREBIRD", tree);
  // gsec goes through host() to the server's security database, so the running server itself
  // records the change.
  const IsqlResult gsec = runTool(tree + "/bin/gsec",
                                  {"-user", "SYSDBA", "-password", password("SYSDBA"), "-database",
                                   QString("%1:%2/security2.fdb").arg(host(), serverPath(tree)),
                                   "-modify", user.toUpper(), "-pw", newPassword},
                                  QByteArray(), environment);
  const QString output = gsec.output.trimmed();
  // Success needs exit 0 and either no output or only the warning about passwords longer than 8
  // bytes.
  if (gsec.exitCode != 0 ||
      !(output.isEmpty() || output.startsWith("Warning - maximum 8 significant bytes")))
    throw TestServerError(QString("gsec of %1 could not set the password of %2:\n%3")
                              .arg(tree, user, output)
                              .toStdString());
}

QProcessEnvironment TestServer::toolEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("FIREBIRD");
  // The Firebird 3 tools read a file name in the locale's character set, and the tests name
  // folders in UTF-8.
  environment.insert("LC_ALL", "C.UTF-8");
  return environment;
}

QString TestServer::freshDatabasePath() {
  // Every test of the process shares this counter and it only grows, so no two calls return the
  // same name, even within one test.
  static std::atomic<int> counter{0};
  const QString dir = folder() + "/dbs";
  if (!QDir().mkpath(dir))
    throw TestServerError(QString("cannot create %1").arg(dir).toStdString());
  const QString path = QString("%1/%2-%3.fdb").arg(dir, testName()).arg(++counter);
  // A stale file from an earlier run is removed because createDatabase refuses an existing path.
  if (QFile::exists(path) && !QFile::remove(path))
    throw TestServerError(QString("cannot remove the old %1").arg(path).toStdString());
  return path;
}

namespace {

// bash runs the script with the port, the path as the server sees it and the owner; a nonzero exit
// throws with the script's output.
void RunMkdb(const QString& path, const QString& owner) {
  const QString script = TestServer::sourceDir() + "/scripts/mkdb.sh";
  const IsqlResult result = runTool(
      "bash", {script, QString::number(TestServer::port()), TestServer::serverPath(path), owner},
      QByteArray());
  if (result.exitCode != 0)
    throw TestServerError(QString("%1 failed (exit %2):\n%3")
                              .arg(script)
                              .arg(result.exitCode)
                              .arg(result.output)
                              .toStdString());
}

// A database that mkdb.sh made once for this server, owner and recipe, under <folder>/models.
QString ModelDatabase(const QString& owner) {
  // The SHA-1 of mkdb.sh and schema.sql goes into the name, so editing either builds a new model
  // rather than reusing a stale one.
  QCryptographicHash recipe(QCryptographicHash::Sha1);
  for (const char* file : {"/scripts/mkdb.sh", "/sql/schema.sql"}) {
    QFile source(TestServer::sourceDir() + file);
    if (!source.open(QIODevice::ReadOnly))
      throw TestServerError(QString("cannot read %1").arg(source.fileName()).toStdString());
    recipe.addData(source.readAll());
  }
  const QString dir = TestServer::folder() + "/models";
  if (!QDir().mkpath(dir))
    throw TestServerError(QString("cannot create %1").arg(dir).toStdString());
  const QString model =
      QString("%1/%2-%3.fdb").arg(dir, owner.toUpper(), QString(recipe.result().toHex().left(12)));
  // The lock spans the check, the build and the rename, so a second process waits and then finds
  // the model complete; it is released when lock leaves scope.
  QLockFile lock(model + ".lock");
  if (!lock.lock()) throw TestServerError(QString("cannot lock %1").arg(model).toStdString());
  if (!QFile::exists(model)) {
    // Made aside and then renamed, so that a test stopped halfway leaves no half model.
    const QString making = model + ".making";
    QFile::remove(making);
    RunMkdb(making, owner);
    if (!QFile::rename(making, model))
      throw TestServerError(QString("cannot rename %1").arg(making).toStdString());
  }
  return model;
}

}  // namespace

QString TestServer::createDatabase(const QString& path, const QString& owner) {
  // A copy of a model: mkdb.sh through isql-fb takes most of a short test's time.
  if (QFile::exists(path))
    throw TestServerError(QString("%1 already exists").arg(path).toStdString());
  const QString model = ModelDatabase(owner);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(model, path))
    throw TestServerError(QString("cannot copy %1 to %2").arg(model, path).toStdString());
  return path;
}

QString TestServer::createFreshDatabase(const QString& owner) {
  return createDatabase(freshDatabasePath(), owner);
}

IsqlResult TestServer::runIsql(const QString& path, const QString& sql, const QString& user,
                               const QString& charset) {
  // The user is upper-cased and its password looked up first, so an unknown user throws before
  // isql-fb starts; the SQL goes on standard input as UTF-8.
  return runTool(kIsql,
                 {"-q", "-ch", charset, "-user", user.toUpper(), "-password", password(user),
                  connectString(path)},
                 sql.toUtf8());
}

QString TestServer::isql(const QString& path, const QString& sql, const QString& user,
                         const QString& charset) {
  const IsqlResult result = runIsql(path, sql, user, charset);
  // A failed statement is also caught from its message, whatever the exit code.
  if (result.exitCode != 0 || result.output.contains("Statement failed"))
    throw TestServerError(QString("isql-fb on %1 failed (exit %2):\n%3\nSQL:\n%4")
                              .arg(path)
                              .arg(result.exitCode)
                              .arg(result.output, sql)
                              .toStdString());
  return result.output;
}

QStringList TestServer::values(const QString& path, const QString& select, const QString& user) {
  // In list mode every line is a column name padded to 32 characters, then the value.
  constexpr int kNameWidth = 32;
  QString statement = select.trimmed();
  if (!statement.endsWith(';')) statement += ';';
  // List mode puts each column on a line of its own; the added ';' lets a bare SELECT run.
  const QString output = isql(path, "set list on;\n" + statement + "\n", user);
  QStringList result;
  for (const QString& line : output.split('\n')) {
    QString row = line;
    if (row.endsWith('\r')) row.chop(1);
    if (row.trimmed().isEmpty()) continue;
    // Blank lines between rows are skipped, so rows run together: two rows of two columns give
    // four values.
    QString value = row.mid(kNameWidth);
    while (value.endsWith(' ')) value.chop(1);
    result << value;
  }
  return result;
}

}  // namespace tavrel::test
