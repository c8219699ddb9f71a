// Two writers import into the same table at once, from files that share no CNPJ: the command line
// line by line and in bulk, this window, and the window of another workstation started as a
// process of its own. Every line is stored once under a code of its own, no line is refused, each
// operator sees only the closing message, and the runs take turns a commit at a time.
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommandLineStation.h"
#include "ImportSession.h"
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

// Enough lines for several commits each, more in bulk, which is quicker, so that the two runs
// overlap however their starts fall.
int LinesOf(Writer writer) {
  return writer == Writer::CommandLineBulk ? 20000 : 5000;
}

class SeveralWriters : public ImportSession, public ::testing::WithParamInterface<Pair> {
 protected:
  // A writer's run, started (a process) or run to its end (this window).
  struct Run {
    Writer writer;
    QString login;
    int lines;
    std::unique_ptr<CommandLineStation> station;
    std::unique_ptr<QProcess> process;
  };

  void start(Run& run, int firstNumber) {
    const QString path = file(run.login + ".txt", NumberedCandidates(firstNumber, run.lines));
    switch (run.writer) {
      case Writer::CommandLine:
      case Writer::CommandLineBulk: {
        run.station = std::make_unique<CommandLineStation>(install, TAVREL_IMPORT_EXE);
        QStringList arguments{"--login=" + run.login, "--year=2019", "--log=none", path};
        if (run.writer == Writer::CommandLineBulk) arguments.prepend("--bulk");
        run.process = run.station->start(arguments);
        break;
      }
      case Writer::OtherWindow:
        run.process = StartCommand(TAVREL_IMPORT_WORKSTATION, {install.folder(), path, run.login});
        break;
      case Writer::Window:
        // Clicked once every other writer has started.
        windowFile_ = path;
        break;
    }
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
    const CommandResult result = FinishCommand(*run.process);
    ASSERT_EQ(result.status, 0) << result.err.toStdString() << result.out.toStdString();
    if (run.writer == Writer::OtherWindow) {
      const QStringList boxes = result.out.split('\n').filter(QRegularExpression("^box "));
      EXPECT_EQ(boxes, QStringList{"box 1|Information|CNPJ dos Candidatos/Partidos Importado!"});
      EXPECT_TRUE(result.out.contains("imported " + counts + "\npending 0\ntransaction none"))
          << result.out.toStdString();
    } else {
      EXPECT_TRUE(result.err.contains(counts + QString(" de %1 linhas; 0 mantidas, 0 recusadas "
                                                       "pelo banco.")
                                                   .arg(run.lines)))
          << result.err.toStdString();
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
  // Files that share no CNPJ: one numbered from 100000, the other from 200000.
  for (std::size_t i = 0; i < runs.size(); ++i) start(runs[i], 100000 * int(i + 1));
  if (!windowFile_.isEmpty()) run(windowFile_);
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
