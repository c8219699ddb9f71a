#pragma once

#include <QString>

#include "firebird/Connection.h"

namespace tavrel::test {

// Another workstation's program writing to the contributor table, as the suite's other programs
// do: attached as SYSDBA through the tests' client library, in a transaction of its own.
class OtherWriter {
 public:
  explicit OtherWriter(const QString& database);

  // Stores a row of its own (CNPJ 99999999000199) under code; uncommitted until commit().
  void insert(int code);
  void commit() { connection_.commit(); }

 private:
  fb::Connection connection_;
};

}  // namespace tavrel::test
