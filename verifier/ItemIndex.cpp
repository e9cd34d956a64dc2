/*
 * Loads the items of bookset 0 into a hash map in one pass and answers lookups from it. The
 * constructor and Find build their keys with the same Key function, so a stored item and a search
 * for it agree byte for byte. Later changes to the table do not reach the map.
 */
#include "verifier/ItemIndex.h"

#include <cstring>
#include <utility>

#include "schema/ItemsFields.h"

namespace verifier {

ItemIndex::ItemIndex(VerifyTable& items) {
  static constexpr schema::IntField kRoleFields[8] = {
      schema::items::Benefactor, schema::items::Beneficiary, schema::items::Beneficiary2,
      schema::items::Borrower,   schema::items::Buyer,       schema::items::MadeBy,
      schema::items::Merchant,   schema::items::Owner};
  // In the order the rows are stored: a map does not care, and this is
  // the quickest way through the table.
  items.SetIndexName("");
  items_.reserve(static_cast<size_t>(items.RecordCount()));
  for (items.First(); !items.IsEmpty() && !items.Eof(); items.Next()) {
    if (items.Int(schema::items::Bookset) != 0) continue;
    LinkedItem item;
    item.Figures = ItemFigures::Read(items);
    item.Book = items.Int(schema::items::Book);
    item.Box = items.Int(schema::items::Box);
    item.Claim = items.Int(schema::items::Claim);
    for (size_t r = 0; r < 8; ++r) item.Roles[r] = items.Int(kRoleFields[r]);
    std::string key;
    Key(key, item.Book, items.Text(schema::items::UpperName));
    // A repeated key keeps the first row read.
    items_.emplace(std::move(key), item);
  }
  items.SetIndexName(schema::items::PrimaryIndex);
}

// The book's fixed width needs no separator: book 1 with "2A" and book 12 with "A" give different
// keys.
void ItemIndex::Key(std::string& key, int32_t book, std::string_view keyName) {
  key.assign(sizeof book, '\0');
  std::memcpy(key.data(), &book, sizeof book);
  key.append(keyName);
}

const LinkedItem* ItemIndex::Find(int32_t book, std::string_view keyName) const {
  // Calls share probe_, so two threads must not search one index at once.
  Key(probe_, book, keyName);
  const auto it = items_.find(probe_);
  return it == items_.end() ? nullptr : &it->second;
}

}  // namespace verifier
