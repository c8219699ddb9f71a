#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// A file read front to back in pieces of bounded size, so that files of any size are read in
// constant memory. Failures throw AppError with the file's name and the system's reason.
class ChunkedFile {
 public:
  explicit ChunkedFile(const QString& path);
  // Bytes from a device already open for reading; name is what failures call it.
  ChunkedFile(std::unique_ptr<QIODevice> device, const QString& name);

  // The next bytes of the file, at most chunkSize of them; empty at the end.
  QByteArray next();

  static constexpr qint64 chunkSize = 64 * 1024;

 private:
  std::unique_ptr<QIODevice> file_;
  QString name_;
};
