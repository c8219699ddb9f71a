// The bulk way against the line-by-line one, and a second workstation while it runs.
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <chrono>
#include <future>
#include <string>
#include <utility>

#include "AuditCsv.h"
#include "CampaignLines.h"
#include "CommandLineRun.h"
#include "DelimitedLines.h"
#include "MixedCampaign.h"
#include "NumberedCandidates.h"
#include "OtherWriter.h"
#include "QtPrinters.h"
#include "TestServer.h"

namespace tavrel::test {
namespace {

// The run's report on standard error, without its progress and the path of its audit file.
QString Report(const CommandResult& result) {
  QStringList lines = result.err.split('\n');
  lines.removeIf([](const QString& line) {
    return line.contains("linhas/s") || line.startsWith("Auditoria:");
  });
  return lines.join('\n');
}

// One file imported line by line and in bulk, each into an installation and database of its
// own, with an audit file each.
class BothWays : public ::testing::Test {
 protected:
  std::pair<CommandResult, CommandResult> import(const QString& path) {
    return {lineByLine.run({"--login=ana", "--year=2019", "--log=" + lineAudit, path}),
            bulk.run({"--bulk", "--login=ana", "--year=2019", "--log=" + bulkAudit, path})};
  }

  InstalledCommand lineByLine, bulk;
  CampaignFiles files;
  const QString lineAudit = files.write("linha.csv", "");
  const QString bulkAudit = files.write("bloco.csv", "");
};

using Bulk = BothWays;

TEST_F(Bulk, MergesTheSameRowsCountsAndOutcomesAsLineByLine) {
  for (const InstalledCommand* command : {&lineByLine, &bulk})
    TestServer::isql(command->install.database, EarlierRows());
  const QString path = files.write("misturado.txt", MixedFile());

  const auto serverNow = [&] {
    return bulk.values("SELECT " + TestServer::localTimestamp() + " FROM RDB$DATABASE").value(0);
  };
  const std::string before = serverNow().toStdString();
  const auto [byLine, inBlocks] = import(path);
  const std::string after = serverNow().toStdString();

  ASSERT_EQ(byLine.status, 0) << byLine.err.toStdString();
  ASSERT_EQ(inBlocks.status, 0) << inBlocks.err.toStdString();
  EXPECT_EQ(Report(inBlocks), Report(byLine));
  EXPECT_TRUE(Report(byLine).contains("(2499 Importados e 7 Alterados)"))
      << Report(byLine).toStdString();
  EXPECT_EQ(bulk.rows(kComparedColumns), lineByLine.rows(kComparedColumns));
  const QList<QStringList> outcomes = AuditRows(lineAudit);
  EXPECT_EQ(AuditRows(bulkAudit), outcomes);
  for (const char* count : {"Importados", "Alterados", "Mantidos", "Recusados pelo banco"})
    EXPECT_EQ(AuditFooter(bulkAudit, count), AuditFooter(lineAudit, count)) << count;
  EXPECT_EQ(AuditFooter(bulkAudit, "Recusados pelo banco"), "4");

  // Each row stamped by the server's clock as it was written, not once for the run.
  const QStringList stamps = bulk.values(
      "SELECT MIN(DTA_INC_CAM), MAX(DTA_INC_CAM) FROM GR_CONTRIB_CAMPANHA "
      "WHERE LOGIN_INC_CAM = 'ana'");
  ASSERT_EQ(stamps.size(), 2);
  const std::string first = stamps[0].toStdString(), last = stamps[1].toStdString();
  EXPECT_LT(first, last);
  EXPECT_GE(first, before);
  EXPECT_LE(last, after);
  EXPECT_EQ(bulk.values("SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA "
                        "WHERE DTA_ALT_CAM IS NOT NULL AND LOGIN_ALT_CAM = 'ana'"),
            QStringList{"5"});
  EXPECT_EQ(bulk.values("SELECT NOME_CAM, ANO_CAM FROM GR_CONTRIB_CAMPANHA WHERE CNPJ_CAM IN ('" +
                        NumberedCnpj(50) + "', '" + NumberedCnpj(5000) + "') ORDER BY COD_CAM"),
            (QStringList{"DE NOVO", "2018", "DEPOIS", "2018"}));
}

// The program's account may rewrite rows but not insert them, which the server checks as it
// prepares a statement: no block of writes can be prepared. The bulk run says so once and goes
// on one row at a time, to the rows and outcomes of the run line by line.
TEST_F(Bulk, ABlockTheServerCannotPrepareIsToldOnceAndTheRestGoesOneRowAtATime) {
  for (const InstalledCommand* command : {&lineByLine, &bulk}) {
    QString sql;
    for (int n = 1; n <= 3; ++n)
      sql += QString(
                 "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
                 "DATACNPJ_CAM) VALUES (%1, '%2', 'ANTES', 2019, '2017-05-01 08:00');\n")
                 .arg(n)
                 .arg(NumberedCnpj(n));
    TestServer::isql(command->install.database,
                     sql + "REVOKE INSERT ON GR_CONTRIB_CAMPANHA FROM QEBVOQ;\nCOMMIT;\n");
  }
  const auto [byLine, inBlocks] = import(files.write("cem.txt", NumberedCandidates(1, 100)));

  ASSERT_EQ(byLine.status, 0) << byLine.err.toStdString();
  ASSERT_EQ(inBlocks.status, 0) << inBlocks.err.toStdString();
  EXPECT_EQ(inBlocks.err.count("O servidor não aceitou gravar as linhas em bloco"), 1)
      << inBlocks.err.toStdString();
  // With the server's reason; Firebird 2.x says "insert/write".
  EXPECT_TRUE(
      inBlocks.err.contains(QRegularExpression("bloco; a importação segue uma linha de cada vez.\n"
                                               "no permission for (INSERT|insert/write) access")))
      << inBlocks.err.toStdString();
  EXPECT_TRUE(
      byLine.err.contains("(0 Importados e 3 Alterados) de 100 linhas; 0 mantidas, 97 "
                          "recusadas pelo banco."))
      << byLine.err.toStdString();
  EXPECT_TRUE(
      inBlocks.err.contains("(0 Importados e 3 Alterados) de 100 linhas; 0 mantidas, 97 "
                            "recusadas pelo banco."))
      << inBlocks.err.toStdString();
  EXPECT_EQ(AuditRows(bulkAudit), AuditRows(lineAudit));
  EXPECT_EQ(bulk.rows(kComparedColumns), lineByLine.rows(kComparedColumns));
}

// A CNPJ stored under two codes (the table allows it) is worked on in its row of the lower code,
// whichever was stored first, both ways.
TEST_F(Bulk, ACnpjStoredUnderTwoCodesRewritesTheRowOfTheLowerCode) {
  for (const InstalledCommand* command : {&lineByLine, &bulk}) {
    QString sql;
    for (const int code : {20, 10})
      sql += QString(
                 "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
                 "DATACNPJ_CAM) VALUES (%1, '%2', 'ANTES', 2019, '2017-05-01 08:00');\n")
                 .arg(code)
                 .arg(NumberedCnpj(1));
    TestServer::isql(command->install.database, sql + "COMMIT;\n");
  }
  const auto [byLine, inBlocks] = import(files.write("um.txt", NumberedCandidates(1, 1)));

  for (const auto& [way, result, command] :
       {std::tuple{"line by line", byLine, &lineByLine}, std::tuple{"bulk", inBlocks, &bulk}}) {
    ASSERT_EQ(result.status, 0) << way << ": " << result.err.toStdString();
    EXPECT_EQ(command->rows("COD_CAM, LOGIN_ALT_CAM"), (QStringList{"10", "ana", "20", "<null>"}))
        << way;
  }
}

// A file whose line 2500 of 3000 ends the run, and what the error says of it.
struct Ending {
  const char* name;
  const char* fileName;
  QByteArray bytes;
  const char* says;
};

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
  return out << ending.name;
}

QByteArray CsvWithAShortLine() {
  QStringList lines;
  for (int n = 1; n <= 3000; ++n)
    lines << (n == 2500 ? QString("CANDIDATO;12")
                        : CandidateCsvLine(NumberedCnpj(n), NumberedName(n), "26/09/2018 14:30"));
  return CsvFile(lines);
}

QByteArray TxtWithABadDate() {
  QByteArray bytes;
  for (int n = 1; n <= 3000; ++n)
    bytes += n == 2500 ? NumberedCandidateOf(n, "2019", "RUIM", "321320181430")
                       : NumberedCandidate(n) + "\n";
  return bytes;
}

class EndedAtALine : public BothWays, public ::testing::WithParamInterface<Ending> {};

INSTANTIATE_TEST_SUITE_P(
    Endings, EndedAtALine,
    ::testing::Values(Ending{"ShortCsvLine", "curta.csv", CsvWithAShortLine(),
                             "List index out of bounds (2) (linha 2500: 2 campos "
                             "separados por ';', falta o campo 3)"},
                      Ending{"BadDate", "data.txt", TxtWithABadDate(),
                             "is not a valid date and time (linha 2500, "
                             "coluna Data do CNPJ"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ways record every line read once, alike but for the blocks the lines reached the table
// in: the line at fault last, named by the error, and the lines after it never read.
TEST_P(EndedAtALine, BothWaysRecordEveryLineReadOnceAndNameTheLineAtFault) {
  const Ending& ending = GetParam();
  const auto [byLine, inBlocks] = import(files.write(ending.fileName, ending.bytes));

  for (const CommandResult* result : {&byLine, &inBlocks}) {
    EXPECT_EQ(result->status, 1) << result->err.toStdString();
    EXPECT_TRUE(result->err.contains("linha 2500: Erro ao importar")) << result->err.toStdString();
    EXPECT_TRUE(result->err.contains(ending.says)) << result->err.toStdString();
    EXPECT_TRUE(result->err.contains("ficaram gravadas as 2000 primeiras linhas lidas"))
        << result->err.toStdString();
  }
  const QList<QStringList> rows = AuditRows(lineAudit);
  ASSERT_EQ(rows.size(), 2500);
  for (qsizetype i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i][0], QString::number(i + 1));
  EXPECT_EQ(rows[1999][3], "inserida");
  EXPECT_EQ(rows[2000][3], "desfeita");
  EXPECT_EQ(rows[2499][3], "desfeita");
  EXPECT_TRUE(rows[2499][6].startsWith("erro que parou a importação: "))
      << rows[2499][6].toStdString();
  const QList<QStringList> bulkRows = AuditRows(bulkAudit);
  ASSERT_EQ(bulkRows.size(), rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) ASSERT_EQ(bulkRows[i], rows[i]);
  for (const QString& audit : {lineAudit, bulkAudit}) {
    EXPECT_EQ(AuditFooter(audit, "Linhas lidas"), "2500");
    EXPECT_EQ(AuditFooter(audit, "Linhas desfeitas"), "500");
  }
  EXPECT_EQ(bulk.rows(kComparedColumns), lineByLine.rows(kComparedColumns));
  EXPECT_EQ(bulk.rowCount(), 2000);
}

// Another workstation while a run goes on, in bulk or line by line: its reads never wait, and
// a write of its own waits at most for the run's next commit, then takes its turn.
struct Way {
  bool bulk;
  int lines;  // an audit far more than a pipe holds, so that the run cannot end unread
};

void PrintTo(const Way& way, std::ostream* out) {
  *out << (way.bulk ? "bulk, " : "line by line, ") << way.lines << " lines";
}

class OtherWorkstation : public ::testing::TestWithParam<Way> {};

INSTANTIATE_TEST_SUITE_P(Ways, OtherWorkstation,
                         ::testing::Values(Way{true, 60000}, Way{false, 15000}),
                         [](const auto& info) { return info.param.bulk ? "Bulk" : "LineByLine"; });

TEST_P(OtherWorkstation, ReadsWithoutWaitingAndWritesAtTheRunsNextCommit) {
  const int lines = GetParam().lines;
  InstalledCommand command;
  CampaignFiles files;
  const QString path = files.write("grande.txt", NumberedCandidates(1, lines));
  // The audit goes to the standard output, the rows of a commit's lines once it is made: on
  // Linux, what the test leaves unread holds the run in a write, between two of its transactions.
  // Once the other's row is in, the run waits for its commit on every platform.
  QStringList arguments{"--log=-", "--login=ana", "--year=2019", path};
  if (GetParam().bulk) arguments.prepend("--bulk");
  const auto process = command.start(arguments);
  CommandOutputs read;
  ASSERT_TRUE(ReadUntil(*process, QProcess::StandardOutput, read, [](const CommandOutputs& r) {
    return HasLine(r.out, "1000;");
  })) << read.err.toStdString();

  // Another workstation reads what the run has committed so far.
  EXPECT_GE(command.rowCount(), 1000);

  // And writes a row of its own, which needs the run to write nothing: it goes in between two of
  // the run's transactions, or waits for the end of one. A minute on, the run is let go, so that
  // the test fails rather than hangs.
  OtherWriter other(command.install.database);
  std::future<std::string> insert = std::async(std::launch::async, [&]() -> std::string {
    try {
      other.insert(900000);
      return {};
    } catch (const std::exception& e) {
      return e.what();
    }
  });
  const auto inserted = [&](const CommandOutputs&) {
    return insert.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  const bool insertedWhileHeld =
      insert.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  if (!insertedWhileHeld) ReadUntil(*process, QProcess::StandardOutput, read, inserted);
  EXPECT_TRUE(insertedWhileHeld);
  ASSERT_TRUE(inserted(read));
  ASSERT_EQ(insert.get(), "");
  // The run has not committed all its lines, and the other's row is read past without waiting.
  EXPECT_LT(command.rowCount(), lines);

  // Let go, the run waits for the other's commit at its next turn, and says so.
  ASSERT_TRUE(ReadUntil(*process, QProcess::StandardError, read, [](const CommandOutputs& r) {
    return r.err.contains("Aguardando a vez");
  })) << read.err.toStdString();
  const int committedBefore = command.rowCount();
  other.commit();
  const CommandResult result = FinishCommand(*process);

  EXPECT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(
      read.err.contains("Aguardando a vez: outro programa grava na tabela GR_CONTRIB_CAMPANHA."))
      << read.err.toStdString();
  EXPECT_EQ(command.rowCount(), lines + 1);
  EXPECT_EQ(command.values("SELECT COUNT(DISTINCT COD_CAM), COUNT(DISTINCT CNPJ_CAM) FROM "
                           "GR_CONTRIB_CAMPANHA"),
            (QStringList{QString::number(lines + 1), QString::number(lines + 1)}));
  // The run's codes go on after the other's row once it is committed.
  EXPECT_EQ(
      command.values("SELECT SUM(IIF(COD_CAM < 900000, 1, 0)), "
                     "SUM(IIF(COD_CAM > 900000, 1, 0)) FROM GR_CONTRIB_CAMPANHA"),
      (QStringList{QString::number(committedBefore), QString::number(lines - committedBefore)}));
  const QString audit = files.write("auditoria.csv", read.out + result.out.toUtf8());
  EXPECT_EQ(AuditFooter(audit, "Importados"), QString::number(lines));
}

}  // namespace
}  // namespace tavrel::test
