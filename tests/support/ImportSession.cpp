/*
 * Runs imports through the program's window as the operator does, then reads what they left from
 * the database and from the data module's cache. SetUp starts the program before any test step.
 * file writes a campaign file into the temporary folder, and run types its path and presses the
 * import button. rows and cachedCodes then read the results.
 */
#include "ImportSession.h"

#include <QLineEdit>

#include <algorithm>

#include "CampaignLines.h"
#include "data/UDM.h"
#include "ui/HotTrackButton.h"
#include "ui/UTavrel.h"

namespace tavrel::test {

bool WindowImportsInBlocks() {
  // Only the exact value EM_BLOCO counts; an unset variable or any other value gives false.
  return qEnvironmentVariable("TAVREL_TEST_IMPORT_MODE") == "EM_BLOCO";
}

void ImportSession::SetUp() {
  ASSERT_TRUE(files.isValid());
  program.start({"tavrel", "operador"});
  ASSERT_TRUE(program.boxes.boxes.empty());
}

QString ImportSession::file(const QString& name, const QByteArray& bytes) {
  const QString path = files.filePath(name);
  WriteFile(path, bytes);
  return path;
}

void ImportSession::run(const QString& path) {
  window().edtCaminhoCNPJ->setText(path);
  window().btnImportar->click();
}

QStringList ImportSession::rows(const QString& columns, const QString& where) {
  // columns and where are pasted into the SQL text as given.
  return TestServer::values(
      install.database,
      QString("SELECT %1 FROM GR_CONTRIB_CAMPANHA WHERE %2 ORDER BY COD_CAM").arg(columns, where));
}

QStringList ImportSession::cachedCodes() {
  const ClientDataSet& cache = module().cdsCAM;
  // A closed cache gives an empty list, and its fields are not read.
  if (!cache.active()) return {};
  const int cod = cache.fieldIndex("COD_CAM");
  std::vector<qint32> codes;
  for (qsizetype i = 0; i < cache.recordCount(); ++i)
    codes.push_back(std::get<qint32>(cache.valueAt(i, cod)));
  // The codes are sorted as numbers before they become text, so 10 comes after 9, which a text
  // sort would not give.
  std::sort(codes.begin(), codes.end());
  QStringList texts;
  for (const qint32 code : codes) texts << QString::number(code);
  return texts;
}

}  // namespace tavrel::test
