#include "verifier/ItemIndex.h"

#include <cstring>
#include <utility>

namespace verifier {

ItemIndex::ItemIndex(VerifyTable& items) {
  static constexpr const char* kRoleFields[8] = {"IT0445", "IT0430", "IT0440", "IT0490",
                                                 "IT0310", "IT0520", "IT0180", "IT0450"};
  // In the order the rows are stored: a map does not care, and this is
  // the quickest way through the table.
  items.SetIndexName("");
  items_.reserve(static_cast<size_t>(items.RecordCount()));
  for (items.First(); !items.IsEmpty() && !items.Eof(); items.Next()) {
    if (items.Int("IT0000") != 0) continue;
    LinkedItem item;
    item.Figures = ItemFigures::Read(items);
    item.Book = items.Int("IT0010");
    item.Box = items.Int("IT0080");
    item.Claim = items.Int("IT0460");
    for (size_t r = 0; r < 8; ++r) item.Roles[r] = items.Int(kRoleFields[r]);
    std::string key;
    Key(key, item.Book, items.Text("IT0020"));
    items_.emplace(std::move(key), item);
  }
  items.SetIndexName("idxPrimaryKey");
}

void ItemIndex::Key(std::string& key, int32_t book, std::string_view keyName) {
  key.assign(sizeof book, '\0');
  std::memcpy(key.data(), &book, sizeof book);
  key.append(keyName);
}

const LinkedItem* ItemIndex::Find(int32_t book, std::string_view keyName) const {
  Key(probe_, book, keyName);
  const auto it = items_.find(probe_);
  return it == items_.end() ? nullptr : &it->second;
}

}  // namespace verifier
