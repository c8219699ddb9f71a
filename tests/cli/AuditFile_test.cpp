/*
 * Tests the audit an import run writes as semicolon-separated text: each test feeds an AuditFile
 * line records, commit marks and an end, then reads the bytes back as text. Most tests use the
 * Audit fixture, which writes into a QBuffer over its own byte array with the clock fixed at kEnd;
 * others go through an appended real file, a temporary logs folder or /dev/full. Calls follow a
 * run's order: record lines, committing before committed, then ended or abandoned. Rows are found
 * by the table's header and footers by their name, so each check stands apart from the layout of
 * the rest of the file.
 */
#include "app/AuditFile.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "common/Clock.h"

namespace {

// kStart is the run's start in the head and also the stamp in the file's name,
// importacao-20240305-090701; kEnd is what Now returns while SetNow holds it.
const QDateTime kStart(QDate(2024, 3, 5), QTime(9, 7, 1), Qt::UTC);
const QDateTime kEnd(QDate(2024, 3, 5), QTime(9, 30, 0), Qt::UTC);

// Only dryRun varies; it changes the title line and the final Situação, as the dry-run test
// checks.
AuditHead Head(bool dryRun = false) {
  return {.file = "/dados/cnpj.txt",
          .layout = ImportLayout::FixedColumn,
          .year = "2024",
          .login = "ana",
          .workstation = "estacao-1",
          .database = "servidor/3050:/dados/VOQDADOS.FDB",
          .mode = "linha a linha",
          .dryRun = dryRun,
          .start = kStart};
}

LineRecord Line(qint64 number, LineFate fate, qint32 code = 0) {
  return {.number = number,
          .fate = fate,
          .CNPJ = fate == LineFate::NotContributor ? QString()
                                                   : "1234567800019" + QString::number(number % 10),
          .Nome = fate == LineFate::NotContributor ? QString() : "NOME " + QString::number(number),
          .code = code};
}

// The audit of a run written into memory, read back as text.
class Audit : public ::testing::Test {
 protected:
  // Fixing the clock makes every Término read 05/03/2024 09:30:00; TearDown hands Now back to the
  // real clock so later tests are not affected.
  void SetUp() override { SetNow(kEnd); }
  void TearDown() override { SetNow(std::nullopt); }

  std::unique_ptr<AuditFile> open(const AuditHead& head = Head()) {
    // The buffer writes into the fixture's bytes, which outlive the AuditFile, so a test can still
    // read them after the audit is destroyed.
    auto buffer = std::make_unique<QBuffer>(&bytes);
    buffer->open(QIODevice::ReadWrite);
    // Each reported failure is kept in failures, so a test can assert that none was told.
    return std::make_unique<AuditFile>(std::move(buffer), head,
                                       [this](const QString& reason) { failures << reason; });
  }
  // Rows end in CR LF, so a file that ends with one splits into a last empty element.
  QStringList lines() const { return QString::fromUtf8(bytes).split("\r\n"); }
  // The rows of the lines' table, from its header to the blank line after it.
  QStringList rows() const {
    const QStringList all = lines();
    // When the header is absent, indexOf gives -1 and the scan starts at the file's first line.
    const qsizetype header = all.indexOf(
        "Linha;CNPJ;Nome;Resultado;Código;Data substituída;Explicação;Ajustes ao gravar");
    QStringList table;
    // The table ends at the first empty line, so the footer that follows the blank line is never
    // taken as a row.
    for (qsizetype i = header + 1; i < all.size() && !all[i].isEmpty(); ++i) table << all[i];
    return table;
  }
  // The first line that starts with the name and a semicolon wins, so a name that appears in both
  // the head and the footer yields the head's value.
  QString footer(const QString& name) const {
    for (const QString& line : lines())
      if (line.startsWith(name + ';')) return line.mid(name.size() + 1);
    // A distinct text rather than an empty one, so an empty footer value and a missing footer do
    // not compare equal.
    return "(absent)";
  }

