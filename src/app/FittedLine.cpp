/*
 * Fits the texts of a contributor line to their columns and converts its year and date for the
 * row, telling each change or failure in words. FitText encodes a text to Windows-1252, cuts it at
 * a NUL or at the field's size, and describes every change in the line's list. FitLine does so for
 * each text column, and TellStoredTexts reports the CNPJ and name as they will be stored. A failed
 * conversion has the line's number, column and expected form added to its message.
 */
#include "app/FittedLine.h"

#include "common/AppError.h"
#include "common/Conversions.h"
#include "common/Win1252.h"
#include "data/ContributorFields.h"
#include "dataset/ClientDataSet.h"

namespace {

QString Characters(qsizetype count) {
  return QString::number(count) + (count == 1 ? " caractere" : " caracteres");
}

// Only an AppError gets the line and column added; any other exception passes through unchanged.
template <typename Convert>
auto Converted(Convert convert, qint64 number, const QString& column, const QString& expected) {
  try {
    return convert();
  } catch (const AppError& e) {
    throw AppError(e.message() +
                   QString(" (linha %1, coluna %2: %3)").arg(number).arg(column, expected));
  }
}

}  // namespace

QByteArray FitText(const QString& name, const FieldDef& field, const QString& text,
                   QStringList& changes) {
  const QByteArray bytes = win1252::encode(text);
  const qsizetype nul = bytes.indexOf('\0');
  const qsizetype beforeNul = nul >= 0 ? nul : bytes.size();
  // A size of zero or less sets no limit. With 25 bytes before any NUL and a size of 20, kept is
  // 20 and the change reads "cortado em 20 caracteres (tinha 25)".
  const bool cut = field.size > 0 && beforeNul > field.size;
  const qsizetype kept = cut ? field.size : beforeNul;
  qsizetype replaced = 0;
  for (qsizetype i = 0; i < kept; ++i) {
    // A character beyond the first 65,536 is two units, and two '?', but one character.
    const bool secondHalf = i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
    if (bytes[i] == '?' && text[i] != u'?' && !secondHalf) ++replaced;
  }
  if (replaced > 0)
    changes << name + ": " + Characters(replaced) + " sem equivalente no Windows-1252 " +
                   (replaced == 1 ? "gravado como ?" : "gravados como ?");
  if (nul >= 0) changes << name + ": cortado no caractere nulo, após " + Characters(nul);
  if (cut)
    changes << name + ": cortado em " + Characters(field.size) + " (tinha " +
                   QString::number(beforeNul) + ")";
  return std::get<QByteArray>(FitToField(field, bytes));
}

FittedLine FitLine(const LineValues& line, const std::vector<FieldDef>& fields) {
  using namespace contributor;
  FittedLine fitted;
  QStringList& changes = fitted.changes;
  fitted.Tipo = FitText("Tipo", fields[TIPO_CAM], line.Tipo, changes);
  fitted.CNPJ = FitText("CNPJ", fields[CNPJ_CAM], line.CNPJ, changes);
  // A blank CNPJ is only noted here, not refused.
  if (fitted.CNPJ.trimmed().isEmpty()) changes << QStringLiteral("CNPJ vazio");
  fitted.Nome = FitText("Nome", fields[NOME_CAM], line.Nome, changes);
  fitted.NatJur = FitText("Natureza jurídica", fields[NATJUR_CAM], line.NatJur, changes);
  fitted.Cnae = FitText("CNAE", fields[CNAE_CAM], line.Cnae, changes);
  return fitted;
}

void TellStoredTexts(const FittedLine& line, LineRecord& record) {
  record.CNPJ = win1252::decode(line.CNPJ);
  record.Nome = win1252::decode(line.Nome);
  record.changes = line.changes;
}

qint32 YearOf(const QString& Ano, qint64 number) {
  return Converted([&] { return StrToInt(Ano); }, number, "Ano", "esperado um número inteiro");
}

QDateTime DateOf(const QString& DataCNPJ, qint64 number) {
  return Converted([&] { return StrToDateTimeChecked(DataCNPJ); }, number, "Data do CNPJ",
                   "esperada uma data, como 26/09/2018 ou 26/09/2018 14:30");
}
