#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <vector>

#include "app/ImportJournal.h"
#include "dataset/FieldDef.h"
#include "import/LineValues.h"

// A contributor line's texts as the table keeps them (in Windows-1252, cut at a NUL and to their
// column's width), and, in the audit's words, where they differ from the line's.
struct FittedLine {
  QByteArray Tipo, CNPJ, Nome, NatJur, Cnae;
  QStringList changes;
};

// fields: the contributor table's columns, as ContributorFields gives them.
FittedLine FitLine(const LineValues& line, const std::vector<FieldDef>& fields);

// The text as a column of that field keeps it, and what keeping it changed, named as `name`.
QByteArray FitText(const QString& name, const FieldDef& field, const QString& text,
                   QStringList& changes);

// A record of the line tells its texts as stored.
void TellStoredTexts(const FittedLine& line, LineRecord& record);

// The year and the date of line `number` as their columns take them. A value they cannot take
// throws AppError: the conversion's own words, then the line, the column and what it expects.
qint32 YearOf(const QString& Ano, qint64 number);
QDateTime DateOf(const QString& DataCNPJ, qint64 number);
