// The write path of the contributor table: statements built from posted changes, the audit
// stamps, texts cut to their columns, refused changes and the transaction an apply runs in.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "Installation.h"
#include "QtPrinters.h"
#include "RecordingDialogs.h"
#include "TestServer.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "data/ContributorFields.h"
#include "data/UDM.h"
#include "data/UpdateStatements.h"

using tavrel::test::Installation;
using tavrel::test::TestServer;

namespace {

// Every column in table order; used for the SELECT lists and to build the expected INSERT column
// list.
const QString kAllColumns = QStringLiteral(
    "COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, COD_TOM_CAM, NATJUR_CAM, CNAE_CAM, "
    "DATACNPJ_CAM, LOGIN_INC_CAM, DTA_INC_CAM, LOGIN_ALT_CAM, DTA_ALT_CAM");

// The box text shown when an insert breaks the primary key; its carriage returns are part of the
// expected text.
const QString kDuplicateKeyText = QString::fromUtf8(
    "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será "
    "cancelada.");
// The box text shown when a rewrite finds no row by its fetched key.
const QString kRowGone = QStringLiteral("Record not found or changed by another user");

// The words, names, marks and punctuation of a statement: where blanks and line breaks fall is
// the statement builder's own business.
QStringList tokens(const QString& sql) {
  // A token is a double-quoted name, a parameter mark, one of ( ) , =, or a run of letters and
  // underscores; blanks and digits are skipped. For example, update "T" set "A" = ? gives six
  // tokens.
  static const QRegularExpression token(QStringLiteral(R"("[^"]*"|\?|[(),=]|[A-Za-z_]+)"));
  QStringList result;
  for (const QRegularExpressionMatch& m : token.globalMatch(sql)) result << m.captured();
  return result;
}

QStringList quotedNames(const QString& names) {
  QStringList result;
  // Splits on a comma and a blank exactly, and quotes each piece: "A, B" becomes "A" and "B" with
  // their quotes.
  for (const QString& name : names.split(QStringLiteral(", "))) result << '"' + name + '"';
  return result;
}

// Puts a "," token between items, as tokens splits a comma list: a, b, c becomes a , b , c.
QStringList joinedWithCommas(const QStringList& items) {
  QStringList result;
  for (const QString& item : items) {
    if (!result.isEmpty()) result << QStringLiteral(",");
    result << item;
  }
  return result;
}

QDateTime when(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(ContributorFields, EachColumnPositionNamesItsField) {
  using namespace contributor;
  // ContributorFields is indexed by the Column enumerators, so each enumerator's position must
  // hold the field of that name, and there must be exactly 13 fields.
  const std::vector<FieldDef> fields = ContributorFields(true);
  const std::pair<Column, const char*> positions[] = {
      {COD_CAM, "COD_CAM"},           {TIPO_CAM, "TIPO_CAM"},
      {CNPJ_CAM, "CNPJ_CAM"},         {NOME_CAM, "NOME_CAM"},
      {ANO_CAM, "ANO_CAM"},           {COD_TOM_CAM, "COD_TOM_CAM"},
      {NATJUR_CAM, "NATJUR_CAM"},     {CNAE_CAM, "CNAE_CAM"},
      {DATACNPJ_CAM, "DATACNPJ_CAM"}, {LOGIN_INC_CAM, "LOGIN_INC_CAM"},
      {DTA_INC_CAM, "DTA_INC_CAM"},   {LOGIN_ALT_CAM, "LOGIN_ALT_CAM"},
      {DTA_ALT_CAM, "DTA_ALT_CAM"},
  };
  ASSERT_EQ(fields.size(), std::size(positions));
  for (const auto& [column, name] : positions) EXPECT_EQ(fields.at(column).name, name) << name;
}

TEST(UpdateStatements, InsertNamesEveryColumnInTableOrderWithOneParameterEach) {
  const QString sql = InsertSql("GR_CONTRIB_CAMPANHA", ContributorFields(true));

  // Thirteen marks, one per column.
  const QStringList marks(13, QStringLiteral("?"));
  // Keywords are lower case and names are quoted; spacing is free because only tokens are
  // compared.
  const QStringList expected = QStringList{"insert", "into", "\"GR_CONTRIB_CAMPANHA\"", "("} +
                               joinedWithCommas(quotedNames(kAllColumns)) +
                               QStringList{")", "values", "("} + joinedWithCommas(marks) +
                               QStringList{")"};
  EXPECT_EQ(tokens(sql), expected);
}

TEST(UpdateStatements, RewriteSetsTheChangedColumnsAndTheStampsKeyedOnTheFetchedCode) {
  const std::vector<FieldDef> fields = ContributorFields(true);
  // Field positions in table order, matching kAllColumns.
  const int cod = 0, nome = 3, cnae = 7, loginAlt = 11, dtaAlt = 12;
  std::vector<FieldValue> fetched(fields.size());
  fetched[cod] = qint32(5);
  fetched[nome] = QByteArray("ANTIGO");
  fetched[cnae] = QByteArray("8411600");
  fetched[loginAlt] = QByteArray("outro");
  fetched[dtaAlt] = when(2017, 1, 1);
  const FieldValue login = QByteArray("operador");
  const FieldValue stamp = when(2019, 3, 15, 10);

  const struct {
    const char* name;
    std::vector<std::pair<int, FieldValue>> changes;  // besides the two stamps
    QStringList setList;
    std::vector<FieldValue> params;
  } cases[] = {
      {"one column",
       {{nome, QByteArray("NOVO")}},
       {"NOME_CAM", "LOGIN_ALT_CAM", "DTA_ALT_CAM"},
       {QByteArray("NOVO"), login, stamp, qint32(5)}},
      {"a column set to null",
       {{cnae, FieldValue{}}},
       {"CNAE_CAM", "LOGIN_ALT_CAM", "DTA_ALT_CAM"},
       {FieldValue{}, login, stamp, qint32(5)}},
      {"nothing but the stamps", {}, {"LOGIN_ALT_CAM", "DTA_ALT_CAM"}, {login, stamp, qint32(5)}},
      {"the key itself, still found by its fetched value",
       {{cod, qint32(9)}, {nome, QByteArray("NOVO")}},
       {"COD_CAM", "NOME_CAM", "LOGIN_ALT_CAM", "DTA_ALT_CAM"},
       {qint32(9), QByteArray("NOVO"), login, stamp, qint32(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FieldValue> posted = fetched;
    for (const auto& [field, value] : c.changes) posted[field] = value;
    // The stamps are posted in every case, so they always differ from the fetched values and
    // always appear in the SET list.
    posted[loginAlt] = login;
    posted[dtaAlt] = stamp;

    // Only columns whose posted value differs from the fetched one are set, plus the stamps. The
    // params follow the SET list and end with the fetched key, so a change of COD_CAM from 5 to 9
    // still finds the row by 5.
    const UpdateStatement statement =
        ModifyStatement("GR_CONTRIB_CAMPANHA", fields, fetched, posted,
                        {"LOGIN_ALT_CAM", "DTA_ALT_CAM"}, "COD_CAM");

    QStringList assignments;
    for (const QString& name : c.setList) assignments << '"' + name + '"' + " = ?";
    QStringList expected{"update", "\"GR_CONTRIB_CAMPANHA\"", "set"};
    expected += tokens(assignments.join(QStringLiteral(", ")));
    expected += QStringList{"where", "\"COD_CAM\"", "=", "?"};
    EXPECT_EQ(tokens(statement.sql), expected);
    EXPECT_EQ(statement.params, c.params);
  }
}

// A data module on a fresh installation, its write path open for 2018, the operator's login
// set, and boxes recorded instead of shown.
class WritePath : public ::testing::Test {
 protected:
  void SetUp() override {
    // A workstation clock far from the server's, so a stamp taken from it would show.
    SetNow(when(2001, 1, 1));
    // The login the audit stamps carry.
    module.VOQ_Usuario = "operador";
    module.OpenCAM("2018");
  }
  // Restores the real clock so later tests see it.
  void TearDown() override { SetNow(std::nullopt); }

  ClientDataSet& cds() { return module.cdsCAM; }

  // Every column of row cod in table order, so positions 0 to 12 follow kAllColumns.
  QStringList stored(int cod) {
    return TestServer::values(
        install.database,
        QString("SELECT %1 FROM GR_CONTRIB_CAMPANHA WHERE COD_CAM = %2").arg(kAllColumns).arg(cod));
  }

  QString serverNow() {
    // The server's local time; CURRENT_TIMESTAMP of Firebird 4 and later carries a time zone,
    // which isql-fb cannot show.
    return TestServer::values(install.database,
                              "SELECT " + TestServer::localTimestamp() + " FROM RDB$DATABASE")
        .value(0);
  }

  // Whether the stored timestamp column of row cod lies between the two server readings.
  bool storedBetween(int cod, const QString& column, const QString& from, const QString& to) {
    // The server compares its own timestamp texts, so the stored stamp is judged against the
    // server's clock, not the workstation's.
    return TestServer::values(install.database,
                              QString("SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA WHERE COD_CAM = %1 "
                                      "AND %2 BETWEEN '%3' AND '%4'")
                                  .arg(cod)
                                  .arg(column, from, to)) == QStringList{"1"};
  }

  // Fills every column except the four audit ones and posts the row into the cache only; the tests
  // show the database gets it only at ApplyCAM.
  void postNew(int cod, const QString& cnpj = "12345678000190") {
    cds().beginInsert();
    cds().setInteger("COD_CAM", cod);
    cds().setText("TIPO_CAM", "CANDIDATO");
    cds().setText("CNPJ_CAM", cnpj);
    cds().setText("NOME_CAM", QString::fromUtf8("JOSÉ DA CONCEIÇÃO"));
    cds().setInteger("ANO_CAM", 2018);
    cds().setNull("COD_TOM_CAM");
    cds().setText("NATJUR_CAM", "4090");
    cds().setText("CNAE_CAM", "8411600");
    cds().setValue("DATACNPJ_CAM", when(2018, 9, 26, 14, 30));
    cds().post();
  }

  // Writes a complete row straight through isql, audit columns included, so a fetched row has
  // known old stamps, such as 'alterador' at 2018-08-07 12:00.
  void storeRow(int cod, int year = 2018) {
    TestServer::isql(install.database,
                     QString("INSERT INTO GR_CONTRIB_CAMPANHA (%1) VALUES (%2, 'PARTIDO', "
                             "'11111111000111', 'PARTIDO ANTIGO', %3, 77, '3220', '9492800', "
                             "'2018-08-05 10:00', 'inclusor', '2018-08-06 11:00', 'alterador', "
                             "'2018-08-07 12:00'); COMMIT;")
                         .arg(kAllColumns)
                         .arg(cod)
                         .arg(year));
  }

  std::vector<RecordingDialogs::Box> erroBoxes(const QString& text, int count) {
    // count identical error boxes, each titled "Erro".
    return std::vector<RecordingDialogs::Box>(count, {dialogs::BoxKind::Error, "Erro", text});
  }

  // Declared before module, so the installation and the dialog recorder exist when the data module
  // is built.
  Installation install;
  RecordingDialogs boxes;
  Tdm module;
};

TEST_F(WritePath, NewRowIsInsertedWithItsValuesTheLoginAndTheServerClock) {
  postNew(1);
  const QString before = serverNow();
  // ApplyCAM returns the number of changes refused; 0 means all were stored.
  EXPECT_EQ(module.ApplyCAM(), 0);
  const QString after = serverNow();

  const QStringList row = stored(1);
  EXPECT_EQ(
      row.mid(0, 10),
      (QStringList{"1", "CANDIDATO", "12345678000190", QString::fromUtf8("JOSÉ DA CONCEIÇÃO"),
                   "2018", "<null>", "4090", "8411600", "2018-09-26 14:30:00.0000", "operador"}));
  // The insert stamp must fall between the two server readings, which a stamp taken from the 2001
  // workstation clock could not.
  EXPECT_TRUE(storedBetween(1, "DTA_INC_CAM", before, after))
      << row.value(10).toStdString() << " not within " << before.toStdString() << " .. "
      << after.toStdString();
  // An insert leaves the rewrite stamps null.
  EXPECT_EQ(row.mid(11), (QStringList{"<null>", "<null>"}));
  EXPECT_TRUE(boxes.boxes.empty());

  // The stamps went into the statement only.
  ASSERT_TRUE(cds().locate("COD_CAM", 1));
  // A stored change is no longer pending.
  EXPECT_EQ(cds().changeCount(), 0);
  for (const char* audit : {"LOGIN_INC_CAM", "DTA_INC_CAM", "LOGIN_ALT_CAM", "DTA_ALT_CAM"})
    EXPECT_TRUE(isNull(cds().value(audit))) << audit;
}

TEST_F(WritePath, RewriteOfOneColumnTouchesOnlyItAndTheRewriteStamps) {
  storeRow(5);
  // Reopened so the cache holds row 5 as stored.
  module.OpenCAM("2018");
  // Another user changes columns of the row after it was fetched; a rewrite that does not name
  // them leaves their new values in place.
  TestServer::isql(install.database,
                   "UPDATE GR_CONTRIB_CAMPANHA SET CNAE_CAM = '7777777', LOGIN_INC_CAM = 'outro', "
                   "COD_TOM_CAM = 88 WHERE COD_CAM = 5; COMMIT;");
  // The row after the other user's change, with the rewrite's own columns to be laid over it.
  const QStringList others = stored(5);

  ASSERT_TRUE(cds().locate("COD_CAM", 5));
  cds().beginEdit();
  cds().setText("NOME_CAM", "PARTIDO NOVO");
  cds().post();
  const QString before = serverNow();
  EXPECT_EQ(module.ApplyCAM(), 0);
  const QString after = serverNow();

  QStringList expected = others;
  // Position 3 is NOME_CAM and 11 is LOGIN_ALT_CAM; DTA_ALT_CAM at 12 is checked against the
  // server clock instead.
  expected[3] = "PARTIDO NOVO";
  expected[11] = "operador";
  EXPECT_EQ(stored(5).mid(0, 12), expected.mid(0, 12));
  EXPECT_TRUE(storedBetween(5, "DTA_ALT_CAM", before, after));
  // The cache keeps the stamps it fetched.
  ASSERT_TRUE(cds().locate("COD_CAM", 5));
  EXPECT_EQ(cds().value("LOGIN_ALT_CAM"), FieldValue(QByteArray("alterador")));
  EXPECT_EQ(cds().value("DTA_ALT_CAM"), FieldValue(when(2018, 8, 7, 12)));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WritePath, TextsAreCutToTheirColumnWidths) {
  // 249 Ns, then Ç, then ten Xs: the cut at 250 keeps the Ç as the last character, which is one
  // byte under Windows-1252.
  const QString longName = QString(249, u'N') + QString::fromUtf8("ÇXXXXXXXXXX");
  // Each text is longer than its column: CNPJ_CAM holds 20, NATJUR_CAM 6, CNAE_CAM 10 and NOME_CAM
  // 250. Each is stored cut to that width, and a text holding a NUL character is cut at the NUL.
  const struct {
    const char* column;
    QString text;
    QString stored;
  } cases[] = {
      {"TIPO_CAM", QString("CANDI") + QChar(0) + "DATO", "CANDI"},
      {"CNPJ_CAM", "1234567890123456789012345", "12345678901234567890"},
      {"NOME_CAM", longName, longName.left(250)},
      {"NATJUR_CAM", "1234567", "123456"},
      {"CNAE_CAM", "12345678901", "1234567890"},
  };
  // 35 characters against login columns that hold 30, so only the Ls are stored.
  module.VOQ_Usuario = QString(30, u'L') + "MNOPQ";

  cds().beginInsert();
  cds().setInteger("COD_CAM", 1);
  for (const auto& c : cases) cds().setText(c.column, c.text);
  cds().post();
  ASSERT_EQ(module.ApplyCAM(), 0);

  for (const auto& c : cases) {
    EXPECT_EQ(TestServer::values(
                  install.database,
                  QString("SELECT %1 FROM GR_CONTRIB_CAMPANHA WHERE COD_CAM = 1").arg(c.column)),
              QStringList{c.stored})
        << c.column;
  }
  EXPECT_EQ(TestServer::values(install.database,
                               "SELECT OCTET_LENGTH(NOME_CAM) FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"250"});

  // The login is cut alike when it stamps a rewrite.
  ASSERT_TRUE(cds().locate("COD_CAM", 1));
  cds().beginEdit();
  cds().setText("NOME_CAM", "OUTRO");
  cds().post();
  ASSERT_EQ(module.ApplyCAM(), 0);
  EXPECT_EQ(TestServer::values(install.database,
                               "SELECT LOGIN_INC_CAM, LOGIN_ALT_CAM FROM GR_CONTRIB_CAMPANHA"),
            (QStringList{QString(30, u'L'), QString(30, u'L')}));
}

TEST_F(WritePath, ApplyWithNothingPendingSendsNothing) {
  // Closed first: an apply with nothing pending must not reconnect.
  module.Conexao.close();

  EXPECT_EQ(module.ApplyCAM(), 0);
  EXPECT_FALSE(module.Conexao.connected());

  // A row begun and never filled is dropped, not sent.
  cds().beginInsert();
  EXPECT_EQ(module.ApplyCAM(), 0);
  EXPECT_FALSE(module.Conexao.connected());
  // The started insert is cancelled back to browsing.
  EXPECT_EQ(cds().state(), DataSetState::Browse);
  EXPECT_EQ(cds().changeCount(), 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WritePath, InsertRefusedForADuplicateKeyIsReportedAtEveryLaterApply) {
  postNew(5, "11111111111111");
  // Another user stores the same code first.
  TestServer::isql(install.database,
                   "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM) VALUES (5, 'ALHEIO'); "
                   "COMMIT;");

  // The refused row stays pending, one box is shown, and the return counts it.
  EXPECT_EQ(module.ApplyCAM(), 1);
  EXPECT_EQ(boxes.boxes, erroBoxes(kDuplicateKeyText, 1));
  EXPECT_EQ(cds().changeCount(), 1);

  // The next row's apply sends it again, beside the new row, which the database takes.
  postNew(6, "22222222222222");
  // Both pending rows are sent: 6 is stored and 5 is refused again, so the return stays 1 and a
  // second box appears.
  EXPECT_EQ(module.ApplyCAM(), 1);
  EXPECT_EQ(boxes.boxes, erroBoxes(kDuplicateKeyText, 2));
  EXPECT_EQ(cds().changeCount(), 1);

  // Only 5 is still pending; it is refused a third time.
  EXPECT_EQ(module.ApplyCAM(), 1);
  EXPECT_EQ(boxes.boxes, erroBoxes(kDuplicateKeyText, 3));
  // The other user's row 5 is left as they stored it.
  EXPECT_EQ(TestServer::values(install.database,
                               "SELECT COD_CAM, CNPJ_CAM FROM GR_CONTRIB_CAMPANHA ORDER BY 1"),
            (QStringList{"5", "ALHEIO", "6", "22222222222222"}));
}

TEST_F(WritePath, RewriteOfARowDeletedElsewhereIsReportedAtEveryLaterApply) {
  storeRow(5);
  module.OpenCAM("2018");
  // Every row is gone before the edit is applied.
  TestServer::isql(install.database, "DELETE FROM GR_CONTRIB_CAMPANHA; COMMIT;");

  ASSERT_TRUE(cds().locate("COD_CAM", 5));
  cds().beginEdit();
  cds().setText("NOME_CAM", "PARTIDO NOVO");
  cds().post();
  // The rewrite finds no row by its fetched key, so it is refused and stays pending.
  EXPECT_EQ(module.ApplyCAM(), 1);
  EXPECT_EQ(boxes.boxes, erroBoxes(kRowGone, 1));

  EXPECT_EQ(module.ApplyCAM(), 1);
  postNew(6);
  // Row 6 is stored while 5 is refused once more, making three boxes in all.
  EXPECT_EQ(module.ApplyCAM(), 1);
  EXPECT_EQ(boxes.boxes, erroBoxes(kRowGone, 3));
  EXPECT_EQ(TestServer::values(install.database, "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"6"});
}

// Without its primary key the table may hold a code twice: a rewrite of it would change both
// rows, so the caller's transaction is rolled back, with what it had written before.
TEST_F(WritePath, RewriteOfACodeHeldByTwoRowsRollsBackTheCallersTransaction) {
  // Dropping the key lets storeRow write code 5 twice.
  TestServer::isql(install.database,
                   "ALTER TABLE GR_CONTRIB_CAMPANHA DROP CONSTRAINT PK_GR_CONTRIB_CAMPANHA; "
                   "COMMIT;");
  storeRow(5);
  storeRow(5);
  module.OpenCAM("2018");
  module.Conexao.startTransaction();
  postNew(6);
  // Row 6 is applied inside the caller's transaction and is not yet committed.
  ASSERT_EQ(module.ApplyCAM(), 0);

  ASSERT_TRUE(cds().locate("COD_CAM", 5));
  cds().beginEdit();
  cds().setText("NOME_CAM", "PARTIDO NOVO");
  cds().post();
  // The rewrite keyed on code 5 would change both rows, so it is refused.
  EXPECT_EQ(module.ApplyCAM(), 1);

  EXPECT_EQ(boxes.boxes, erroBoxes("Update affected more than 1 record.", 1));
  EXPECT_FALSE(module.Conexao.inTransaction());
  // Row 6 went with the rollback, and both rows with code 5 keep their old name.
  EXPECT_EQ(TestServer::values(install.database,
                               "SELECT COD_CAM, NOME_CAM FROM GR_CONTRIB_CAMPANHA ORDER BY 1"),
            (QStringList{"5", "PARTIDO ANTIGO", "5", "PARTIDO ANTIGO"}));
}

TEST_F(WritePath, PostingARowWithoutItsCodeFailsAndKeepsItStarted) {
  cds().beginInsert();
  cds().setText("NOME_CAM", "SEM CODIGO");
  try {
    cds().post();
    FAIL() << "posted a row without COD_CAM";
  } catch (const AppError& e) {
    // post refuses a row without a code, raising AppError with this text.
    EXPECT_EQ(e.message(), "Field 'COD_CAM' must have a value");
  }
  // The row stays in insert state and nothing is pending, so the caller can still fill in the
  // code.
  EXPECT_EQ(cds().state(), DataSetState::Insert);
  EXPECT_EQ(cds().changeCount(), 0);
}

TEST_F(WritePath, ApplyWithoutATransactionCommitsOneOfItsOwn) {
  ASSERT_FALSE(module.Conexao.inTransaction());
  postNew(1);
  EXPECT_EQ(module.ApplyCAM(), 0);
  // No transaction is left open after the apply.
  EXPECT_FALSE(module.Conexao.inTransaction());
  // Another attachment sees it: it was committed.
  EXPECT_EQ(TestServer::values(install.database, "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"1"});
}

TEST_F(WritePath, ApplyInsideTheCallersTransactionLeavesItToTheCaller) {
  module.Conexao.startTransaction();
  postNew(1);
  EXPECT_EQ(module.ApplyCAM(), 0);
  // The caller's transaction stays open; the apply does not commit it.
  EXPECT_TRUE(module.Conexao.inTransaction());

  module.Conexao.rollback();
  // The caller's rollback removes the row from the database.
  EXPECT_EQ(TestServer::values(install.database, "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"0"});
  // The cache still shows the row as stored, with nothing pending.
  EXPECT_TRUE(cds().locate("COD_CAM", 1));
  EXPECT_EQ(cds().changeCount(), 0);
}

}  // namespace
