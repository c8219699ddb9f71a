/*
 * Sets up, through isql, a generator and a trigger so that the first inserts of a CNPJ find their
 * code taken, and reads the generator back.
 */
#include "TakenCodes.h"

#include "TestServer.h"

namespace tavrel::test {

void TakeTheCodeOfInserts(const QString& database, const QString& cnpj, int times) {
  // The generator counts outside every transaction, so the undone inserts count too. From
  // Firebird 3 on, the program's account needs leave to use it.
  const QString usage = TestServer::serverVersion().majorVersion() >= 3
                            ? "GRANT USAGE ON GENERATOR TAKEN_CODES TO PUBLIC;\n"
                            : "";
  // The trigger raises the generator by one on each insert of the CNPJ. While the new value is at
  // most times, it first stores an 'OUTRO' row under the same code. With times 2, inserts 1 and 2
  // collide, and insert 3 sees 3 and goes through.
  TestServer::isql(database,
                   QString("CREATE GENERATOR TAKEN_CODES;\nCOMMIT;\n%3SET TERM ^ ;\n"
                           "CREATE TRIGGER TAKES_THE_CODE FOR GR_CONTRIB_CAMPANHA BEFORE INSERT AS "
                           "BEGIN\n"
                           "  IF (NEW.CNPJ_CAM = '%1') THEN\n"
                           "    IF (GEN_ID(TAKEN_CODES, 1) <= %2) THEN\n"
                           "      INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, ANO_CAM) "
                           "VALUES (NEW.COD_CAM, 'OUTRO', 2019);\n"
                           "END^\nSET TERM ; ^\nCOMMIT;\n")
                       .arg(cnpj)
                       .arg(times)
                       .arg(usage));
}

int InsertsSeen(const QString& database) {
  // GEN_ID with step 0 reads the generator without raising it. If no value comes back, value(0) is
  // empty, which toInt turns into 0.
  return TestServer::values(database, "SELECT GEN_ID(TAKEN_CODES, 0) FROM RDB$DATABASE")
      .value(0)
      .toInt();
}

}  // namespace tavrel::test
