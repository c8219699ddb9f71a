#include "import/FileShape.h"

#include "import/ChunkedFile.h"
#include "import/ImportLine.h"
#include "import/LineReader.h"
#include "import/ListIndexError.h"

namespace {

// Lines enough to tell a layout by.
constexpr int kLinesLooked = 200;

struct ByteOrderMark {
  QByteArray bytes;
  const char* encoding;
};

// Whether one of the file's first lines is accepted in layout.
bool HasLineOf(const QString& path, ImportLayout layout, const QString& VOQ_Exercicio) {
  LineReader file(path);
  int looked = 0;
  for (std::optional<QByteArray> line = file.readLine(); line && looked < kLinesLooked;
       line = file.readLine(), ++looked) {
    try {
      if (readImportLine(*line, layout, VOQ_Exercicio)) return true;
    } catch (const ListIndexError&) {
      // A short line of the layout is still one of its lines.
      return true;
    }
  }
  return false;
}

}  // namespace

QString UnreadableEncoding(const QString& path) {
  ChunkedFile file(path);
  const QByteArray start = file.next();
  // UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
  static const ByteOrderMark kMarks[] = {{QByteArray("\xFF\xFE\x00\x00", 4), "UTF-32"},
                                         {QByteArray("\x00\x00\xFE\xFF", 4), "UTF-32"},
                                         {QByteArray("\xFF\xFE"), "UTF-16"},
                                         {QByteArray("\xFE\xFF"), "UTF-16"}};
  for (const ByteOrderMark& mark : kMarks) {
    if (start.startsWith(mark.bytes))
      return QString(
                 "o arquivo está gravado em %1 (começa com a marca %2), que o programa não lê; "
                 "grave-o como texto ANSI ou UTF-8")
          .arg(mark.encoding, QString::fromLatin1(mark.bytes.toHex(' ').toUpper()));
  }
  if (start.contains('\r') && !start.contains('\n'))
    return QStringLiteral(
        "as linhas do arquivo terminam só com CR, sem LF, e o programa não toma isso como fim "
        "de linha; grave-o com fins de linha do Windows (CR LF) ou do Linux (LF)");
  return {};
}

QString NoLineAccepted(const QString& path, ImportLayout layout, const QString& VOQ_Exercicio) {
  const ImportLayout other =
      layout == ImportLayout::Delimited ? ImportLayout::FixedColumn : ImportLayout::Delimited;
  bool otherShape = false;
  try {
    otherShape = HasLineOf(path, other, VOQ_Exercicio);
  } catch (const std::exception&) {
    // Gone or unreadable since the run read it: no shape to tell.
  }
  if (otherShape && layout == ImportLayout::Delimited)
    return QStringLiteral(
        "o arquivo tem o leiaute de colunas fixas, mas o nome termina em .csv, que o programa "
        "lê como separado por ';'; dê ao arquivo a extensão .txt");
  if (otherShape)
    return QStringLiteral(
        "o arquivo tem o leiaute separado por ';', mas o nome não termina em .csv, e o programa "
        "o lê como de colunas fixas; dê ao arquivo a extensão .csv");
  return layout == ImportLayout::Delimited
             ? QStringLiteral(
                   "nenhuma linha do arquivo é de candidato ou partido no leiaute "
                   "separado por ';'")
             : QStringLiteral(
                   "nenhuma linha do arquivo é de candidato ou partido no leiaute de "
                   "colunas fixas");
}

QString LinesShort(const QString& path, qint64 read, qint64 counted) {
  const QString shortBy = QString("foram lidas %1 das %2 linhas contadas: ").arg(read).arg(counted);
  const QString changed = shortBy + "o arquivo mudou enquanto era importado";
  try {
    ChunkedFile file(path);
    bool afterCR = false;  // a CR LF pair may straddle two chunks
    for (QByteArray chunk = file.next(); !chunk.isEmpty(); chunk = file.next()) {
      for (const char c : chunk) {
        if (afterCR && c != '\n')
          return shortBy +
                 "o arquivo tem quebras de linha só com CR, sem LF, que o programa não toma como "
                 "fim de linha, e o que vem depois de cada uma ficou na mesma linha";
        afterCR = c == '\r';
      }
    }
  } catch (const std::exception&) {
    // Gone or unreadable since the run read it.
  }
  // A CR at the very end ends the last line for both.
  return changed;
}
