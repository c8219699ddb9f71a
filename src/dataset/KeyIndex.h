#pragma once

#include <algorithm>
#include <compare>
#include <optional>
#include <vector>

#include "dataset/RowStore.h"

// Finds rows by the value of one integer field without scanning them, in 8 bytes a row. Keys
// need not be unique: a refused insert may leave two rows with one key.
class KeyIndex {
 public:
  KeyIndex(const RowStore& rows, int field, const std::vector<RowId>& liveRows);

  int field() const { return field_; }
  void add(const FieldValue& key, RowId row);
  void remove(const FieldValue& key, RowId row);
  // The earliest row with key that accepted(row) takes.
  template <class Accept>
  std::optional<RowId> find(qint32 key, Accept accepted) const {
    // Entries of one key stand in row order.
    for (auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0});
         it != entries_.end() && it->key == key; ++it)
      if (accepted(it->row)) return it->row;
    return std::nullopt;
  }

 private:
  struct Entry {
    qint32 key;
    RowId row;
    auto operator<=>(const Entry&) const = default;
  };

  int field_;
  std::vector<Entry> entries_;  // by key, then row
};
