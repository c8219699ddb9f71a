/*
 * check() reads a filled status vector: it gives true when the call succeeded and false when the
 * failure carries the expected code. Otherwise it throws an Error, first marking the watched
 * attachment lost if the connection went.
 */
#include "firebird/Status.h"

#include <vector>

namespace fb {

bool Status::check() {
  if (vector_[0] != isc_arg_gds || vector_[1] == 0) return true;
  std::vector<long> codes;
  std::vector<QString> arguments;
  for (const ISC_STATUS* v = vector_; *v != isc_arg_end && *v != isc_arg_warning;) {
    if (v[0] == isc_arg_gds) codes.push_back(static_cast<long>(v[1]));
    if (v[0] == isc_arg_string)
      arguments.push_back(QString::fromUtf8(reinterpret_cast<const char*>(v[1])));
    if (v[0] == isc_arg_cstring)
      arguments.push_back(QString::fromUtf8(reinterpret_cast<const char*>(v[2]), int(v[1])));
    // A counted string takes three slots (kind, length, pointer); every other entry takes two.
    v += *v == isc_arg_cstring ? 3 : 2;
  }
  for (const long code : codes) {
    if (expected_ != 0 && code == expected_) return false;
  }
  Error error(client_.formatStatus(vector_), std::move(codes), std::move(arguments));
  if (watched_ != nullptr && error.connectionLost()) watched_->markLost(error);
  throw error;
}

}  // namespace fb
