// The real command-line program against the private server: its exit statuses, its audit file,
// the dry run, a failed run and a stop, each way of importing alike.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <memory>
#include <tuple>

#include "CampaignLines.h"
#include "CommandLineRun.h"
#include "DelimitedLines.h"
#include "NumberedCandidates.h"
#include "OtherWriter.h"
#include "QtPrinters.h"
#include "TakenCodes.h"
#include "TestServer.h"
#include "common/Win1252.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace tavrel::test {
namespace {

// What the run has written to its standard error by the time it writes text, or ends, or goes
// a minute without a word.
QByteArray ReadErrorUntil(QProcess& process, const QByteArray& text) {
  process.setReadChannel(QProcess::StandardError);
  QByteArray told;
  while (!told.contains(text) && process.waitForReadyRead(60'000))
    told += process.readAllStandardError();
  return told;
}

class CommandLine : public ::testing::Test {
 protected:
  InstalledCommand command;
  CampaignFiles files;
};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
  const CommandResult help = command.run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("Situação de saída")) << help.out.toStdString();
  EXPECT_EQ(help.err, "");
  const CommandResult version = command.run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith("tavrel-import ")) << version.out.toStdString();
}

TEST_F(CommandLine, UsageAndInputErrorsEndWithStatusTwoAndTouchNothing) {
  const QString good = files.write("bons.txt", NumberedCandidates(1, 3));
  const QString blocker = files.write("bloqueio", "not a folder");
  const struct {
    QStringList arguments;
    const char* says;
  } cases[] = {
      {{"--login=ana", good + ".nada"}, "arquivo não encontrado"},
      {{good}, "falta o login"},
      {{"--login=ana", "--layout=xls", good}, "leiaute desconhecido"},
      {{"--login=ana", "--year=19", good}, "exercício inválido"},
      {{"--login=ana", "--log=" + blocker + "/auditoria.csv", good},
       "o arquivo de auditoria não pode ser gravado"},
      {{"--login=ana", "--log=" + good, good}, "não pode ser o próprio arquivo a importar"},
      {{"--login=ana", "--log=" + QFileInfo(good).absolutePath() + "/./bons.txt", good},
       "não pode ser o próprio arquivo a importar"},
  };
  for (const auto& c : cases) {
    const CommandResult result = command.run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says))) << result.err.toStdString();
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(command.rowCount(), 0);
  EXPECT_EQ(LogsFolder(command), QStringList());
  QFile campaign(good);
  ASSERT_TRUE(campaign.open(QIODevice::ReadOnly));
  EXPECT_EQ(campaign.readAll(), NumberedCandidates(1, 3));
}

