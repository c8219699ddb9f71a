/*
 * Carries a database failure's formatted text, also as the runtime_error message, together with
 * the library's codes and string arguments; the predicates answer by looking for particular codes
 * anywhere in that list.
 */
#include "firebird/Error.h"

#include <ibase.h>

#include <algorithm>

namespace fb {

Error::Error(const QString& message, std::vector<long> codes, std::vector<QString> arguments)
    : std::runtime_error(message.toStdString()),
      message_(message),
      codes_(std::move(codes)),
      arguments_(std::move(arguments)) {}

bool Error::has(long code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

}  // namespace fb

namespace fb {

bool Error::connectionLost() const {
  // Any one of these codes, at any position in the list, counts as a lost connection.
  for (const long code : {isc_network_error, isc_net_read_err, isc_net_write_err,
                          isc_lost_db_connection, isc_att_shutdown, isc_conn_lost, isc_shutdown}) {
    if (has(code)) return true;
  }
  return false;
}

bool Error::lockTimedOut() const {
  return has(isc_lock_timeout);
}

bool Error::duplicateKey() const {
  return has(isc_unique_key_violation) || has(isc_no_dup);
}

bool Error::moreThanOneRow() const {
  return has(isc_sing_select_err);
}

}  // namespace fb
