// Two writers import into the same table at once, from files that share no CNPJ: the command line
// line by line and in bulk, this window, and the window of another workstation started as a
// process of its own. Every line is stored once under a code of its own, no line is refused, each
// operator sees only the closing message, and the runs take turns a commit at a time.
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AuditCsv.h"
#include "CommandLineStation.h"
#include "HeldOutput.h"
#include "ImportSession.h"
#include "LabelWatch.h"
#include "NumberedCandidates.h"
#include "QtPrinters.h"
#include "TestServer.h"
#include "data/UDM.h"
#include "ui/UTavrel.h"

using namespace tavrel::test;

namespace {

const RecordingDialogs::Box kImportedBox{dialogs::BoxKind::Information, "Information",
                                         "CNPJ dos Candidatos/Partidos Importado!"};

enum class Writer { CommandLine, CommandLineBulk, Window, OtherWindow };

struct Pair {
  const char* name;
  Writer first, second;
};

void PrintTo(const Pair& pair, std::ostream* out) {
  *out << pair.name;
}

// Enough lines for several commits each, more in bulk, which is quicker.
int LinesOf(Writer writer) {
  return writer == Writer::CommandLineBulk ? 20000 : 5000;
}

// What a writer's standard output has once its first commit is made: the command line's audit
// row of line 1000, the other window's count of that line, shown after the commit.
QByteArray FirstCommitTold(Writer writer) {
  return writer == Writer::OtherWindow ? "count 1000 de " : "1000;";
}

class SeveralWriters : public ImportSession, public ::testing::WithParamInterface<Pair> {
 protected:
  // A writer's run, started (a process) or run to its end (this window).
  struct Run {
    Writer writer;
    QString login;
    int lines;
    std::unique_ptr<CommandLineStation> station;
    // Its standard output, which only the test reads: left unread, it holds the writer.
    std::unique_ptr<HeldOutput> output;
    std::unique_ptr<QProcess> process;
  };

  void start(Run& run, int firstNumber) {
    const QString path = file(run.login + ".txt", NumberedCandidates(firstNumber, run.lines));
    switch (run.writer) {
      case Writer::CommandLine:
      case Writer::CommandLineBulk: {
        run.station = std::make_unique<CommandLineStation>(install, TAVREL_IMPORT_EXE);
        // The audit, a commit's rows written once it is made: held, the run waits between two
        // of its transactions.
        QStringList arguments{"--login=" + run.login, "--year=2019", "--log=-", path};
        if (run.writer == Writer::CommandLineBulk) arguments.prepend("--bulk");
        run.output = std::make_unique<HeldOutput>();
        run.process = run.station->start(arguments, run.output->path());
        break;
      }
      case Writer::OtherWindow:
        // Its counts, one a line: held, it waits inside a transaction.
        run.output = std::make_unique<HeldOutput>();
        run.process = StartCommand(TAVREL_IMPORT_WORKSTATION, {install.folder(), path, run.login},
                                   run.output->path());
        break;
      case Writer::Window:
        // Clicked once every other writer has started.
        windowFile_ = path;
        break;
    }
  }

  // Whether the writer has told its first commit; if its output ended first, what it said.
  ::testing::AssertionResult toldFirstCommit(Run& run) {
    if (run.output->readUntilLine(FirstCommitTold(run.writer)))
      return ::testing::AssertionSuccess();
    const CommandResult result = FinishCommand(*run.process);
    return ::testing::AssertionFailure()
           << run.login.toStdString() << " ended with status " << result.status
           << " before its first commit was told:\n"
           << result.err.toStdString() << run.output->all().toStdString();
  }

  // What the writer's operator was told, checked; the run has ended.
  void finish(Run& run) {
    const QString counts = QString("(%1 Importados e 0 Alterados)").arg(run.lines);
    SCOPED_TRACE(run.login.toStdString());
    if (run.writer == Writer::Window) {
      EXPECT_EQ(program.boxes.boxes, std::vector{kImportedBox});
      EXPECT_EQ(window().labImportou->text(), counts);
      return;
    }
    run.output->release();
    const CommandResult result = FinishCommand(*run.process);
    const QByteArray out = run.output->all();
    ASSERT_EQ(result.status, 0) << result.err.toStdString() << out.toStdString();
    if (run.writer == Writer::OtherWindow) {
      const QStringList boxes =
          QString::fromUtf8(out).split('\n').filter(QRegularExpression("^box "));
      EXPECT_EQ(boxes, QStringList{"box 1|Information|CNPJ dos Candidatos/Partidos Importado!"});
      EXPECT_TRUE(out.contains(("imported " + counts + "\npending 0\ntransaction none").toUtf8()))
          << out.toStdString();
    } else {
      EXPECT_TRUE(result.err.contains(counts + QString(" de %1 linhas; 0 mantidas, 0 recusadas "
                                                       "pelo banco.")
                                                   .arg(run.lines)))
          << result.err.toStdString();
      const QString audit = file(run.login + ".csv", out);
      EXPECT_EQ(AuditFooter(audit, "Importados"), QString::number(run.lines));
    }
  }

