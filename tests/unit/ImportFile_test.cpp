/*
 * Tests reading an import file: the line count used for progress, the split into raw lines by
 * LineReader, and ReadAhead, which gives each line with its parsed values or the error that
 * parsing it threw. Each test writes its content into the fixture's temporary directory.
 * ReadOneByOne builds the expected sequence by reading lines with LineReader and parsing each with
 * readImportLine. ReadAheadOf collects what ReadAhead gives, so the two can be compared as lists
 * of Taken. FailingDevice serves its bytes and then fails, to check the order in which lines and a
 * read failure come out.
 */
#include "common/AppError.h"
#include "import/ChunkedFile.h"
#include "import/ImportLine.h"
#include "import/LineCount.h"
#include "import/LineReader.h"
#include "import/ListIndexError.h"
#include "import/ReadAhead.h"

#include "LineValuesPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class ImportFile : public ::testing::Test {
 protected:
  // Always writes the same file name with Truncate, so each case in a loop replaces the previous
  // content. A failed open or write is recorded as a non-fatal failure, and the path is still
  // returned.
  QString write(const QByteArray& content) {
    const QString path = dir_.filePath("campanha.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(content), content.size());
    return path;
  }

  // Reads until readLine gives an empty optional, keeping each line as the reader returns it, with
  // its break removed.
  static QList<QByteArray> readAll(const QString& path) {
    QList<QByteArray> lines;
    LineReader reader(path);
    while (const std::optional<QByteArray> line = reader.readLine()) lines.append(*line);
    return lines;
  }

  // Removed with its files when the fixture is destroyed, so each test starts from an empty
  // directory.
  QTemporaryDir dir_;
};

const qsizetype kChunk = ChunkedFile::chunkSize;
const QString kYear = "2024";

// What the run takes of a line: its bytes and values, or the text of what reading it threw.
struct Taken {
  QByteArray bytes;
  std::optional<LineValues> values;
  QString error;
  bool operator==(const Taken&) const = default;
};

void PrintTo(const Taken& taken, std::ostream* os) {
  *os << taken.bytes.left(60).toStdString() << " error=" << taken.error.toStdString();
}

// Rethrows the stored exception only to read its message. Only types derived from std::exception
// are caught; any other type leaves this function.
QString TextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