TEST_F(CommandLine, ADatabaseThatCannotBeReachedEndsWithStatusThree) {
  command.install.writeVoqIni(1);  // nothing listens there
  const CommandResult result =
      command.run({"--login=ana", files.write("bons.txt", NumberedCandidates(1, 3))});
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(result.err.contains("não foi possível conectar ao banco de dados"))
      << result.err.toStdString();
  EXPECT_EQ(LogsFolder(command), QStringList());
  // voq.ini names the database: when it cannot, the message says which file to mend.
  EXPECT_FALSE(result.err.contains("voq.ini")) << result.err.toStdString();
  const QString voqIni = command.install.folder() + "/voq.ini";
  // The file named as the program found it, in its installation's folder.
  const QString named =
      QFileInfo(command.install.folder()).fileName() + QDir::separator() + "voq.ini";
  const struct {
    const char* name;
    std::function<void()> mend;
    QString says;
  } cases[] = {
      {"missing", [&] { ASSERT_TRUE(QFile::remove(voqIni)); }, named + " não existe"},
      {"without the database's folder",
       [&] { WriteFile(voqIni, "[VOQ]\r\nServidor=127.0.0.1\r\n"); },
       named + " não diz onde está o banco de dados (Caminho_Base_Dados na seção [VOQ])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.mend();
    const CommandResult told =
        command.run({"--login=ana", files.write("bons.txt", NumberedCandidates(1, 3))});
    EXPECT_EQ(told.status, 3);
    EXPECT_TRUE(told.err.contains("o arquivo de configuração ")) << told.err.toStdString();
    EXPECT_TRUE(told.err.contains(c.says)) << told.err.toStdString();
  }
}

TEST(CommandLineInstallation, ImportsIntoADatabaseUnderAnAccentedFolderWithABlank) {
  // voq.ini as the suite writes it, in Windows-1252, and as an editor may save it, in UTF-8.
  for (const bool suitesEncoding : {true, false}) {
    SCOPED_TRACE(suitesEncoding ? "voq.ini in Windows-1252" : "voq.ini in UTF-8");
    InstalledCommand command("SYSDBA", QString::fromUtf8("Instalação VOQ"));
    if (suitesEncoding) {
      QFile voqIni(command.install.folder() + "/voq.ini");
      ASSERT_TRUE(voqIni.open(QIODevice::ReadOnly));
      const QByteArray settings = win1252::encode(QString::fromUtf8(voqIni.readAll()));
      voqIni.close();
      ASSERT_TRUE(voqIni.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(voqIni.write(settings), settings.size());
    }
    CampaignFiles files;
    const CommandResult result =
        command.run({"--login=ana", files.write("bons.txt", NumberedCandidates(1, 3))});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(command.rowCount(), 3);
  }
}

// The same behaviour from both ways of importing: line by line, and in blocks.
class EachWay : public CommandLine, public ::testing::WithParamInterface<const char*> {
 protected:
  CommandResult import(QStringList arguments) { return command.run(withWay(arguments)); }
  std::unique_ptr<QProcess> start(QStringList arguments) {
    return command.start(withWay(arguments));
  }

 private:
  QStringList withWay(QStringList arguments) const {
    if (*GetParam()) arguments.prepend(GetParam());
    return arguments;
  }
};

INSTANTIATE_TEST_SUITE_P(Ways, EachWay, ::testing::Values("", "--bulk"),
                         [](const auto& info) { return *info.param ? "Bulk" : "LineByLine"; });

TEST_P(EachWay, ImportsAndItsAuditFileTellsWhatTheTableHolds) {
  const QString path =
      files.write("cinco.txt", "1CABECALHO\n" + NumberedCandidates(1, 5) + NumberedCandidates({2}));
  const CommandResult result = import({"--login=ana", "--year=2019", path});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("CNPJ dos Candidatos/Partidos Importado!"));
  EXPECT_TRUE(result.err.contains("(5 Importados e 0 Alterados) de 7 linhas; 1 mantidas"))
      << result.err.toStdString();

  // Written into the logs folder beside the program, as nothing else was asked.
  const QStringList audits = LogsFolder(command);
  ASSERT_EQ(audits.size(), 1);
  EXPECT_EQ(AuditFooter(audits[0], "Login"), "ana");
  EXPECT_EQ(AuditFooter(audits[0], "Exercício"), "2019");
  EXPECT_EQ(AuditFooter(audits[0], "Modo"), *GetParam() ? "em bloco" : "linha a linha");
  EXPECT_EQ(AuditFooter(audits[0], "Importados"), "5");
  EXPECT_EQ(AuditFooter(audits[0], "Alterados"), "0");
  const QList<QStringList> rows = AuditRows(audits[0]);
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[0].mid(0, 4), (QStringList{"1", "", "", "não é linha de contribuinte"}));
  // Every inserted line's code is the row the table holds for its CNPJ.
  QStringList inserted;
  for (const QStringList& row : rows.mid(1, 5)) {
    EXPECT_EQ(row[3], "inserida");
    inserted << row[4] << row[1];
  }
  EXPECT_EQ(inserted, command.rows("COD_CAM, CNPJ_CAM"));
  EXPECT_EQ(rows[6].mid(0, 5), (QStringList{"7", NumberedCnpj(2), NumberedName(2),
                                            "mantida: a data gravada não é mais antiga", "2"}));
  EXPECT_EQ(command.rows("DISTINCT LOGIN_INC_CAM"), QStringList{"ana"});
}

