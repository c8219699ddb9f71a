// The window importing in blocks against the window line by line.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AuditCsv.h"
#include "CampaignLines.h"
#include "ImportSession.h"
#include "Installation.h"
#include "MixedCampaign.h"
#include "RunningProgram.h"
#include "common/InstallDir.h"
#include "ui/HotTrackButton.h"
#include "ui/UTavrel.h"

namespace tavrel::test {
namespace {

// What a run of the window left: the rows, its counts, its audit and the texts of its boxes.
struct WindowRun {
  QStringList rows;
  QString counts;
  QString mode;
  QList<QStringList> audit;
  QStringList boxes;  // each text once
};

WindowRun ImportThroughTheWindow(const QString& mode, const QString& path) {
  Installation install;
  install.chooseImportMode(mode);
  TestServer::isql(install.database, EarlierRows());
  RunningProgram program;
  program.start({"tavrel", "operador"});
  program.window().edtCaminhoCNPJ->setText(path);
  program.window().btnImportar->click();

  WindowRun run;
  run.rows = TestServer::values(install.database, "SELECT " + kComparedColumns +
                                                      " FROM GR_CONTRIB_CAMPANHA ORDER BY COD_CAM");
  run.counts = program.window().labImportou->text();
  const QDir logs(InstallDir() + "logs");
  const QStringList audits = logs.entryList({"*.csv"}, QDir::Files);
  if (audits.size() == 1) {
    run.mode = AuditFooter(logs.filePath(audits[0]), "Modo");
    run.audit = AuditRows(logs.filePath(audits[0]));
  }
  for (const RecordingDialogs::Box& box : program.boxes.boxes) run.boxes << box.text;
  run.boxes.removeDuplicates();
  return run;
}

TEST(WindowInBlocks, MergesTheSameRowsCountsAndAuditAsLineByLine) {
  if (WindowImportsInBlocks()) GTEST_SKIP() << "the test chooses each mode itself";
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QString path = files.filePath("misturado.txt");
  WriteFile(path, MixedFile());

  const WindowRun byLine = ImportThroughTheWindow("LINHA_A_LINHA", path);
  const WindowRun inBlocks = ImportThroughTheWindow("EM_BLOCO", path);

  EXPECT_EQ(byLine.mode, "janela");
  EXPECT_EQ(inBlocks.mode, "janela, em bloco");
  EXPECT_EQ(byLine.counts, "(2499 Importados e 7 Alterados)");
  EXPECT_EQ(inBlocks.counts, byLine.counts);
  EXPECT_EQ(inBlocks.rows, byLine.rows);
  ASSERT_EQ(byLine.audit.size(), 2541) << "a row for every line of the file";
  EXPECT_EQ(inBlocks.audit, byLine.audit);
  // The constraint's refusal, the same text for every refused line, and the closing box.
  EXPECT_EQ(byLine.boxes.size(), 2) << byLine.boxes.join('\n').toStdString();
  EXPECT_EQ(inBlocks.boxes, byLine.boxes);
}

}  // namespace
}  // namespace tavrel::test
