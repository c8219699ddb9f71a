/*
 * Reads a device in chunks of at most chunkSize bytes, from a path it opens or a device already
 * open; failures throw AppError naming the file, in native separators, with the device's reason.
 */
#include "import/ChunkedFile.h"

#include "common/AppError.h"

#include <QDir>
#include <QFile>

namespace {

std::unique_ptr<QIODevice> Opened(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(path), file->errorString()));
  }
  return file;
}

}  // namespace

ChunkedFile::ChunkedFile(const QString& path) : ChunkedFile(Opened(path), path) {}

ChunkedFile::ChunkedFile(std::unique_ptr<QIODevice> device, const QString& name)
    : file_(std::move(device)), name_(name) {}

QByteArray ChunkedFile::next() {
  QByteArray chunk(chunkSize, Qt::Uninitialized);
  const qint64 read = file_->read(chunk.data(), chunkSize);
  if (read < 0) {
    throw AppError(QStringLiteral("Cannot read file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(name_), file_->errorString()));
  }
  // A short read shrinks the chunk, and 0 bytes at the end give an empty one.
  chunk.truncate(read);
  return chunk;
}
