#pragma once

#include "firebird/Attachment.h"

namespace fb {

// A read-committed (record versions) write transaction that waits on lock conflicts.
// Rolled back when destroyed while still active.
class Transaction {
 public:
  // With a table named, the transaction reserves it from its start: others may read it, and
  // whoever else writes to it waits until this transaction ends. With lockTimeout seconds, a wait
  // on a lock (the reservation's among them) fails after that long with isc_lock_timeout; 0 waits
  // as long as it takes.
  explicit Transaction(Attachment& attachment, const QByteArray& protectedTable = {},
                       int lockTimeout = 0);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();
  bool active() const { return handle_ != 0; }

  Attachment& attachment() const { return attachment_; }
  isc_tr_handle* handle() { return &handle_; }

 private:
  Attachment& attachment_;
  isc_tr_handle handle_ = 0;
};

}  // namespace fb
