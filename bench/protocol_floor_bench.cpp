// The floor under the import: the statements the import sends for each line of a campaign
// file, in a bare loop with no window and no in-memory set. Each accepted line goes in the
// statement that looks its CNPJ up and inserts it when no row has it, under the next code and
// stamped with the server's clock, which it gives back; a stored one with a later date then
// takes an UPDATE that gives its key back. Statements are prepared once, lines read and
// converted as the import reads them, one transaction committed every 1000 accepted lines.
//
//   protocol_floor_bench DATABASE FILE YEAR   (DATABASE as host/port:path, its table empty)
#include <QCoreApplication>
#include <array>
#include <cstdio>

#include "TenthsClock.h"
#include "common/RegionalForms.h"
#include "common/Win1252.h"
#include "data/ContributorFields.h"
#include "data/UDM.h"
#include "firebird/Attachment.h"
#include "firebird/Statement.h"
#include "firebird/Transaction.h"
#include "import/ImportLayout.h"
#include "import/ImportLine.h"
#include "import/LineCount.h"
#include "import/LineReader.h"
#include "import/UpdateDecision.h"

namespace {

constexpr int kLinesPerCommit = 1000;

// The columns a line gives, TIPO, CNPJ, NOME, ANO, NATJUR, CNAE and DATACNPJ, bound at those
// places.
void BindLine(fb::Statement& statement, const std::array<int, 7>& places, const LineValues& line) {
  statement.setBytes(places[0], win1252::encode(line.Tipo));
  statement.setBytes(places[1], win1252::encode(line.CNPJ));
  statement.setBytes(places[2], win1252::encode(line.Nome));
  statement.setInteger(places[3], line.Ano.toInt());
  statement.setBytes(places[4], win1252::encode(line.NatJur));
  statement.setBytes(places[5], win1252::encode(line.Cnae));
  statement.setTimestamp(places[6], StrToDateTime(line.DataCNPJ));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: protocol_floor_bench DATABASE FILE YEAR\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[2]);
  const QString year = QString::fromLocal8Bit(argv[3]);
  try {
    fb::AttachParams params;
    params.database = QString::fromLocal8Bit(argv[1]);
    // The private server's account that the program itself works under.
    params.user = QStringLiteral("QEBVOQ");
    params.password = QStringLiteral("bromel");
    fb::Attachment attachment(params);
    auto transaction = std::make_unique<fb::Transaction>(attachment);
    // Its parameters: TIPO, CNPJ, NOME, ANO, COD_TOM, NATJUR, CNAE, DATACNPJ, LOGIN_INC,
    // LOGIN_ALT, DTA_ALT.
    fb::Statement insertUnlessStored(attachment, *transaction,
                                     InsertUnlessStoredSql(ContributorFields(true)));
    fb::Statement update(attachment, *transaction,
                         "UPDATE GR_CONTRIB_CAMPANHA SET TIPO_CAM = ?, CNPJ_CAM = ?, "
                         "NOME_CAM = ?, ANO_CAM = ?, NATJUR_CAM = ?, CNAE_CAM = ?, "
                         "DATACNPJ_CAM = ?, LOGIN_ALT_CAM = ?, DTA_ALT_CAM = ? WHERE COD_CAM = ? "
                         "RETURNING COD_CAM");
    const QByteArray login = "bench";

    const ImportLayout layout = layoutForFile(path);
    const qint64 lines = countLines(path);
    bench::TenthsClock timer;
    timer.start();
    LineReader file(path);
    qint64 read = 0;
    int uncommitted = 0;
    while (const std::optional<QByteArray> raw = file.readLine()) {
      if (const std::optional<LineValues> line = readImportLine(*raw, layout, year)) {
        ++uncommitted;
        BindLine(insertUnlessStored, {0, 1, 2, 3, 5, 6, 7}, *line);
        insertUnlessStored.setNull(4);
        insertUnlessStored.setBytes(8, login);
        insertUnlessStored.setNull(9);
        insertUnlessStored.setNull(10);
        insertUnlessStored.executeSingleton(*transaction);
        const fb::Statement& found = insertUnlessStored;
        if (!found.isNull(0) && RewritesStoredRow(found.timestamp(1), line->DataCNPJ)) {
          BindLine(update, {0, 1, 2, 3, 4, 5, 6}, *line);
          update.setBytes(7, login);
          update.setTimestamp(8, found.timestamp(3));
          update.setInteger(9, found.integer(0));
          // The import must know that a rewrite touched its one row.
          if (!update.executeSingleton(*transaction) || update.isNull(0))
            throw std::runtime_error("the rewrite lost its row");
        }
      }
      if (uncommitted == kLinesPerCommit) {
        uncommitted = 0;
        transaction->commit();
        transaction = std::make_unique<fb::Transaction>(attachment);
      }
      timer.lineDone(++read, lines);
    }
    transaction->commit();
    timer.report(read);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "protocol_floor_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
