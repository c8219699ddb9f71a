/*
 * Opens a connection of its own to the database as SYSDBA, through the tests' client library. Its
 * inserts share one transaction that opens with the first insert and stays open until commit.
 */
#include "OtherWriter.h"

#include "TestServer.h"
#include "firebird/Query.h"

namespace tavrel::test {

OtherWriter::OtherWriter(const QString& database) {
  connection_.params.libraryPath = TestServer::clientLibrary();
  connection_.params.database = TestServer::connectString(database);
  connection_.params.user = "SYSDBA";
  connection_.params.password = TestServer::password("SYSDBA");
}

void OtherWriter::insert(int code) {
  // A transaction starts only when none is open, so inserts made before commit share it.
  if (!connection_.inTransaction()) connection_.startTransaction();
  fb::Query(connection_, QString("INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, CNPJ_CAM, ANO_CAM) "
                                 "VALUES (%1, '99999999000199', 2019)")
                             .arg(code))
      .execSQL();
}

}  // namespace tavrel::test
