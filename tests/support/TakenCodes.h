#pragma once

#include <QString>

namespace tavrel::test {

// Makes the first `times` inserts of the CNPJ into GR_CONTRIB_CAMPANHA find their code taken, as
// when another writer stores a row under the same code between the importer's read of the next
// free code and its insert: a trigger stores a row of its own under that code first, so that the
// insert breaks the primary key (and is undone with the trigger's row).
void TakeTheCodeOfInserts(const QString& database, const QString& cnpj, int times);

// How many inserts of that CNPJ the trigger has seen.
int InsertsSeen(const QString& database);

}  // namespace tavrel::test
