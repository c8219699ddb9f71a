#include "import/ReadAhead.h"
#include "common/AppError.h"
#include "import/ImportLine.h"
#include "import/LineReader.h"
#include "import/ListIndexError.h"

#include "LineValuesPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kYear = "2024";

class ReadAheadFile : public ::testing::Test {
 protected:
  QString write(const QByteArray& content) {
    const QString path = dir_.filePath("campanha.csv");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(content), content.size());
    return path;
  }

  QTemporaryDir dir_;
};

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

QString TextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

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

}  // namespace

// Thousands of lines, many batches: accepted, passed over and short ones, in the file's order
// and each as reading it on its own gives it.
TEST_F(ReadAheadFile, GivesEveryLineInOrderAsReadingOneByOneDoes) {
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
  ASSERT_GT(count([](const Taken& line) { return line.values.has_value(); }), 1000);
  ASSERT_GT(count([](const Taken& line) { return !line.error.isEmpty(); }), 100);
  EXPECT_EQ(ReadAheadOf(path), expected);
}

// Lines far longer than what is held ahead come out whole, one after the other.
TEST_F(ReadAheadFile, HugeLinesComeOutWhole) {
  const QByteArray huge(3 * 1024 * 1024, 'x');
  QByteArray content;
  for (char end : {'a', 'b', 'c', 'd', 'e', 'f'}) content += huge + end + "\r\n";
  const QString path = write(content);
  const std::vector<Taken> lines = ReadAheadOf(path);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5].bytes, huge + 'f');
  EXPECT_FALSE(lines[5].values.has_value());
}

// A run that stops early leaves the rest unread, without waiting for it.
TEST_F(ReadAheadFile, StopsWhenTheRunStopsTaking) {
  QByteArray content;
  for (int n = 0; n < 200000; ++n) content += "PARTIDO;1;P;x;2062;9492800;01/02/2020\n";
  const QString path = write(content);
  ReadAhead file(path, ImportLayout::Delimited, kYear);
  const std::optional<ReadLine> first = file.next();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->values.has_value());
  EXPECT_EQ(first->values->Tipo, "PARTIDO");
}

TEST_F(ReadAheadFile, MissingFileThrowsAtOnce) {
  EXPECT_THROW(ReadAhead(dir_.filePath("nada.csv"), ImportLayout::Delimited, kYear), AppError);
}