// Texts the table keeps otherwise than the file has them: the audit shows them as kept and says
// how they changed, and the table holds what the audit says.
TEST_P(EachWay, TheAuditShowsTheTextsAsStoredAndWhatStoringChanged) {
  struct Case {
    QString name;
    QByteArray bytes;
    QStringList changes;  // of each line
  };
  const auto candidate = [](int n, const QString& name) {
    return FixedColumnLine("02", NumberedCnpj(n), CandidateNameField("2019", name), "4090",
                           "8411600", "260920181430") +
           "\n";
  };
  const std::vector<Case> cases = {
      {"textos.txt",
       candidate(1, QString::fromUtf8("ŁÓDŹ 中")) +
           candidate(2, QString("ANA") + QChar(0) + "MARIA"),
       {"Nome: 3 caracteres sem equivalente no Windows-1252 gravados como ?",
        "Nome: cortado no caractere nulo, após 3 caracteres"}},
      {"textos.csv",
       CsvFile({PartyCsvLine("sem numero", "SEM CNPJ", "26/09/2018 14:30"),
                PartyCsvLine(NumberedCnpj(3), QString(300, u'N'), "26/09/2018 14:30")}),
       {"CNPJ vazio", "Nome: cortado em 250 caracteres (tinha 300)"}}};
  const QString login = QString(40, u'l');
  for (const Case& c : cases) {
    const QString audit = files.write("auditoria-" + c.name, "");
    const CommandResult result =
        import({"--login=" + login, "--year=2019", "--log=" + audit, files.write(c.name, c.bytes)});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QList<QStringList> rows = AuditRows(audit);
    ASSERT_EQ(rows.size(), 2) << c.name.toStdString();
    QStringList changes, kept, codes;
    for (const QStringList& row : rows) {
      EXPECT_EQ(row[3], "inserida");
      changes << row.value(7);
      kept << row[4] << row[1] << row[2];
      codes << row[4];
    }
    EXPECT_EQ(changes, c.changes) << c.name.toStdString();
    EXPECT_EQ(AuditFooter(audit, "Linhas com textos ajustados ao gravar"), "2");
    EXPECT_EQ(command.rows("COD_CAM, CNPJ_CAM, NOME_CAM", "COD_CAM IN (" + codes.join(", ") + ")"),
              kept)
        << c.name.toStdString();
    EXPECT_EQ(AuditFooter(audit, "Login"), QString(30, u'l'));
  }
  EXPECT_EQ(command.rows("DISTINCT LOGIN_INC_CAM"), QStringList{QString(30, u'l')});
}

TEST_P(EachWay, AFailedRunKeepsItsCommitsSaysHowManyAndMarksTheRestUndone) {
  // Line 1500 is cut before its date: storing it fails the run.
  const QString path =
      files.write("falha.txt", NumberedCandidates(1, 1499) + NumberedCandidate(1500).left(180) +
                                   "\n" + NumberedCandidates(1501, 1000));
  const QString audit = files.write("auditoria.csv", "");
  const CommandResult result = import({"--login=ana", "--year=2019", "--log=" + audit, path});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(
      result.err.contains("linha 1500: Erro ao importar os CNPJ dos Candidatos/Partidos "
                          "Importado!\nErro: '// :' is not a valid date and time (linha 1500, "
                          "coluna Data do CNPJ: esperada uma data"))
      << result.err.toStdString();
  EXPECT_TRUE(
      result.err.contains("A importação falhou e foi desfeita até o último commit: "
                          "ficaram gravadas as 1000 primeiras linhas lidas (1000 "
                          "Importados e 0 Alterados)."))
      << result.err.toStdString();
  EXPECT_EQ(command.rowCount(), 1000);

  const QList<QStringList> rows = AuditRows(audit);
  ASSERT_EQ(rows.size(), 1500);
  EXPECT_EQ(rows[999].mid(0, 5),
            (QStringList{"1000", NumberedCnpj(1000), NumberedName(1000), "inserida", "1000"}));
  EXPECT_EQ(rows[1000][3], "desfeita");
  EXPECT_EQ(rows[1000][6], "inserida");
  EXPECT_EQ(rows[1499][0], "1500");
  EXPECT_EQ(rows[1499][3], "desfeita");
  EXPECT_TRUE(rows[1499][6].startsWith(
      "erro que parou a importação: '// :' is not a valid date and time (linha 1500, coluna "))
      << rows[1499][6].toStdString();
  EXPECT_EQ(AuditFooter(audit, "Linhas desfeitas"), "500");
  EXPECT_TRUE(AuditFooter(audit, "Situação")
                  .startsWith("falhou: '// :' is not a valid date and time (linha 1500, "));
}

