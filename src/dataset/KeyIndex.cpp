/*
 * Keeps one integer field's non-null keys as (key, row) pairs in a vector sorted by key, then row,
 * built once from the live rows. After that, add and remove keep the vector sorted as single rows
 * come and go.
 */
#include "dataset/KeyIndex.h"

#include <algorithm>

KeyIndex::KeyIndex(const RowStore& rows, int field, const std::vector<RowId>& liveRows)
    : field_(field) {
  entries_.reserve(liveRows.size());
  for (const RowId row : liveRows) {
    // A null key gets no entry, so find never yields a row whose field is null.
    if (!rows.isNull(row, field))
      entries_.push_back({static_cast<qint32>(rows.number(row, field)), row});
  }
  std::sort(entries_.begin(), entries_.end());
}

void KeyIndex::add(const FieldValue& key, RowId row) {
  const auto* value = std::get_if<qint32>(&key);
  if (value == nullptr) return;
  const Entry entry{*value, row};
  // New rows mostly come with the highest key and the highest id: at the end.
  if (entries_.empty() || entries_.back() < entry) {
    entries_.push_back(entry);
  } else {
    // upper_bound puts the entry after any equal pair, so entries stay sorted by key, then row.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), entry), entry);
  }
}

void KeyIndex::remove(const FieldValue& key, RowId row) {
  const auto* value = std::get_if<qint32>(&key);
  if (value == nullptr) return;
  const Entry entry{*value, row};
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), entry);
  if (found != entries_.end() && *found == entry) entries_.erase(found);
}
