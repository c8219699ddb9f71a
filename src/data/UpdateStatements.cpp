/*
 * Builds the SQL by which a posted change reaches its table. The INSERT names every field in field
 * order, with either one ? per field or the caller's value expressions. The UPDATE sets only the
 * fields that changed or are always written, and finds the row by the key field's fetched value.
 * Names are double-quoted, so the database matches them exactly as written, case included.
 */
#include "data/UpdateStatements.h"

#include <QStringList>

#include "common/AppError.h"

QString QuotedName(const QString& name) {
  return u'"' + name + u'"';
}

QString InsertSql(const QString& table, const std::vector<FieldDef>& fields) {
  QStringList marks;
  // One marker per field, so the parameters line up by index with a change's values.
  for (std::size_t i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  return InsertSql(table, fields, marks);
}

QString InsertSql(const QString& table, const std::vector<FieldDef>& fields,
                  const QStringList& values) {
  QStringList names;
  for (const FieldDef& f : fields) names << QuotedName(f.name);
  return QStringLiteral("insert into %1\n  (%2)\nvalues\n  (%3)")
      .arg(QuotedName(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

UpdateStatement ModifyStatement(const QString& table, const std::vector<FieldDef>& fields,
                                const std::vector<FieldValue>& original,
                                const std::vector<FieldValue>& current,
                                const QStringList& alwaysWritten, const QString& keyField) {
  UpdateStatement statement;
  QStringList assignments;
  int key = -1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const QString& name = fields[i].name;
    if (name.compare(keyField, Qt::CaseInsensitive) == 0) key = static_cast<int>(i);
    // Example: fields A, B and C, with only B changed and C always written. The SQL sets "B" = ?
    // and "C" = ?, and params are current B, current C, then the fetched key.
    if (original[i] != current[i] || alwaysWritten.contains(name, Qt::CaseInsensitive)) {
      assignments << QuotedName(name) + QStringLiteral(" = ?");
      statement.params.push_back(current[i]);
    }
  }
  // The key field is matched case-insensitively; without it the statement cannot name its row.
  if (key < 0) throw AppError(QStringLiteral("Field '%1' not found").arg(keyField));
  // Appended last to fill the WHERE marker. The fetched value is used, so a row whose key was
  // edited is still found.
  statement.params.push_back(original[key]);
  statement.sql = QStringLiteral("update %1 set\n  %2\nwhere\n  %3 = ?")
                      .arg(QuotedName(table), assignments.join(QStringLiteral(",\n  ")),
                           QuotedName(fields[key].name));
  return statement;
}