  QByteArray bytes;
  QStringList failures;
};

TEST_F(Audit, OpensInASpreadsheetWithItsHeadAndTheEndTimeFilledIn) {
  {
    auto audit = open();
    audit->ended({.outcome = ImportOutcome::Imported});
  }
  // The audit is destroyed before this check, so everything it writes at its end is already in the
  // bytes.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a BOM tells the spreadsheet it is UTF-8";
  const QStringList all = lines();
  // fromUtf8 keeps the BOM as U+FEFF, so the title line starts with it.
  EXPECT_EQ(all[0], QString::fromUtf8("\uFEFFImportação de CNPJ de campanha"));
  // The nine head lines after the title, in this order; the FixedColumn layout is named TXT.
  EXPECT_EQ(all.mid(1, 9),
            (QStringList{"Arquivo;/dados/cnpj.txt", "Leiaute;TXT", "Exercício;2024", "Login;ana",
                         "Estação;estacao-1", "Banco de dados;servidor/3050:/dados/VOQDADOS.FDB",
                         "Modo;linha a linha", "Início;05/03/2024 09:07:01",
                         "Término;05/03/2024 09:30:00"}));
  EXPECT_EQ(footer("Situação"), "importado");
  EXPECT_TRUE(failures.isEmpty());
}

#ifndef _WIN32
// "--log - >> auditoria.csv": each run's audit after the last, its end time at the end only, as
// on a pipe, with nothing written out of place.
TEST(AuditAppended, EndsAfterWhatTheFileHeldWithNothingAfterItsCounts) {
  // Outside the fixture, so this test sets and restores the clock itself.
  SetNow(kEnd);
  QTemporaryDir dir;
  const QString path = dir.filePath("auditoria.csv");
  {
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    // What the file held before the run; the audit must come after it.
    before.write("before\r\n");
  }
  // Opened with O_APPEND outside Qt, as a shell's ">>" does, so every write lands at the end and
  // nothing already written can be overwritten.
  const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  {
    auto file = std::make_unique<QFile>();
    // AutoCloseHandle lets the QFile close the descriptor when the AuditFile releases it.
    ASSERT_TRUE(file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    AuditFile audit(std::move(file), Head(),
                    [](const QString& reason) { ADD_FAILURE() << reason.toStdString(); });
    audit.record(Line(1, LineFate::Inserted, 7));
    audit.committed();
    audit.ended({.outcome = ImportOutcome::Imported, .lines = 1, .linesRead = 1, .imported = 1});
  }
  SetNow(std::nullopt);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(written.readAll()).split("\r\n");
  EXPECT_EQ(lines.front(), "before");
  // Nineteen spaces, the width of "05/03/2024 09:30:00", are what the head's end time keeps when
  // it cannot be filled in place.
  EXPECT_TRUE(lines.contains("Término;" + QString(19, ' '))) << "the head's end time stays blank";
  EXPECT_TRUE(lines.contains("Término;05/03/2024 09:30:00"));
  ASSERT_GE(lines.size(), 2);
  // The adjusted-texts count is the last footer line, and the empty element after it shows the
  // file ends with CR LF.
  EXPECT_EQ(lines[lines.size() - 2], "Linhas com textos ajustados ao gravar;0");
  EXPECT_EQ(lines.back(), "");
}
#endif

TEST_F(Audit, EveryLineGetsARowInOrderWithItsOutcome) {
  {
    auto audit = open();
    audit->record(Line(1, LineFate::NotContributor));
    audit->record(Line(2, LineFate::Inserted, 7));
    LineRecord rewritten = Line(3, LineFate::Rewritten, 4);
    rewritten.replaced = QDateTime(QDate(2018, 9, 26), QTime(14, 30), Qt::UTC);
    audit->record(rewritten);
    audit->record(Line(4, LineFate::NotOlder, 4));
    audit->record(Line(5, LineFate::OtherYear, 2));
    LineRecord refused = Line(6, LineFate::Refused, 8);
    refused.explanation = "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\"";
    audit->record(refused);
    audit->record(Line(7, LineFate::NotContributor));
    audit->record(Line(8, LineFate::NotContributor));
    audit->ended({.outcome = ImportOutcome::Imported,
                  .lines = 8,
                  .linesRead = 8,
                  .imported = 1,
                  .rewritten = 1});
  }
  // Each fate has its own words; the code column is empty where no code was given, the replaced
  // date fills only the rewritten row, and an explanation with quotes is quoted with its inner
  // quotes doubled.
  EXPECT_EQ(rows(),
            (QStringList{
                "1;;;não é linha de contribuinte;;;;",
                "2;12345678000192;NOME 2;inserida;7;;;",
                "3;12345678000193;NOME 3;reescrita;4;26/09/2018 14:30:00;;",
                "4;12345678000194;NOME 4;mantida: a data gravada não é mais antiga;4;;;",
                "5;12345678000195;NOME 5;mantida: o CNPJ está gravado em outro exercício;2;;;",
                "6;12345678000196;NOME 6;recusada pelo banco;8;;\"violation of PRIMARY or UNIQUE "
                "KEY constraint \"\"PK_X\"\"\";",
                "7;;;não é linha de contribuinte;;;;",
                "8;;;não é linha de contribuinte;;;;",
            }));
  EXPECT_EQ(footer("Importados"), "1");
  EXPECT_EQ(footer("Alterados"), "1");
  EXPECT_EQ(footer("Mantidos"), "2");
  EXPECT_EQ(footer("Recusados pelo banco"), "1");
  EXPECT_EQ(footer("Não são linhas de contribuinte"), "3");
  // An imported run has no undone lines, and the footer that counts them is not written at all.
  EXPECT_EQ(footer("Linhas desfeitas"), "(absent)");
}

TEST_F(Audit, FieldsAreReadBackAsTheyWereAndNeverAsFormulas) {
  {
    auto audit = open();
    LineRecord line = Line(1, LineFate::Refused);
    line.Nome = "=HYPERLINK(\"x\";\"y\")";
    // A line break and a semicolon inside one field, both of which must stay in a single quoted
    // field.
    line.explanation = "first line\nsecond; line";
    audit->record(line);
    LineRecord plus = Line(2, LineFate::Inserted, 1);
    plus.Nome = "+55 ; -1";
    audit->record(plus);
    // A default result, enough to end the file so its rows can be read.
    audit->ended({});
  }
  const QString text = QString::fromUtf8(bytes);
  // A name starting with "=" or "+" gets a leading apostrophe so a spreadsheet shows it as text,
  // and it is quoted because it holds a semicolon or quotes; the explanation keeps its bare LF
  // inside quotes, apart from the CR LF that ends each row.
  EXPECT_TRUE(
      text.contains("1;12345678000191;\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\";recusada pelo banco;;;"
                    "\"first line\nsecond; line\";\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("2;12345678000192;\"'+55 ; -1\";inserida;1;;;\r\n"));
}

TEST_F(Audit, LinesAfterTheLastCommitOfAFailedRunAreMarkedUndone) {
  {
    auto audit = open();
    audit->record(Line(1, LineFate::Inserted, 1));
    audit->record(Line(2, LineFate::NotContributor));
    audit->committed();
    audit->record(Line(3, LineFate::NotContributor));
    audit->record(Line(4, LineFate::NotContributor));
    audit->record(Line(5, LineFate::Inserted, 2));
    LineRecord failed = Line(6, LineFate::Failed);
    failed.explanation = "'// :' is not a valid date and time";
    audit->record(failed);
    audit->ended({.outcome = ImportOutcome::Failed,
                  .lines = 9,
                  .linesRead = 5,
                  .linesCommitted = 2,
                  .imported = 2,
                  .error = "'// :' is not a valid date and time"});
  }
  // Rows 3 to 6 come after the last commit, so each reads "desfeita" and its own outcome moves
  // into the explanation column; the failed line's explanation is prefixed with the error that
  // stopped the run.
  EXPECT_EQ(rows(), (QStringList{
                        "1;12345678000191;NOME 1;inserida;1;;;",
                        "2;;;não é linha de contribuinte;;;;",
                        "3;;;desfeita;;;não é linha de contribuinte;",
                        "4;;;desfeita;;;não é linha de contribuinte;",
                        "5;12345678000195;NOME 5;desfeita;2;;inserida;",
                        "6;12345678000196;NOME 6;desfeita;;;erro que parou a importação: '// :' "
                        "is not a valid date and time;",
                    }));
  EXPECT_EQ(footer("Situação"), "falhou: '// :' is not a valid date and time");
  EXPECT_EQ(footer("Linhas gravadas até o último commit"), "2");
  // Rows 3, 4, 5 and 6: four lines undone.
  EXPECT_EQ(footer("Linhas desfeitas"), "4");
}

// The rows a commit stores are written before it, so that nothing that ends the program can
// leave a stored line without its row; when the commit fails, the file ends as if they had
// waited for it.
TEST_F(Audit, RowsAreWrittenBeforeTheirCommitAndTakenBackWhenItFails) {
  // Clearing bytes lets each call write a file of its own within one test.
  const auto run = [this](bool failsItsSecondCommit) {
    bytes.clear();
    auto audit = open();
    audit->record(Line(1, LineFate::Inserted, 1));
    audit->committing();
    // After committing and before committed, the row is already in the bytes.
    EXPECT_EQ(rows(), QStringList{"1;12345678000191;NOME 1;inserida;1;;;"});
    audit->committed();
    audit->record(Line(2, LineFate::NotContributor));
    audit->record(Line(3, LineFate::Refused));
    audit->record(Line(4, LineFate::Inserted, 2));
    audit->committing();
    // All four rows are written before the second commit is confirmed.
    EXPECT_EQ(rows().size(), 4);
    if (!failsItsSecondCommit) audit->committed();
    audit->ended({.outcome = failsItsSecondCommit ? ImportOutcome::Failed : ImportOutcome::Imported,
                  .lines = 4,
                  .linesRead = 4,
                  .linesCommitted = failsItsSecondCommit ? 1 : 4,
                  .imported = 2});
    return rows();
  };
  EXPECT_EQ(run(false), (QStringList{"1;12345678000191;NOME 1;inserida;1;;;",
                                     "2;;;não é linha de contribuinte;;;;",
                                     "3;12345678000193;NOME 3;recusada pelo banco;;;;",
                                     "4;12345678000194;NOME 4;inserida;2;;;"}));
  // Without committed, ending as failed turns rows 2 to 4 into undone rows; the footers below are
  // read from this second file, the last one written.
  EXPECT_EQ(run(true), (QStringList{"1;12345678000191;NOME 1;inserida;1;;;",
                                    "2;;;desfeita;;;não é linha de contribuinte;",
                                    "3;12345678000193;NOME 3;desfeita;;;recusada pelo banco;",
                                    "4;12345678000194;NOME 4;desfeita;2;;inserida;"}));
  EXPECT_EQ(footer("Recusados pelo banco"), "1");
  EXPECT_EQ(footer("Não são linhas de contribuinte"), "1");
  EXPECT_EQ(footer("Linhas desfeitas"), "3");
  EXPECT_EQ(failures, QStringList());
}

TEST_F(Audit, TellsWhereTheStoredTextsDifferFromTheLinesAndCountsThoseLines) {
  {
    auto audit = open();
    LineRecord cut = Line(1, LineFate::Inserted, 1);
    // The changes are joined with ", " in the last column.
    cut.changes = QStringList{"Nome: cortado em 250 caracteres (tinha 300)", "CNPJ vazio"};
    audit->record(cut);
    audit->record(Line(2, LineFate::Inserted, 2));
    LineRecord kept = Line(3, LineFate::NotOlder, 1);
    kept.changes = QStringList{"CNPJ vazio"};
    audit->record(kept);
    audit->committed();
    audit->ended({.outcome = ImportOutcome::Imported, .lines = 3, .linesRead = 3, .imported = 2});
  }
  EXPECT_EQ(rows(), (QStringList{"1;12345678000191;NOME 1;inserida;1;;;Nome: cortado em 250 "
                                 "caracteres (tinha 300), CNPJ vazio",
                                 "2;12345678000192;NOME 2;inserida;2;;;",
                                 "3;12345678000193;NOME 3;mantida: a data gravada não é mais "
                                 "antiga;1;;;CNPJ vazio"}));
  EXPECT_EQ(footer("Linhas com textos ajustados ao gravar"), "2");
}

// A second stop ends the program in the middle of the run: the audit ends with what it knows,
// the lines since the last commit undone by the server. During a commit, whether the server made
// it is unknown: its rows stay as written before it, and the end says so.
TEST_F(Audit, AbandonedItEndsWithTheLinesSinceTheLastCommitUndone) {
  const auto abandon = [this](bool duringACommit) {
    bytes.clear();
    auto audit = open();
    audit->record(Line(1, LineFate::Inserted, 1));
    audit->committing();
    audit->committed();
    audit->record(Line(2, LineFate::Inserted, 2));
    audit->record(Line(3, LineFate::NotContributor));
    if (duringACommit) audit->committing();
    // abandoned stands in for ended: no result is given, and the audit ends from what it recorded.
    audit->abandoned();
    return rows();
  };
  EXPECT_EQ(abandon(false), (QStringList{"1;12345678000191;NOME 1;inserida;1;;;",
                                         "2;12345678000192;NOME 2;desfeita;2;;inserida;",
                                         "3;;;desfeita;;;não é linha de contribuinte;"}));
  EXPECT_EQ(footer("Situação"), "encerrado a pedido, sem esperar o fim da linha");
  EXPECT_EQ(footer("Término"), "05/03/2024 09:30:00");
  EXPECT_TRUE(lines().contains("Término;05/03/2024 09:30:00")) << "in the head too";
  EXPECT_EQ(footer("Linhas gravadas até o último commit"), "1");
  EXPECT_EQ(footer("Linhas desfeitas"), "2");

  EXPECT_EQ(abandon(true), (QStringList{"1;12345678000191;NOME 1;inserida;1;;;",
                                        "2;12345678000192;NOME 2;inserida;2;;;",
                                        "3;;;não é linha de contribuinte;;;;"}));
  EXPECT_EQ(footer("Situação"),
            "encerrado a pedido, sem esperar o fim da linha, durante o commit das linhas até a 3, "
            "que o servidor pode ter feito ou desfeito");
  EXPECT_EQ(footer("Linhas gravadas até o último commit"), "1");
  EXPECT_EQ(footer("Linhas desfeitas"), "0");
  EXPECT_EQ(failures, QStringList());
}

TEST_F(Audit, ADryRunKeepsEveryOutcomeAndSaysNothingWasStored) {
  {
    auto audit = open(Head(true));
    audit->record(Line(1, LineFate::Inserted, 1));
    audit->ended({.outcome = ImportOutcome::Imported, .lines = 1, .linesRead = 1, .imported = 1});
  }
  // The title line of a dry run ends with the note that nothing was stored, yet the line's outcome
  // is kept as inserida.
  EXPECT_TRUE(lines()[0].endsWith("(nada foi gravado)"));
  EXPECT_EQ(rows(), QStringList{"1;12345678000191;NOME 1;inserida;1;;;"});
  EXPECT_EQ(footer("Situação"), "simulação concluída: nada foi gravado");
}

TEST(AuditFolder, IsMadeWhenMissingAndEveryRunGetsAFileOfItsOwn) {
  QTemporaryDir dir;
  const QString logs = dir.path() + "/logs";
  QString error;
  // createIn makes the missing logs folder; both calls share kStart, so the second name gets "-2"
  // to keep the first file apart.
  auto first = AuditFile::createIn(logs, Head(), {}, &error);
  auto second = AuditFile::createIn(logs, Head(), {}, &error);
  ASSERT_TRUE(first && second) << error.toStdString();
  EXPECT_EQ(first->path(), logs + "/importacao-20240305-090701.csv");
  EXPECT_EQ(second->path(), logs + "/importacao-20240305-090701-2.csv");
}

#ifdef __linux__
// A disk with no room left: the failure is told once, in the system's words.
TEST(AuditOnAFullDisk, IsToldOnceWithTheSystemsReason) {
  QStringList failures;
  QString error;
  // /dev/full opens, but every write to it fails with ENOSPC.
  const std::unique_ptr<AuditFile> audit = AuditFile::createAt(
      "/dev/full", Head(), [&](const QString& reason) { failures << reason; }, &error);
  ASSERT_NE(audit, nullptr) << error.toStdString();
  audit->record(Line(1, LineFate::Inserted, 1));
  audit->committing();
  audit->committed();
  audit->ended(ImportResult{});
  // Several writes fail across record, commit and end, yet the failure is told only once.
  ASSERT_EQ(failures.size(), 1) << failures.join(" | ").toStdString();
  EXPECT_EQ(failures[0], QString::fromLocal8Bit(std::strerror(ENOSPC)));
}
#endif

TEST(AuditFolder, ThatCannotBeMadeIsToldAndNothingIsOpened) {
  QTemporaryDir dir;
  QFile blocker(dir.path() + "/logs");
  // A plain file where the folder would go keeps createIn from making it; it returns null and the
  // error names the path.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
  QString error;
  EXPECT_EQ(AuditFile::createIn(dir.path() + "/logs", Head(), {}, &error), nullptr);
  EXPECT_TRUE(error.contains("logs")) << error.toStdString();
}

}  // namespace