// Another writer stores a row under the code the run has just read for line 2, before the
// line's insert: the line is written again under the next free code, counted once, and the audit
// tells no refusal.
TEST_P(EachWay, ALineWhoseCodeWasTakenMeanwhileIsStoredUnderTheNextFreeOne) {
  TakeTheCodeOfInserts(command.install.database, NumberedCnpj(2), 2);
  const QString audit = files.write("auditoria.csv", "");
  const CommandResult result = import({"--login=ana", "--year=2019", "--log=" + audit,
                                       files.write("tres.txt", NumberedCandidates(1, 3))});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(
      result.err.contains("(3 Importados e 0 Alterados) de 3 linhas; 0 mantidas, 0 "
                          "recusadas pelo banco."))
      << result.err.toStdString();
  EXPECT_EQ(InsertsSeen(command.install.database), 3);
  EXPECT_EQ(command.rows("COD_CAM, CNPJ_CAM"),
            (QStringList{"1", NumberedCnpj(1), "2", NumberedCnpj(2), "3", NumberedCnpj(3)}));
  const QList<QStringList> rows = AuditRows(audit);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].mid(0, 5),
            (QStringList{"2", NumberedCnpj(2), NumberedName(2), "inserida", "2"}));
  EXPECT_EQ(AuditFooter(audit, "Recusados pelo banco"), "0");
}

// A line the database refuses for its values leaves its code free, and the next new line takes
// it: a later line rewriting that row rewrites it, never the refused line's change.
TEST_P(EachWay, ALineRefusedForItsValuesNeverTakesTheRewriteOfTheRowUnderItsCode) {
  TestServer::isql(command.install.database,
                   QString("ALTER TABLE GR_CONTRIB_CAMPANHA ADD CONSTRAINT CK_NOT_THE_FIRST "
                           "CHECK (CNPJ_CAM <> '%1');\nCOMMIT;\n")
                       .arg(NumberedCnpj(1)));
  const QByteArray later =
      FixedColumnLine("02", NumberedCnpj(2), CandidateNameField("2019", "DEPOIS"), "4090",
                      "8411600", "270920181430");
  const QString audit = files.write("auditoria.csv", "");
  const CommandResult result =
      import({"--login=ana", "--year=2019", "--log=" + audit,
              files.write("tres.txt", NumberedCandidates(1, 2) + later + "\n")});
  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(
      result.err.contains("(1 Importados e 1 Alterados) de 3 linhas; 0 mantidas, 1 "
                          "recusadas pelo banco."))
      << result.err.toStdString();
  EXPECT_EQ(command.rows("COD_CAM, CNPJ_CAM, NOME_CAM, DATACNPJ_CAM"),
            (QStringList{"1", NumberedCnpj(2), "DEPOIS", "2018-09-27 14:30:00.0000"}));
  const QList<QStringList> rows = AuditRows(audit);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0][3], "recusada pelo banco");
  EXPECT_EQ(rows[1].mid(3, 2), (QStringList{"inserida", "1"}));
  EXPECT_EQ(rows[2].mid(3, 2), (QStringList{"reescrita", "1"}));
}

// Another workstation has written to the table and not yet committed: the run says it waits
// for its turn, and stores its lines after the other's row once it is committed.
TEST_P(EachWay, WaitsForAnotherWritersCommitAndSaysSo) {
  OtherWriter other(command.install.database);
  other.insert(500);
  const auto process = start({"--login=ana", "--year=2019", "--log=none",
                              files.write("tres.txt", NumberedCandidates(1, 3))});
  // Committed only once the run has said it waits, however long it took to get there.
  const QByteArray told = ReadErrorUntil(*process, "Aguardando a vez");
  other.commit();
  const CommandResult result = FinishCommand(*process);

  ASSERT_EQ(result.status, 0) << result.err.toStdString();
  EXPECT_TRUE(
      told.contains("Aguardando a vez: outro programa grava na tabela GR_CONTRIB_CAMPANHA."))
      << told.toStdString();
  EXPECT_EQ(command.rows("COD_CAM"), (QStringList{"500", "501", "502", "503"}));
}

TEST_P(EachWay, GivesUpWhenEveryCodeALineIsGivenIsTaken) {
  TakeTheCodeOfInserts(command.install.database, NumberedCnpj(2), 1000);
  const CommandResult result = import({"--login=ana", "--year=2019", "--log=none",
                                       files.write("tres.txt", NumberedCandidates(1, 3))});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err.contains(
      QString::fromUtf8("linha 2: Erro ao importar os CNPJ dos Candidatos/Partidos Importado!\n"
                        "Erro: Não foi possível gravar o CNPJ %1: em 10 tentativas, o código livre "
                        "lido (o último, 2) já estava em uso quando a linha foi gravada.")
          .arg(NumberedCnpj(2))))
      << result.err.toStdString();
  // Ten tries, after the block that held the line, in bulk.
  EXPECT_EQ(InsertsSeen(command.install.database), *GetParam() ? 11 : 10);
  EXPECT_EQ(command.rowCount(), 0);
}