// Builds the reference sequence. Only ListIndexError becomes the line's error text; any other
// exception from readImportLine ends the test.
std::vector<Taken> ReadOneByOne(const QString& path) {
  std::vector<Taken> lines;
  LineReader file(path);
  while (const std::optional<QByteArray> bytes = file.readLine()) {
    Taken line{.bytes = *bytes};
    try {
      line.values = readImportLine(*bytes, ImportLayout::Delimited, kYear);
    } catch (const ListIndexError& e) {
      line.error = QString::fromUtf8(e.what());
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<Taken> ReadAheadOf(const QString& path) {
  std::vector<Taken> lines;
  ReadAhead file(path, ImportLayout::Delimited, kYear);
  while (std::optional<ReadLine> line = file.next())
    lines.push_back({line->bytes, line->values, line->error ? TextOf(line->error) : QString()});
  return lines;
}

// Gives its bytes, then fails as a disk or a network share that went away does.
class FailingDevice : public QBuffer {
 public:
  explicit FailingDevice(const QByteArray& content) {
    setData(content);
    open(QIODevice::ReadOnly);
  }

 protected:
  // Once all bytes are read it returns -1 with an error string instead of the 0 that marks the
  // end, so the reader sees a failure and not the end of the file.
  qint64 readData(char* data, qint64 size) override {
    if (atEnd()) {
      setErrorString("Erro de E/S");
      return -1;
    }
    return QBuffer::readData(data, size);
  }
};

}  // namespace

// The count (for progress) ends lines at a lone CR too; the reader does not.
TEST_F(ImportFile, CountAndReadLines) {
  // At 10 MiB, this line spans many chunks, so its pieces must be joined.
  const QByteArray longLine(10 * 1024 * 1024, 'L');
  // With kChunk - 1 bytes in front, the next byte is the last byte of the first chunk. In "CR LF
  // across chunks" the CR ends chunk one and the LF starts chunk two.
  const QByteArray fill(kChunk - 1, 'x');
  // The count takes "a\r\r\nb" as 3: the lone CR, the CR LF, and the unended b. The reader gives
  // only "a\r" and "b". BOM, 0xFF and NUL bytes pass through unchanged.
  const struct {
    const char* name;
    QByteArray content;
    qint64 count;
    QList<QByteArray> lines;
  } cases[] = {
      {"empty file", "", 0, {}},
      {"LF", "a\nb\n", 2, {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", 2, {"a", "b"}},
      {"no break at the end", "a\r\nb", 2, {"a", "b"}},
      {"CR only", "a\rb\r", 2, {"a\rb\r"}},
      {"CR before CR LF", "a\r\r\nb", 3, {"a\r", "b"}},
      {"only a break", "\n", 1, {""}},
      {"blank lines", "\n\r\n\n", 3, {"", "", ""}},
      {"bytes as they are",
       QByteArray("\xEF\xBB\xBF"
                  "a\n\xFF\0b\n",
                  9),
       2,
       {"\xEF\xBB\xBF"
        "a",
        QByteArray("\xFF\0b", 3)}},
      {"CR LF across chunks", fill + "\r\ny", 2, {fill, "y"}},
      {"CR at the end of a chunk", fill + "\ry", 2, {fill + "\ry"}},
      {"LF at the start of a chunk", fill + "z\ny", 2, {fill + "z", "y"}},
      {"long line", longLine + "\r\nend", 2, {longLine, "end"}},
  };
  for (const auto& c : cases) {
    const QString path = write(c.content);
    EXPECT_EQ(countLines(path), c.count) << c.name;
    EXPECT_EQ(readAll(path), c.lines) << c.name;
  }
}

TEST_F(ImportFile, MissingFileOrFolderIsAnError) {
  // A path that does not exist and a directory must both fail to open.
  for (const QString& path : {dir_.filePath("nada.txt"), dir_.path()}) {
    EXPECT_THROW(countLines(path), AppError) << path.toStdString();
    EXPECT_THROW(ReadAhead(path, ImportLayout::Delimited, kYear), AppError) << path.toStdString();
    try {
      LineReader reader(path);
      ADD_FAILURE() << "opened " << path.toStdString();
    } catch (const AppError& e) {
      EXPECT_TRUE(e.message().startsWith("Cannot open file")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path)));
    }
  }
}

// Thousands of lines, many batches: accepted, passed over and short ones, in the file's order
// and each as reading it on its own gives it.
TEST_F(ImportFile, ReadAheadGivesEveryLineInOrderAsReadingOneByOneDoes) {
  // A header, then 5000 lines. Multiples of 3 give 1667 CANDIDATO lines that parse. Other
  // multiples of 11 give 303 short PARTIDO lines that throw. The rest are RODAPE lines.
  QByteArray content = "CABECALHO\n";
  for (int n = 0; n < 5000; ++n) {
    if (n % 3 == 0)
      content += "CANDIDATO;" + QByteArray::number(10000000000000LL + n) + ";ABCDEFG 2024 NOME " +
                 QByteArray::number(n) + ";2062;9492800;26/09/2024\n";
    else if (n % 11 == 0)
      content += "PARTIDO;" + QByteArray::number(n) + "\n";  // short: reading it throws
    else
      content += "RODAPE;" + QByteArray::number(n) + "\n";
  }
  const QString path = write(content);
  const std::vector<Taken> expected = ReadOneByOne(path);
  ASSERT_GT(expected.size(), 5000u);
  const auto count = [&](bool (*kind)(const Taken&)) {
    return std::count_if(expected.begin(), expected.end(), kind);
  };
  // These checks make sure the content really mixes both outcomes, so the final equality cannot
  // pass on lines that are all alike.
  ASSERT_GT(count([](const Taken& line) { return line.values.has_value(); }), 1000);
  ASSERT_GT(count([](const Taken& line) { return !line.error.isEmpty(); }), 100);
  EXPECT_EQ(ReadAheadOf(path), expected);
}

// Lines far longer than what is held ahead come out whole, one after the other.
TEST_F(ImportFile, ReadAheadHugeLinesComeOutWhole) {
  const QByteArray huge(3 * 1024 * 1024, 'x');
  QByteArray content;
  for (char end : {'a', 'b', 'c', 'd', 'e', 'f'}) content += huge + end + "\r\n";
  const QString path = write(content);
  const std::vector<Taken> lines = ReadAheadOf(path);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5].bytes, huge + 'f');
  // Only the last line is checked in full: 3 MiB plus 'f', with its CR LF removed and no values.
  EXPECT_FALSE(lines[5].values.has_value());
}

// A run that stops early leaves the rest unread, without waiting for it.
TEST_F(ImportFile, ReadAheadStopsWhenTheRunStopsTaking) {
  QByteArray content;
  // 200000 lines, so most of the file is still unread when file is destroyed at the end of the
  // test after taking one line.
  for (int n = 0; n < 200000; ++n) content += "PARTIDO;1;P;x;2062;9492800;01/02/2020\n";
  const QString path = write(content);
  ReadAhead file(path, ImportLayout::Delimited, kYear);
  const std::optional<ReadLine> first = file.next();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->values.has_value());
  EXPECT_EQ(first->values->Tipo, "PARTIDO");
}

// The lines read before the file failed come out before the failure, whatever batch they were
// read in, so that it is told on its own line.
TEST_F(ImportFile, ReadAheadGivesTheLinesBeforeAReadFailureThenTheFailure) {
  // Runs with 1, 10 and 300 lines, so the failure follows different numbers of good lines.
  for (const int lines : {1, 10, 300}) {
    QByteArray content;
    for (int n = 1; n <= lines; ++n)
      content += "PARTIDO;" + QByteArray::number(n) + ";P;x;2062;9492800;01/02/2020\n";
    // Built from a LineReader over a ChunkedFile over the device. "rede.csv" is the name that the
    // failure text shows.
    ReadAhead file(LineReader(ChunkedFile(std::make_unique<FailingDevice>(content), "rede.csv")),
                   ImportLayout::Delimited, kYear);
    for (int n = 1; n <= lines; ++n) {
      const std::optional<ReadLine> line = file.next();
      ASSERT_TRUE(line.has_value()) << lines << " lines, line " << n;
      ASSERT_TRUE(line->values.has_value());
      // The second column is n, so this also checks the order.
      EXPECT_EQ(line->values->CNPJ, QString::number(n));
    }
    try {
      // After the last good line, next() must throw the read failure instead of giving an empty
      // optional.
      file.next();
      ADD_FAILURE() << lines << " lines: no failure after them";
    } catch (const AppError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), "Cannot read file \"rede.csv\". Erro de E/S");
    }
  }
}
