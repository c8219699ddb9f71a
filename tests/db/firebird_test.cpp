/*
 * Exercises the fb layer against a live server. Attachment opens a database through a client
 * library chosen at run time. Transaction scopes work on that attachment until commit or rollback.
 * Statement prepares one SQL text against an attachment and a transaction, takes parameters by
 * position, and hands back columns by position or by name. The FirebirdLayer fixture gives each
 * test a fresh database and one SYSDBA attachment, and most results are checked against
 * TestServer's own isql reads. Errors surface as fb::Error carrying the client library's message.
 * Connection and Query add a connection that attaches on first use, with an optional explicit
 * transaction.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include "TestServer.h"
#include "firebird/Error.h"
#include "firebird/FileNames.h"
#include "firebird/Query.h"
#include "firebird/Statement.h"

using tavrel::test::TestServer;

namespace {

// Attach parameters built from TestServer: its client library, the server's connect string for
// path, and that user's password; every attach uses the same role.
fb::AttachParams paramsFor(const QString& path, const QString& user = "SYSDBA") {
  fb::AttachParams p;
  p.libraryPath = TestServer::clientLibrary();
  p.database = TestServer::connectString(path);
  p.user = user;
  p.password = TestServer::password(user);
  p.role = "RoleName";
  return p;
}

class FirebirdLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts on an empty database of its own, so row counts and keys never depend on
    // the order the tests run in.
    path = TestServer::createFreshDatabase();
    attachment = std::make_unique<fb::Attachment>(paramsFor(path));
  }

  // Runs sql in a transaction of its own, committed; returns the rows affected.
  unsigned run(const QString& sql) {
    // One transaction per call: the statement is prepared and executed in t, its count is taken
    // from that execution, and only then is t committed.
    fb::Transaction t(*attachment);
    fb::Statement s(*attachment, t, sql);
    s.execute(t);
    const unsigned affected = s.affectedRows();
    t.commit();
    return affected;
  }

  // Returns the library's message when sql fails, or an empty string when it succeeds; after a
  // throw, run's transaction is left uncommitted.
  QString errorOf(const QString& sql) {
    try {
      run(sql);
    } catch (const fb::Error& e) {
      return e.message();
    }
    return QString();
  }

  QString path;
  std::unique_ptr<fb::Attachment> attachment;
};

TEST_F(FirebirdLayer, CountsTheRowsAStatementAffected) {
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, ANO_CAM) VALUES (1, 2018)");
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, ANO_CAM) VALUES (2, 2018)");
  // No row matches code 99, one matches code 1, and both rows share the year 2018, giving counts
  // of 0, 1 and 2.
  const struct {
    const char* sql;
    unsigned affected;
  } cases[] = {
      {"UPDATE GR_CONTRIB_CAMPANHA SET NOME_CAM = 'X' WHERE COD_CAM = 99", 0},
      {"UPDATE GR_CONTRIB_CAMPANHA SET NOME_CAM = 'X' WHERE COD_CAM = 1", 1},
      {"UPDATE GR_CONTRIB_CAMPANHA SET NOME_CAM = 'Y' WHERE ANO_CAM = 2018", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.sql), c.affected) << c.sql;
}

TEST_F(FirebirdLayer, FailuresCarryTheLibrarysOwnText) {
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  const QString duplicate = errorOf("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  EXPECT_TRUE(duplicate.contains(
      "violation of PRIMARY or UNIQUE KEY constraint \"PK_GR_CONTRIB_CAMPANHA\""))
      << duplicate.toStdString();
  // A Firebird 2.x client knows the code that Firebird 3 and later give this line only from a
  // newer message file beside it (as the Windows tests' client has).
  const bool codeMayBeUnknown = TestServer::clientRelease() < QVersionNumber(3) &&
                                TestServer::serverVersion() >= QVersionNumber(3);
  // Either the full key line passes, or, for an old client against a newer server, the bare number
  // that the client could not turn into text.
  EXPECT_TRUE(duplicate.contains("Problematic key value is (\"COD_CAM\" = 1)") ||
              (codeMayBeUnknown && duplicate.contains("unknown ISC error 335545072")))
      << duplicate.toStdString();

  // A row without COD_CAM breaks the key column's not-null rule.
  const QString missing = errorOf("INSERT INTO GR_CONTRIB_CAMPANHA (NOME_CAM) VALUES ('X')");
  // Firebird 2.1 names the column without its table.
  const QString column = TestServer::serverVersion() < QVersionNumber(2, 5)
                             ? "COD_CAM"
                             : "\"GR_CONTRIB_CAMPANHA\".\"COD_CAM\"";
  EXPECT_TRUE(missing.contains("validation error for column " + column)) << missing.toStdString();
}

// A client of Firebird 1.5 has no fb_interpret: the program loads it, works through it, and
// tells a failure in the same words through the older call.
TEST_F(FirebirdLayer, AClientWithoutFbInterpretServesAndTellsFailuresAlike) {
  // Precondition: the library in FIREBIRD15_CLIENT really lacks fb_interpret; otherwise the test
  // would prove nothing about the older call.
  ASSERT_EQ(QLibrary(FIREBIRD15_CLIENT).resolve("fb_interpret"), nullptr);
  // Set before the older library is loaded, pointing at the current client library.
  qputenv("TAVREL_REAL_CLIENT", TestServer::clientLibrary().toLocal8Bit());
  fb::AttachParams params = paramsFor(path);
  params.libraryPath = FIREBIRD15_CLIENT;
  fb::Attachment older(params);
  // Returns the error text of sql through the given attachment, or "(no error)" so that a success
  // never equals a real message.
  const auto errorThrough = [](fb::Attachment& attachment, const QString& sql) {
    fb::Transaction t(attachment);
    try {
      fb::Statement(attachment, t, sql).execute(t);
    } catch (const fb::Error& e) {
      return e.message();
    }
    return QString("(no error)");
  };
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  // One constraint failure at execution and one unknown column at prepare; each must read the same
  // through both libraries and span more than one line.
  for (const QString sql : {"INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)",
                            "SELECT NO_SUCH_COLUMN FROM RDB$DATABASE"}) {
    const QString text = errorThrough(older, sql);
    EXPECT_EQ(text, errorThrough(*attachment, sql));
    EXPECT_TRUE(text.contains('\n')) << "every message of the status, each on a line";
  }
  // The older client serves ordinary work too: its count sees the row inserted and committed
  // through the fixture's attachment.
  fb::Transaction t(older);
  fb::Statement count(older, t, "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA");
  ASSERT_TRUE(count.executeSingleton(t));
  EXPECT_EQ(count.integer(0), 1);
}

// Firebird 4 and later have the server's clock with a time zone and wide sums as INT128; the
// program reads both as Firebird 3 gives them, whichever client library it loads.
TEST_F(FirebirdLayer, ServerClockAndWideSumsReadAsFirebird3GivesThem) {
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  // Codes 1 and 2 make the sum below (1 + 2) × 1,000,000,000 = 3,000,000,000, beyond the 32-bit
  // range.
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (2)");
  // The server's local time, as another client reads it; isql shows tenths of milliseconds.
  auto serverNow = [&] {
    const QString now =
        TestServer::values(path, "SELECT " + TestServer::localTimestamp() + " FROM RDB$DATABASE")
            .value(0);
    // isql prints four fraction digits; taking 12 characters from position 11 keeps "HH:mm:ss.zzz"
    // and drops the fourth digit, so each reading is cut down to whole milliseconds.
    return QDateTime(QDate::fromString(now.left(10), Qt::ISODate),
                     QTime::fromString(now.mid(11, 12), "HH:mm:ss.zzz"), Qt::UTC);
  };
  fb::Transaction t(*attachment);
  fb::Statement clock(*attachment, t, "SELECT CURRENT_TIMESTAMP AS DATABANCO FROM RDB$DATABASE");
  fb::Statement sum(*attachment, t,
                    "SELECT SUM(CAST(COD_CAM AS BIGINT) * 1000000000) FROM GR_CONTRIB_CAMPANHA");
  // Checked right after prepare: the zoned clock and the wide sum must already report the Firebird
  // 3 kinds, a timestamp and an integer.
  ASSERT_EQ(clock.columnKind(0), fb::Statement::ColumnKind::Timestamp);
  ASSERT_EQ(sum.columnKind(0), fb::Statement::ColumnKind::Integer);

  // Two server readings taken around the execution bracket the stamp it returns.
  const QDateTime before = serverNow();
  ASSERT_TRUE(clock.executeSingleton(t));
  const QDateTime after = serverNow();
  const QDateTime stamp = clock.timestamp(0);
  EXPECT_TRUE(before <= stamp && stamp <= after)
      << stamp.toString(Qt::ISODateWithMs).toStdString() << " not within "
      << before.toString(Qt::ISODateWithMs).toStdString() << " .. "
      << after.toString(Qt::ISODateWithMs).toStdString();

  ASSERT_TRUE(sum.executeSingleton(t));
  // The value only fits through the 64-bit integer path.
  EXPECT_EQ(sum.integer(0), 3'000'000'000);
}

TEST_F(FirebirdLayer, PreparedStatementRunsAgainWithNewParametersAcrossCommits) {
  fb::Transaction first(*attachment);
  // Prepared once in first and reused in second after first has committed. Every parameter is set
  // again each time: setNull clears a place that held a value, and setInteger fills one that was
  // null.
  fb::Statement insert(*attachment, first,
                       "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, NOME_CAM, DATACNPJ_CAM, "
                       "COD_TOM_CAM) VALUES (?, ?, ?, ?)");
  ASSERT_EQ(insert.parameterCount(), 4);
  // Carries milliseconds so the read below shows they survive the round trip.
  const QDateTime when(QDate(2018, 9, 26), QTime(14, 30, 15, 250), Qt::UTC);
  insert.setInteger(0, 1);
  insert.setText(1, "PRIMEIRO");
  insert.setTimestamp(2, when);
  insert.setNull(3);
  insert.execute(first);
  first.commit();

  fb::Transaction second(*attachment);
  insert.setInteger(0, 2);
  insert.setText(1, "SEGUNDO");
  insert.setNull(2);
  insert.setInteger(3, 77);
  insert.execute(second);
  second.commit();

  fb::Transaction reading(*attachment);
  fb::Statement select(*attachment, reading,
                       "SELECT COD_CAM, NOME_CAM, DATACNPJ_CAM, COD_TOM_CAM "
                       "FROM GR_CONTRIB_CAMPANHA ORDER BY COD_CAM");
  select.open(reading);
  ASSERT_TRUE(select.fetch());
  // columnIndex matches names regardless of case: "cod_cam" finds COD_CAM.
  EXPECT_EQ(select.integer(select.columnIndex("cod_cam")), 1);
  EXPECT_EQ(select.text(select.columnIndex("NOME_CAM")), "PRIMEIRO");
  EXPECT_EQ(select.timestamp(select.columnIndex("DATACNPJ_CAM")), when);
  EXPECT_TRUE(select.isNull(select.columnIndex("COD_TOM_CAM")));
  ASSERT_TRUE(select.fetch());
  EXPECT_EQ(select.text(1), "SEGUNDO");
  EXPECT_TRUE(select.isNull(2));
  EXPECT_EQ(select.integer(3), 77);
  // fetch returns false once the rows are exhausted.
  EXPECT_FALSE(select.fetch());
  EXPECT_THROW(select.columnIndex("NO_SUCH_COLUMN"), fb::Error);
}

TEST_F(FirebirdLayer, EachPlaceTakesAnyKindOfValueAndTheServerConvertsIt) {
  fb::Transaction t(*attachment);
  // Each place takes any setter: text for an integer or a timestamp column, an integer for a text
  // column. The server converts each value to the column's type.
  fb::Statement insert(*attachment, t,
                       "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, NATJUR_CAM, ANO_CAM, "
                       "DATACNPJ_CAM) VALUES (?, ?, ?, ?)");
  insert.setInteger(0, 1);
  insert.setText(1, "3220");
  insert.setInteger(2, 2018);
  insert.setTimestamp(3, QDateTime(QDate(2018, 9, 26), QTime(14, 30), Qt::UTC));
  insert.execute(t);

  insert.setText(0, "2");
  insert.setInteger(1, 4090);
  insert.setText(2, "2019");
  // A text timestamp without seconds is stored with zero seconds.
  insert.setText(3, "2019-07-15 10:00");
  insert.execute(t);

  insert.setInteger(0, 3);
  insert.setText(1, "1234567");  // one more than the column holds
  try {
    // The failed execution leaves t usable: the next execute and the commit in the same
    // transaction still succeed.
    insert.execute(t);
    ADD_FAILURE() << "a text longer than its column was stored";
  } catch (const fb::Error& e) {
    // Firebird 2.1 gives the general text alone.
    EXPECT_TRUE(e.message().contains(TestServer::serverVersion() < QVersionNumber(2, 5)
                                         ? "numeric overflow, or string truncation"
                                         : "string right truncation"))
        << e.message().toStdString();
  }

  insert.setInteger(0, 4);
  // Six characters fit NATJUR_CAM exactly; the nulls clear the year and the date set for the
  // earlier rows.
  insert.setText(1, "123456");
  insert.setNull(2);
  insert.setNull(3);
  insert.execute(t);
  t.commit();

  // Code 3 is absent: its refused execution stored nothing.
  EXPECT_EQ(TestServer::values(path,
                               "SELECT COD_CAM, NATJUR_CAM, ANO_CAM, DATACNPJ_CAM "
                               "FROM GR_CONTRIB_CAMPANHA ORDER BY COD_CAM"),
            (QStringList{"1", "3220", "2018", "2018-09-26 14:30:00.0000",  //
                         "2", "4090", "2019", "2019-07-15 10:00:00.0000",  //
                         "4", "123456", "<null>", "<null>"}));
}

TEST_F(FirebirdLayer, TextIsSentWholeOrRefusedNeverCut) {
  fb::Transaction t(*attachment);
  fb::Statement length(*attachment, t,
                       "SELECT OCTET_LENGTH(CAST(? AS VARCHAR(32765) CHARACTER SET WIN1252)) "
                       "FROM RDB$DATABASE");
  // 32765 bytes is the most the layer takes; the cast makes the server's parameter just as wide.
  length.setBytes(0, QByteArray(32765, 'a'));
  ASSERT_TRUE(length.executeSingleton(t));
  EXPECT_EQ(length.integer(0), 32765);
  // A length past 16 bits would arrive as what is left over; one past 15, as a negative one.
  for (const qsizetype size : {32766, 32768, 65536 + 5}) {
    try {
      length.setBytes(0, QByteArray(size, 'a'));
      ADD_FAILURE() << size << " bytes were taken";
    } catch (const fb::Error& e) {
      // The refusal comes from setBytes itself, before any execution. For example, 65536 + 5 bytes
      // would otherwise arrive as a length of 5.
      EXPECT_TRUE(e.message().contains("at most 32765")) << e.message().toStdString();
    }
  }
}

// executeSingleton returns true with the row loaded when one row matches, false when none does,
// and raises when there are more.
TEST_F(FirebirdLayer, SingletonSelectReadsItsRowOrTellsThereIsNone) {
  run("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM) VALUES (7, '12345678000190')");
  fb::Transaction t(*attachment);
  fb::Statement lookup(*attachment, t,
                       "SELECT FIRST 1 COD_CAM FROM GR_CONTRIB_CAMPANHA "
                       "WHERE CNPJ_CAM = CAST(? AS VARCHAR(32765))");
  const struct {
    QString cnpj;
    bool found;
  } cases[] = {
      {"12345678000190", true},
      {"99999999000199", false},
      {"1234567800019012345678901", false},  // longer than the column: compared, not refused
  };
  for (const auto& c : cases) {
    lookup.setText(0, c.cnpj);
    EXPECT_EQ(lookup.executeSingleton(t), c.found) << c.cnpj.toStdString();
    // integer is read only after a row was found.
    if (c.found) EXPECT_EQ(lookup.integer(0), 7);
  }
  fb::Statement many(*attachment, t,
                     "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA UNION ALL "
                     "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA");
  // With one row stored, the UNION ALL yields two.
  EXPECT_THROW(many.executeSingleton(t), fb::Error) << "more than one row is an error";
}

TEST_F(FirebirdLayer, TextTravelsAsWindows1252Bytes) {
  fb::Transaction t(*attachment);
  fb::Statement insert(*attachment, t,
                       "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, NOME_CAM) VALUES (1, ?)");
  // setText encodes to Windows-1252, so these 8 characters become 8 bytes.
  insert.setText(0, QString::fromUtf8("AÇÃO ÉÍÓ"));
  insert.execute(t);
  t.commit();

  // One byte a character in the column, and the right characters as another client reads them.
  EXPECT_EQ(TestServer::values(path,
                               "SELECT OCTET_LENGTH(NOME_CAM), NOME_CAM "
                               "FROM GR_CONTRIB_CAMPANHA"),
            (QStringList{"8", QString::fromUtf8("AÇÃO ÉÍÓ")}));

  fb::Transaction reading(*attachment);
  fb::Statement select(*attachment, reading, "SELECT NOME_CAM FROM GR_CONTRIB_CAMPANHA");
  select.open(reading);
  ASSERT_TRUE(select.fetch());
  EXPECT_EQ(select.text(0), QString::fromUtf8("AÇÃO ÉÍÓ"));
  // bytes hands back the stored bytes unconverted, where text decodes them.
  EXPECT_EQ(select.bytes(0), QByteArray("A\xC7\xC3O \xC9\xCD\xD3"));
}

TEST_F(FirebirdLayer, ReadCommittedSeesAnotherAttachmentsCommitInsideAnOpenTransaction) {
  fb::Transaction open(*attachment);
  fb::Statement count(*attachment, open, "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA");
  // Each call reopens count inside the same open transaction, so it shows what a read-committed
  // transaction sees at that moment.
  auto rows = [&] {
    count.open(open);
    EXPECT_TRUE(count.fetch());
    const qint64 n = count.integer(0);
    // close lets the next call open the same statement again.
    count.close();
    return n;
  };
  EXPECT_EQ(rows(), 0);

  // A second attachment to the same file, with a transaction of its own.
  fb::Attachment other(paramsFor(path));
  fb::Transaction theirs(other);
  fb::Statement insert(other, theirs, "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (5)");
  insert.execute(theirs);
  EXPECT_EQ(rows(), 0) << "an uncommitted row is not visible";
  theirs.commit();
  EXPECT_EQ(rows(), 1);
}

TEST_F(FirebirdLayer, RollbackUndoesTheTransactionsWork) {
  fb::Transaction t(*attachment);
  fb::Statement insert(*attachment, t, "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  insert.execute(t);
  EXPECT_TRUE(t.active());
  t.rollback();
  EXPECT_FALSE(t.active());
  // Another reader finds no row: the insert was undone.
  EXPECT_EQ(TestServer::values(path, "SELECT COUNT(*) FROM GR_CONTRIB_CAMPANHA"), QStringList{"0"});
}

TEST_F(FirebirdLayer, QueryRunsInTheExplicitTransactionOrCommitsItsOwn) {
  fb::Connection connection;
  connection.params = paramsFor(path);
  // The connection attaches on first use, so it is not connected before any query runs.
  EXPECT_FALSE(connection.connected());

  fb::Query own(connection, "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (1)");
  // With no transaction started, execSQL runs in one of its own and commits it, returning the
  // count of affected rows.
  EXPECT_EQ(own.execSQL(), 1u);
  EXPECT_TRUE(connection.connected());
  EXPECT_FALSE(connection.inTransaction());

  // Inside an explicit transaction the work belongs to the caller: the rollback discards code 2
  // and ends the transaction.
  connection.startTransaction();
  fb::Query inside(connection, "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM) VALUES (2)");
  inside.execSQL();
  connection.rollback();
  EXPECT_FALSE(connection.inTransaction());

  // Only code 1, committed by the first query, remains.
  EXPECT_EQ(TestServer::values(path, "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA"), QStringList{"1"});
}

// Before anything attaches: the client takes the locale's character set at its first attach.
TEST(FirebirdAttach, AttachesToADatabaseUnderAnAccentedFolderWithABlank) {
  // As the programs start, whatever locale the environment names.
  int argc = 1;
  char name[] = "firebird_tests";
  char* argv[] = {name, nullptr};
  const QCoreApplication program(argc, argv);
  // Called after the application object exists and before the first attach in the process.
  fb::UseUtf8FileNames();
  // A fresh per-test name plus a folder with an accented letter and a blank.
  const QString folder = TestServer::freshDatabasePath() + QString::fromUtf8(".d/Instalação VOQ");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile::remove(folder + "/VOQDADOS.FDB");  // an earlier run's
  // createDatabase returns the path to attach to.
  const QString accented = TestServer::createDatabase(folder + "/VOQDADOS.FDB");
  fb::Attachment there(paramsFor(accented));
  fb::Transaction t(there);
  fb::Statement(there, t, "INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, ANO_CAM) VALUES (7, 2018)")
      .execute(t);
  t.commit();
  // isql reading the row back shows that both clients reached the same file.
  EXPECT_EQ(TestServer::values(accented, "SELECT COD_CAM FROM GR_CONTRIB_CAMPANHA"),
            QStringList{"7"});
}

TEST_F(FirebirdLayer, AttachingToAMissingDatabaseFailsWithTheLibrarysText) {
  try {
    // The ".missing" suffix names a file that is not there, so the Attachment constructor itself
    // raises.
    fb::Attachment missing(paramsFor(path + ".missing"));
    FAIL() << "attached to a missing database";
  } catch (const fb::Error& e) {
    EXPECT_TRUE(e.message().contains("I/O error")) << e.message().toStdString();
  }
}

}  // namespace