TEST_P(EachWay, ADryRunForetellsTheRunAndLeavesTheTableAsItWas) {
  TestServer::isql(
      command.install.database,
      QString("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
              "DATACNPJ_CAM) VALUES (1, '%1', 'ANTIGO', 2019, '2017-01-01 10:00');\n"
              "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
              "DATACNPJ_CAM) VALUES (2, '%2', 'NOVO', 2019, '2020-01-01 10:00');\n"
              "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, "
              "DATACNPJ_CAM) VALUES (3, '%3', 'OUTRO ANO', 2015, '2017-01-01 10:00');\n"
              "ALTER TABLE GR_CONTRIB_CAMPANHA ADD CONSTRAINT CK_NOT_THE_FOURTH "
              "CHECK (CNPJ_CAM <> '%4');\nCOMMIT;\n")
          .arg(NumberedCnpj(1), NumberedCnpj(2), NumberedCnpj(3), NumberedCnpj(4)));
  const QString path = files.write("seis.txt", NumberedCandidates(1, 6));
  const QString everything =
      "COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, COD_TOM_CAM, NATJUR_CAM, CNAE_CAM, "
      "DATACNPJ_CAM, LOGIN_INC_CAM, DTA_INC_CAM, LOGIN_ALT_CAM, DTA_ALT_CAM";
  const QStringList before = command.rows(everything);

  const QString foretold = files.write("simulacao.csv", "");
  const CommandResult dry =
      import({"--login=ana", "--year=2019", "--dry-run", "--log=" + foretold, path});
  ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
  EXPECT_TRUE(
      dry.err.contains("Simulação: seriam 2 inseridas, 1 reescritas, 2 mantidas e 1 "
                       "recusadas pelo banco, de 6 linhas; nada foi gravado."))
      << dry.err.toStdString();
  EXPECT_TRUE(dry.err.contains("CK_NOT_THE_FOURTH")) << "the database's refusal is told";
  // It closes saying so, never as an import.
  EXPECT_TRUE(dry.err.contains("Simulação concluída: nada foi gravado.")) << dry.err.toStdString();
  EXPECT_FALSE(dry.err.contains("Importado!")) << dry.err.toStdString();
  EXPECT_EQ(command.rows(everything), before);

  const QString done = files.write("real.csv", "");
  const CommandResult real = import({"--login=ana", "--year=2019", "--log=" + done, path});
  ASSERT_EQ(real.status, 0) << real.err.toStdString();
  EXPECT_NE(command.rows(everything), before);
  const QList<QStringList> outcomes = AuditRows(done);
  EXPECT_EQ(AuditRows(foretold), outcomes);
  QStringList fates;
  for (const QStringList& row : outcomes) fates << row[3];
  EXPECT_EQ(fates, (QStringList{"reescrita", "mantida: a data gravada não é mais antiga",
                                "mantida: o CNPJ está gravado em outro exercício",
                                "recusada pelo banco", "inserida", "inserida"}));
}

