#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace fb {

// Every failure of the database layer: the text is the client library's own formatted message.
class Error : public std::runtime_error {
 public:
  // codes: the library's error codes (isc_...), most general first; none for our own errors.
  // arguments: the texts the codes are about (a constraint's, an index's, a table's name), in
  // the order the library gave them.
  explicit Error(const QString& message, std::vector<long> codes = {},
                 std::vector<QString> arguments = {});
  const QString& message() const { return message_; }
  bool has(long code) const;
  const std::vector<QString>& arguments() const { return arguments_; }
  // The server or the network went away: the attachment is of no further use.
  bool connectionLost() const;
  // A wait on a lock outlasted the transaction's lock timeout.
  bool lockTimedOut() const;
  // A unique or primary key would hold a value twice; arguments() name the key or its index.
  bool duplicateKey() const;
  // A statement meant to give back one row had more than one to give.
  bool moreThanOneRow() const;

 private:
  QString message_;
  std::vector<long> codes_;
  std::vector<QString> arguments_;
};

}  // namespace fb
