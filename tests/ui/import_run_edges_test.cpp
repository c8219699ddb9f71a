// Edges of the import run against a database on the private server: a stored row without a
// date, a write cache that cannot be opened, later runs after the year field changed, and a
// block sender that cannot start.
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "ContributorRows.h"
#include "DelimitedLines.h"
#include "ImportSession.h"
#include "QtPrinters.h"
#include "app/ContributorImport.h"
#include "app/ImportJournal.h"
#include "app/ImportProgress.h"
#include "data/UDM.h"
#include "ui/UTavrel.h"

#ifdef __GLIBC__
#include <pthread.h>
#endif

using namespace tavrel::test;

namespace {

const QString kImported = QStringLiteral("CNPJ dos Candidatos/Partidos Importado!");
const QString kFailed =
    QStringLiteral("Erro ao importar os CNPJ dos Candidatos/Partidos Importado!\rErro: ");
const RecordingDialogs::Box kImportedBox{dialogs::BoxKind::Information, "Information", kImported};

using ImportRunEdges = ImportSession;

TEST_F(ImportRunEdges, ACachedRowWithoutADateIsRewrittenOnceByTheLine) {
  InsertContributors(install.database,
                     {{7, "CANDIDATO", "11111111000111", "SEM DATA", 2019, "4090", "8411600", ""}});
  const QString path =
      file("sem_data.csv",
           CsvFile({CandidateCsvLine("11111111000111", "COM DATA", "26/09/2018 14:30")}));
  const QString stored =
      "COD_CAM, NOME_CAM, DATACNPJ_CAM, LOGIN_ALT_CAM, "
      "CASE WHEN DTA_ALT_CAM IS NULL THEN 'sem' ELSE 'com' END";
  const struct {
    const char* run;
    QString counts;
  } runs[] = {
      {"first: the stored date is unknown", "(0 Importados e 1 Alterados)"},
      {"again: the same date changes nothing", "(0 Importados e 0 Alterados)"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.run);
    program.boxes.boxes.clear();
    run(path);
    EXPECT_EQ(program.boxes.boxes, std::vector{kImportedBox});
    EXPECT_EQ(window().labImportou->text(), r.counts);
    EXPECT_EQ(rows(stored),
              (QStringList{"7", "COM DATA", "2018-09-26 14:30:00.0000", "operador", "com"}));
  }
}

TEST_F(ImportRunEdges, ACacheThatCannotBeOpenedFailsTheRunAndStaysClosed) {
  const QString path =
      file("um.csv", CsvFile({CandidateCsvLine("11111111000111", "UM", "26/09/2018 14:30")}));
  window().edtExercicio->setText("abc");

  run(path);

  // The run's error box; the search of its end finds no row to compare with 'abc'.
  ASSERT_EQ(program.boxes.boxes.size(), 1u);
  EXPECT_EQ(program.boxes.boxes[0].kind, dialogs::BoxKind::Error);
  EXPECT_EQ(program.boxes.boxes[0].caption, "Error");
  EXPECT_TRUE(program.boxes.boxes[0].text.startsWith(kFailed))
      << program.boxes.boxes[0].text.toStdString();
  EXPECT_EQ(module().sqlVis.SQL,
            "SELECT   * FROM   GR_CONTRIB_CAMPANHA WHERE   ANO_CAM = 'abc' ORDER BY 1, 2");
  EXPECT_EQ(window().LabCount->text(), "0 Registros.");
  EXPECT_FALSE(module().cdsCAM.active());
  EXPECT_FALSE(module().Conexao.inTransaction());
  EXPECT_EQ(TestServer::values(install.database, "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"0"});

  // A year that is one opens the cache at the next run.
  program.boxes.boxes.clear();
  window().edtExercicio->setText("2019");
  run(path);
  EXPECT_EQ(program.boxes.boxes, std::vector{kImportedBox});
  EXPECT_TRUE(module().cdsCAM.active());
  EXPECT_EQ(rows("CNPJ_CAM, NOME_CAM"), (QStringList{"11111111000111", "UM"}));
  EXPECT_EQ(window().LabCount->text(), "1 Registros.");
}

TEST_F(ImportRunEdges, LaterRunsKeepTheCachesYearWhateverTheYearFieldSays) {
  run(file("primeiro.csv",
           CsvFile({CandidateCsvLine("11111111000111", "PRIMEIRO", "26/09/2018 14:30")})));
  ASSERT_EQ(program.boxes.boxes, std::vector{kImportedBox});

  const RecordingDialogs::Box noYear{dialogs::BoxKind::Warning, "Warning",
                                     QString::fromUtf8("O Exercicio é Obrigatório!")};
  const struct {
    const char* name;
    QString year;
    QString date;  // later than the stored one, so the cached 2019 row is rewritten
    std::vector<RecordingDialogs::Box> boxes;
    QString count;
  } cases[] = {
      {"changed", "2020", "27/09/2018 14:30", {kImportedBox}, "0 Registros."},
      // The search warns and leaves the run's count.
      {"blanked", "  ", "28/09/2018 14:30", {kImportedBox, noYear}, "1 de 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program.boxes.boxes.clear();
    window().edtExercicio->setText(c.year);
    run(file(QString(c.name) + ".csv",
             CsvFile({CandidateCsvLine("11111111000111", c.name, c.date)})));
    EXPECT_EQ(program.boxes.boxes, c.boxes);
    EXPECT_EQ(window().labImportou->text(), "(0 Importados e 1 Alterados)");
    EXPECT_EQ(rows("COD_CAM, NOME_CAM, ANO_CAM"), (QStringList{"1", c.name, "2019"}));
    EXPECT_EQ(window().LabCount->text(), c.count);
  }
}

}  // namespace

#ifdef __GLIBC__
// Once the first line is read (the read-ahead's thread runs already), no new thread can be
// made: each would ask for a stack no machine has. As it was when the run ends.
class NoNewThreadsAfterTheFirstLine : public ImportProgress {
 public:
  NoNewThreadsAfterTheFirstLine() { pthread_getattr_default_np(&before_); }
  ~NoNewThreadsAfterTheFirstLine() override {
    pthread_setattr_default_np(&before_);
    pthread_attr_destroy(&before_);
  }
  void started() override {}
  void counted(qint64) override {}
  void lineRead(const QByteArray&) override {
    if (blocked_) return;
    blocked_ = true;
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 46);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  void merged(int, int) override {}
  void lineDone(qint64, qint64) override {}
  void finished() override {}
  void failed() override {}

 private:
  pthread_attr_t before_;
  bool blocked_ = false;
};

class Records : public ImportJournal {
 public:
  void record(const LineRecord& line) override { lines.push_back(line); }
  void committing() override {}
  void committed() override {}
  void ended(const ImportResult&) override {}
  void abandoned() override {}
  std::vector<LineRecord> lines;
};

// The thread that sends blocks is made with the first block: when it cannot be, that block's
// first line fails the run, which ends rolled back instead of waiting for a block never sent.
TEST_F(ImportRunEdges, ABlockSenderThatCannotStartFailsTheRunOnTheBlocksFirstLine) {
  QStringList lines;
  for (int n = 1; n <= 600; ++n)
    lines << PartyCsvLine(QString::number(10000000 + n), "Partido " + QString::number(n),
                          "01/02/2019");
  const QString path = file("semthread.csv", CsvFile(lines));
  Records journal;
  ImportResult result;
  {
    NoNewThreadsAfterTheFirstLine progress;
    result = ImportContributors(module(),
                                {.path = path,
                                 .year = "2019",
                                 .layout = ImportLayout::Delimited,
                                 .bulk = true,
                                 .reportEveryRetry = false},
                                progress, journal);
  }
  EXPECT_EQ(result.outcome, ImportOutcome::Failed);
  EXPECT_TRUE(result.error.startsWith("Não foi possível iniciar a gravação em bloco"))
      << result.error.toStdString();
  ASSERT_FALSE(journal.lines.empty());
  EXPECT_EQ(journal.lines.back().number, 1);
  EXPECT_EQ(journal.lines.back().fate, LineFate::Failed);
  EXPECT_EQ(rows("COD_CAM"), QStringList());
}
#endif