// A file that cannot have been meant to be imported as the program reads it ends with status 4
// and the likely cause, never as a success; refused with nothing written (not even an audit)
// when its first bytes show it. What was stored and the audit agree.
TEST_P(EachWay, AFileNotMeantToBeReadSoEndsWithStatusFourAndTheLikelyCause) {
  const QByteArray fixed = NumberedCandidates(1, 5);
  const QString text = QString::fromUtf8(fixed);
  QByteArray crOnly = fixed;
  crOnly.replace('\n', '\r');
  const QStringList csvLines{QString("CANDIDATO;%1;ABCDEFGH2019 %2;4090;8411600;26/09/2018 14:30")
                                 .arg(NumberedCnpj(1), NumberedName(1)),
                             QString("CANDIDATO;%1;ABCDEFGH2019 %2;4090;8411600;26/09/2018 14:30")
                                 .arg(NumberedCnpj(2), NumberedName(2))};
  const struct {
    const char* name;
    QString fileName;
    QByteArray content;
    const char* says;
    int stored;  // rows; with an audit of as many lines as were read
    qint64 linesRead;
  } cases[] = {
      {"UTF-16", "utf16.txt",
       QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
       "o arquivo não foi importado: o arquivo está gravado em UTF-16 (começa com a marca FF FE)",
       0, -1},
      {"UTF-32", "utf32.txt", QByteArray("\xFF\xFE\x00\x00", 4) + QByteArray(40, 'x'),
       "o arquivo está gravado em UTF-32 (começa com a marca FF FE 00 00)", 0, -1},
      {"CR-only line ends", "cr.txt", crOnly, "as linhas do arquivo terminam só com CR", 0, -1},
      {"a fixed-column file named .csv", "colunas.csv", fixed,
       "o arquivo tem o leiaute de colunas fixas, mas o nome termina em .csv", 0, 5},
      {"a delimited file named .txt", "separado.txt", (csvLines.join("\r\n") + "\r\n").toLatin1(),
       "o arquivo tem o leiaute separado por ';', mas o nome não termina em .csv", 0, 2},
      {"no line of either layout", "nada.txt", "1CABECALHO\n9RODAPE\n",
       "nenhuma linha do arquivo é de candidato ou partido no leiaute de colunas fixas", 0, 2},
      // Line 3 ends in CR alone: line 4 is read as the end of line 3, past the columns read.
      {"one CR alone inside", "um_cr.txt",
       NumberedCandidates(1, 2) + NumberedCandidate(3) + "\r" + NumberedCandidates(4, 2),
       "foram lidas 4 das 5 linhas contadas: o arquivo tem quebras de linha só com CR", 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString audit = files.write(QString(c.fileName).replace('.', '_') + ".audit.csv", "");
    QFile::remove(audit);
    const int before = command.rowCount();
    const CommandResult result = import(
        {"--login=ana", "--year=2019", "--log=" + audit, files.write(c.fileName, c.content)});
    EXPECT_EQ(result.status, 4) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
    EXPECT_EQ(command.rowCount() - before, c.stored);
    if (c.linesRead < 0) {
      EXPECT_TRUE(result.err.contains("nada foi gravado")) << result.err.toStdString();
      EXPECT_FALSE(result.err.contains("Importado!")) << result.err.toStdString();
      EXPECT_FALSE(QFile::exists(audit));
    } else {
      // The closing message goes on to the cause.
      EXPECT_TRUE(result.err.contains("Importado!\n\nAtenção: " + QString(c.says)))
          << result.err.toStdString();
      EXPECT_EQ(AuditRows(audit).size(), c.linesRead);
      EXPECT_EQ(AuditFooter(audit, "Importados"), QString::number(c.stored));
    }
  }
  // Quiet, the cause is still told.
  const CommandResult quiet = import(
      {"--login=ana", "--year=2019", "--quiet", "--log=none", files.write("quieto.csv", fixed)});
  EXPECT_EQ(quiet.status, 4);
  EXPECT_TRUE(quiet.err.contains("tavrel-import: o arquivo tem o leiaute de colunas fixas"))
      << quiet.err.toStdString();
}

// "--log -" writes the same file to the standard output, its lines ended once by CR LF.
TEST_P(EachWay, AnAuditOnStandardOutputHasTheRowsOfAnAuditFile) {
  const QString path = files.write("cinco.txt", NumberedCandidates(1, 5));
  const QString audit = files.write("auditoria.csv", "");
  const CommandResult toFile =
      import({"--login=ana", "--year=2019", "--dry-run", "--log=" + audit, path});
  const CommandResult toOutput =
      import({"--login=ana", "--year=2019", "--dry-run", "--log", "-", path});
  ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
  ASSERT_EQ(toOutput.status, 0) << toOutput.err.toStdString();
  EXPECT_FALSE(toOutput.out.contains("\r\r")) << toOutput.out.toStdString();
  EXPECT_TRUE(toOutput.out.endsWith("\r\n"));
  const QString written = files.write("saida.csv", toOutput.out.toUtf8());
  ASSERT_EQ(AuditRows(written).size(), 5);
  EXPECT_EQ(AuditRows(written), AuditRows(audit));
  EXPECT_EQ(AuditFooter(written, "Linhas lidas"), "5");
}

// What a signal leaves, each way: the commits made before it, and the rest rolled back.
// POSIX signals.
#ifndef _WIN32
class Stop : public CommandLine, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 protected:
  int stopSignal() const { return std::get<0>(GetParam()); }
  std::unique_ptr<QProcess> start(QStringList arguments) {
    if (std::get<1>(GetParam())) arguments.prepend("--bulk");
    return command.start(arguments);
  }
  // The import of that many candidates into audit, once its first commit is in the table; null
  // when none came.
  std::unique_ptr<QProcess> startedPastACommit(int lines, const QString& audit) {
    const QString path = files.write("muitas.txt", NumberedCandidates(1, lines));
    auto process = start({"--login=ana", "--year=2019", "--log=" + audit, path});
    for (int waited = 0; command.rowCount() == 0; waited += 20) {
      if (waited >= 60'000 || process->state() != QProcess::Running) {
        ADD_FAILURE() << "no commit in a minute";
        return nullptr;
      }
      QThread::msleep(20);
    }
    return process;
  }
};

