#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "common/AppError.h"
#include "firebird/Connection.h"

// Tells an insert into the contributor table that the database refused only because its code
// had been taken, between the read of the next free code and the insert, by another writer,
// from one refused for its own values: the first breaks a unique key made of COD_CAM alone (the
// primary key), the second anything else.
class TakenCode {
 public:
  // How many codes one line is given before the run gives up.
  static constexpr int kTries = 10;

  explicit TakenCode(fb::Connection& connection) : connection_(connection) {}

  bool caused(const std::exception& failure);
  // The failure of a line whose code was taken at every try, the last one being code.
  static AppError givenUp(const QString& CNPJ, qint32 code);

 private:
  fb::Connection& connection_;
  // The names of those keys and of their indexes, read at the first refusal.
  std::optional<QStringList> keys_;
};