  QStringList values(const QString& select) { return TestServer::values(install.database, select); }

  QString windowFile_;
};

INSTANTIATE_TEST_SUITE_P(
    Pairs, SeveralWriters,
    ::testing::Values(Pair{"TwoLineByLineRuns", Writer::CommandLine, Writer::CommandLine},
                      Pair{"LineByLineBesideBulk", Writer::CommandLine, Writer::CommandLineBulk},
                      Pair{"TwoBulkRuns", Writer::CommandLineBulk, Writer::CommandLineBulk},
                      Pair{"WindowBesideTheCommandLine", Writer::Window, Writer::CommandLine},
                      Pair{"WindowBesideBulk", Writer::Window, Writer::CommandLineBulk},
                      Pair{"WindowOnTwoWorkstations", Writer::Window, Writer::OtherWindow}),
    [](const auto& info) { return info.param.name; });

TEST_P(SeveralWriters, StoreEveryLineOnceUnderACodeOfItsOwn) {
  std::vector<Run> runs;
  for (const Writer writer : {GetParam().first, GetParam().second}) {
    const QString login =
        writer == Writer::Window ? QString("operador") : QString("estacao_%1").arg(runs.size() + 1);
    runs.push_back({writer, login, LinesOf(writer), nullptr, nullptr});
  }
  // Files that share no CNPJ: one numbered from 100000, the other from 200000. The rows come in
  // turns for certain: a writer commits, then is held mid-file by its unread output while the
  // other one commits too, then both go on.
  Run &first = runs[0], &second = runs[1];
  if (first.writer != Writer::Window) {
    start(first, 100000);
    ASSERT_TRUE(toldFirstCommit(first));
    start(second, 200000);
    ASSERT_TRUE(toldFirstCommit(second));
    first.output->release();
    second.output->release();
  } else {
    start(second, 200000);
    ASSERT_TRUE(toldFirstCommit(second));
    start(first, 100000);
    // The command line, held between two transactions, is let go once the window has committed.
    LabelWatch count(window().LabCount);
    count.when(QString("1000 de %1").arg(first.lines), [&] { second.output->release(); });
    // The other window, held inside a transaction, keeps this run from its first turn: it is let
    // go from this run's events once the run has counted its lines, to commit with the run
    // waiting for the table.
    QTimer clerk;
    QObject::connect(&clerk, &QTimer::timeout, [&] {
      if (second.writer == Writer::OtherWindow && window().pb->maximum() == first.lines)
        second.output->release();
    });
    clerk.start(0);
    run(windowFile_);
  }
  for (Run& each : runs) finish(each);

  const int total = runs[0].lines + runs[1].lines;
  EXPECT_EQ(values("SELECT COUNT(*), COUNT(DISTINCT COD_CAM), COUNT(DISTINCT CNPJ_CAM), "
                   "MIN(COD_CAM), MAX(COD_CAM) FROM GR_CONTRIB_CAMPANHA"),
            (QStringList{QString::number(total), QString::number(total), QString::number(total),
                         "1", QString::number(total)}));
  for (const Run& each : runs) {
    EXPECT_EQ(values(QString("SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA WHERE LOGIN_INC_CAM = '%1' "
                             "AND CNPJ_CAM STARTING WITH '%2'")
                         .arg(each.login)
                         .arg(&each == &runs[0] ? "000000001" : "000000002")),
              QStringList{QString::number(each.lines)})
        << each.login.toStdString();
  }
  // In the order of the codes, the writers' rows come in turns: the two ran at once, neither
  // waiting for the other's whole run.
  const int turns = values(
                        "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA a JOIN GR_CONTRIB_CAMPANHA b "
                        "ON b.COD_CAM = a.COD_CAM + 1 WHERE b.LOGIN_INC_CAM <> a.LOGIN_INC_CAM")
                        .value(0)
                        .toInt();
  EXPECT_GE(turns, 2);
  EXPECT_FALSE(module().Conexao.inTransaction());
}

}  // namespace