INSTANTIATE_TEST_SUITE_P(Signals, Stop,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == SIGINT ? "Int" : "Term") +
                                  (std::get<1>(info.param) ? "Bulk" : "LineByLine");
                         });

TEST_P(Stop, RollsBackToTheLastCommitAndSaysWhatStayed) {
  // An audit far more than a pipe holds.
  constexpr int kLines = 10000;
  const QString path = files.write("muitas.txt", NumberedCandidates(1, kLines));
  // The audit goes to the standard output, the rows of a commit's lines once it is made: stopped
  // once the first commit's rows are read, the run is held by what is left unread, mid-file.
  const auto process = start({"--login=ana", "--year=2019", "--log=-", path});
  CommandOutputs read;
  ASSERT_TRUE(ReadUntil(*process, QProcess::StandardOutput, read, [](const CommandOutputs& r) {
    return HasLine(r.out, "1000;");
  })) << read.err.toStdString();
  ::kill(static_cast<pid_t>(process->processId()), stopSignal());
  const CommandResult result = FinishCommand(*process);
  const QString audit = files.write("auditoria.csv", read.out + result.out.toUtf8());

  EXPECT_EQ(result.status, 130) << result.err.toStdString();
  const QRegularExpressionMatch kept =
      QRegularExpression(
          "Importação interrompida e desfeita até o último commit: ficaram "
          "gravadas as (\\d+) primeiras linhas lidas \\((\\d+) Importados")
          .match(result.err);
  ASSERT_TRUE(kept.hasMatch()) << result.err.toStdString();
  const int stayed = kept.captured(1).toInt();
  EXPECT_EQ(kept.captured(2).toInt(), stayed);
  EXPECT_GE(stayed, 1000);
  EXPECT_LT(stayed, kLines);
  EXPECT_EQ(stayed % 1000, 0);
  EXPECT_EQ(command.rowCount(), stayed);
  // The bulk way may have read nothing past its last commit when the stop came.
  const QList<QStringList> rows = AuditRows(audit);
  ASSERT_GE(rows.size(), stayed);
  EXPECT_EQ(rows[stayed - 1][3], "inserida");
  for (qsizetype i = stayed; i < rows.size(); ++i) ASSERT_EQ(rows[i][3], "desfeita") << i + 1;
  EXPECT_EQ(AuditFooter(audit, "Linhas desfeitas"), QString::number(rows.size() - stayed));
  EXPECT_EQ(AuditFooter(audit, "Linhas lidas"), QString::number(rows.size()));
  EXPECT_EQ(rows.back()[0], QString::number(rows.size()));
  EXPECT_EQ(AuditFooter(audit, "Situação"), "interrompido");
}

