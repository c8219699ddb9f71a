/*
 * Decides whether an insert into the contributor table failed because its COD_CAM was already
 * taken. It matches the names carried by a duplicate-key fb::Error against the unique
 * single-column COD_CAM keys and indexes. Those names are read from the system tables on the first
 * duplicate-key failure and kept in keys_ for later calls. It also builds the error for a line
 * that ran out of its kTries codes.
 */
#include "data/TakenCode.h"

#include "firebird/Error.h"
#include "firebird/Query.h"

bool TakenCode::caused(const std::exception& failure) {
  const auto* error = dynamic_cast<const fb::Error*>(&failure);
  // Any failure other than a duplicate-key fb::Error returns false without querying the database.
  if (error == nullptr || !error->duplicateKey()) return false;
  if (!keys_) {
    // Finds the unique indexes of the table whose only segment is COD_CAM. The LEFT JOIN adds the
    // constraint name when one exists, and leaves it NULL for a plain unique index.
    fb::Query keys(connection_,
                   "SELECT i.RDB$INDEX_NAME, c.RDB$CONSTRAINT_NAME FROM RDB$INDICES i "
                   "LEFT JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                   "WHERE i.RDB$RELATION_NAME = 'GR_CONTRIB_CAMPANHA' AND i.RDB$UNIQUE_FLAG = 1 "
                   "AND i.RDB$SEGMENT_COUNT = 1 AND EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS s "
                   "WHERE s.RDB$INDEX_NAME = i.RDB$INDEX_NAME AND s.RDB$FIELD_NAME = 'COD_CAM')");
    keys_.emplace();
    for (keys.open(); !keys.eof(); keys.next()) {
      // Both the index name and the constraint name are kept, so either one named in the error
      // matches. System-table names are fixed-width and padded, hence the trim.
      for (int column = 0; column < 2; ++column)
        if (!keys.statement().isNull(column)) *keys_ << keys.statement().text(column).trimmed();
    }
  }
  // True as soon as any argument of the error, trimmed in the same way, is one of those names.
  for (const QString& name : error->arguments())
    if (keys_->contains(name.trimmed())) return true;
  return false;
}

// The message, in Portuguese, names the CNPJ, the number of tries and the last code read.
AppError TakenCode::givenUp(const QString& CNPJ, qint32 code) {
  return AppError(QStringLiteral("Não foi possível gravar o CNPJ %1: em %2 tentativas, o código "
                                 "livre lido (o último, %3) já estava em uso quando a linha foi "
                                 "gravada. Outro programa grava nesta tabela ao mesmo tempo.")
                      .arg(CNPJ)
                      .arg(kTries)
                      .arg(code));
}
