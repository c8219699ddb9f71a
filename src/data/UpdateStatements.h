#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "dataset/FieldDef.h"
#include "dataset/FieldValue.h"

// The statements by which a posted change reaches its table: names in double quotes, values
// as positional parameters.
struct UpdateStatement {
  QString sql;
  std::vector<FieldValue> params;
};

// A table's or field's name as the statements write it.
QString QuotedName(const QString& name);

// Every field, in order; the parameters are the change's values, in the same order.
QString InsertSql(const QString& table, const std::vector<FieldDef>& fields);
// The same statement with values of the caller's own, one a field, e.g. a procedure's variables.
QString InsertSql(const QString& table, const std::vector<FieldDef>& fields,
                  const QStringList& values);

// The fields whose value differs from the fetched one, plus those always written, in field
// order; the condition names the key field alone, with its fetched value.
UpdateStatement ModifyStatement(const QString& table, const std::vector<FieldDef>& fields,
                                const std::vector<FieldValue>& original,
                                const std::vector<FieldValue>& current,
                                const QStringList& alwaysWritten, const QString& keyField);