// A stop followed at once by the end of the program (a second Ctrl+C, a kill), after a commit:
// every stored line has its row in the audit file, under its code; rows beyond the stored ones
// are those of the commit in progress, at most a commit's worth.
TEST_P(Stop, EndedOutrightAfterACommitLeavesNoStoredLineWithoutItsRow) {
  const QString audit = files.write("auditoria.csv", "");
  const auto process = startedPastACommit(10000, audit);
  ASSERT_NE(process, nullptr);
  ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), stopSignal()), 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), SIGKILL), 0);
  ASSERT_TRUE(process->waitForFinished(60'000));

  QStringList written;  // code and CNPJ of each row the audit calls inserted
  const QList<QStringList> rows = AuditRows(audit);
  for (const QStringList& row : rows)
    if (row.value(3) == "inserida") written << row[4] << row[1];
  const QStringList stored = command.rows("COD_CAM, CNPJ_CAM");
  ASSERT_FALSE(stored.isEmpty());
  // The stored rows are the audit's first, in order.
  EXPECT_EQ(written.mid(0, stored.size()), stored);
  EXPECT_LE(written.size() - stored.size(), 2 * 1000);
}

// Two stops at once, mid-run after a commit, ends the program either way a user may meet: at
// once, after the audit's end and one line that says what stayed, or, when the run heard the
// first one in time, at the end of the line in work. Either way what it says stayed is what the
// table holds, and the audit has a row for every stored line.
TEST_P(Stop, TwoStopsAtOnceSayWhatStayed) {
  const QString audit = files.write("auditoria.csv", "");
  // Enough that no run ends before its first commit is seen.
  const auto process = startedPastACommit(60000, audit);
  ASSERT_NE(process, nullptr);
  // Held still, so that both reach it together: two of one kind would be taken as one.
  const auto pid = static_cast<pid_t>(process->processId());
  const int other = stopSignal() == SIGINT ? SIGTERM : SIGINT;
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_EQ(::kill(pid, stopSignal()), 0);
  ASSERT_EQ(::kill(pid, other), 0);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  const CommandResult result = FinishCommand(*process);

  EXPECT_EQ(result.status, 130) << result.err.toStdString();
  const QString kept =
      "ficaram gravadas as (\\d+) primeiras linhas lidas \\((\\d+) Importados e 0 Alterados\\)";
  const QRegularExpressionMatch atOnce =
      QRegularExpression(
          "\\ntavrel-import: encerrado a pedido, sem esperar o fim da linha: " + kept +
          "(, ou as (\\d+) primeiras linhas lidas \\(\\d+ Importados e 0 Alterados\\) "
          "se o commit em andamento terminou)?; o servidor desfaz o resto.\\n$")
          .match(result.err);
  const QRegularExpressionMatch inTime =
      QRegularExpression("Importação interrompida e desfeita até o último commit: " + kept)
          .match(result.err);
  ASSERT_TRUE(atOnce.hasMatch() || inTime.hasMatch()) << result.err.toStdString();
  const QRegularExpressionMatch& told = atOnce.hasMatch() ? atOnce : inTime;
  const int committed = told.captured(1).toInt();
  EXPECT_EQ(told.captured(2).toInt(), committed);
  const bool duringACommit = atOnce.hasMatch() && !atOnce.captured(3).isEmpty();
  const int stored = command.rowCount();
  if (duringACommit)
    EXPECT_TRUE(stored == committed || stored == atOnce.captured(4).toInt()) << stored;
  else
    EXPECT_EQ(stored, committed);

  const QList<QStringList> rows = AuditRows(audit);
  ASSERT_GE(rows.size(), stored);
  for (int i = 0; i < stored; ++i) ASSERT_EQ(rows[i][3], "inserida") << i + 1;
  if (!duringACommit)
    for (qsizetype i = stored; i < rows.size(); ++i) ASSERT_EQ(rows[i][3], "desfeita") << i + 1;
  const QString situation = AuditFooter(audit, "Situação");
  EXPECT_TRUE(atOnce.hasMatch() ? situation.startsWith("encerrado a pedido, sem esperar o fim")
                                : situation == "interrompido")
      << situation.toStdString();
  EXPECT_EQ(AuditFooter(audit, "Linhas gravadas até o último commit"), QString::number(committed));
}

// Another program holds the table: the run waits for its turn, and a stop ends the wait.
TEST_P(Stop, EndsTheWaitForATurn) {
  OtherWriter other(command.install.database);
  other.insert(500);
  const auto process = start({"--login=ana", "--year=2019", "--log=none",
                              files.write("tres.txt", NumberedCandidates(1, 3))});
  const QByteArray told = ReadErrorUntil(*process, "Aguardando a vez");
  ASSERT_TRUE(told.contains("Aguardando a vez")) << told.toStdString();
  ::kill(static_cast<pid_t>(process->processId()), stopSignal());
  const CommandResult result = FinishCommand(*process);
  other.commit();

  EXPECT_EQ(result.status, 130) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("ficaram gravadas as 0 primeiras linhas lidas"))
      << result.err.toStdString();
  EXPECT_EQ(command.rows("COD_CAM"), QStringList{"500"});
}
#endif

}  // namespace
}  // namespace tavrel::test
