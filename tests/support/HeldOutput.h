#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestServer.h"

namespace tavrel::test {

// A program's standard output through a named pipe that only the test reads, and only as far as
// it chooses: give path() to StartCommand. A QProcess pipe would be read by any event loop, a
// window's run included. This pipe holds a page, so a program that writes on waits in its write
// a page (and its own buffers) beyond what the test has read, until the test reads on. POSIX.
class HeldOutput {
 public:
  HeldOutput() {
    if (!dir_.isValid()) throw TestServerError("cannot create a folder for a named pipe");
    path_ = dir_.filePath("output");
    const QByteArray name = QFile::encodeName(path_);
    if (mkfifo(name.constData(), 0600) != 0) fail("mkfifo");
    // Open before the program starts, so that its open for writing does not wait for a reader.
    fd_ = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail("open");
    if (fcntl(fd_, F_SETPIPE_SZ, 1) < 0) fail("F_SETPIPE_SZ");
    if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) < 0) fail("F_SETFL");
    if (pipe2(stop_, O_CLOEXEC) != 0) fail("pipe2");
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
  ~HeldOutput() {
    if (reader_.joinable()) {
      // A test that ended early may leave its program running.
      (void)!write(stop_[1], "", 1);
      reader_.join();
    }
    for (const int fd : {fd_, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }

  QString path() const { return path_; }

  // Reads on until a whole line that starts with start has been read; false if the output ended
  // (the program closed it, or it never started) first. Only before release().
  bool readUntilLine(const QByteArray& start) {
    for (;;) {
      for (qsizetype end; (end = read_.indexOf('\n', scanned_)) >= 0; scanned_ = end + 1)
        if (read_.mid(scanned_, start.size()) == start) {
          scanned_ = end + 1;
          return true;
        }
      if (!readSome()) return false;
    }
  }

  // From now on a thread reads the rest as it comes, so that the program is held no more.
  void release() {
    if (reader_.joinable() || ended_) return;
    reader_ = std::thread([this] {
      pollfd fds[] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      while (!ended_) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if (fds[0].revents != 0 && !readSome()) return;
      }
    });
  }

  // The whole output, once the program has closed it.
  QByteArray all() {
    if (reader_.joinable())
      reader_.join();
    else
      while (readSome()) {
      }
    return read_;
  }

 private:
  // false at the end of the output.
  bool readSome() {
    char chunk[1024];
    for (;;) {
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      read_.append(chunk, n);
      return true;
    }
  }

  [[noreturn]] void fail(const char* what) {
    throw TestServerError(std::string(what) + " for " + path_.toStdString() + ": " +
                          std::strerror(errno));
  }

  QTemporaryDir dir_;
  QString path_;
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  QByteArray read_;
  qsizetype scanned_ = 0;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace tavrel::test
