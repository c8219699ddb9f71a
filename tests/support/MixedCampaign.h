#pragma once

#include <QByteArray>
#include <QString>

namespace tavrel::test {

// Rows some earlier import left, and a constraint that refuses two CNPJs: with MixedFile every
// outcome a line can have comes up. SQL for TestServer::isql.
QString EarlierRows();

// 2600 lines, over three commits and many blocks: new CNPJs, lines that are no contributors,
// stored rows to rewrite and to keep, a CNPJ twice with a later date, a refused CNPJ twice, rows
// the run writes into another year and rewrites after a commit.
QByteArray MixedFile();

// Every column but the times of the stamps, which only say when each run wrote.
extern const QString kComparedColumns;

}  // namespace tavrel::test
