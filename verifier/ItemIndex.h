// The items of bookset 0 as the tests that follow links see them: what
// each item adds to a total and which entries it names, found by its key
// (book, upper-case name). The tests that follow the cross references look
// an item up once per link; this index reads the items once and answers
// each link from memory instead of a search of the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "verifier/VerifyFigures.h"

namespace verifier {

struct LinkedItem {
  ItemFigures Figures;
  int32_t Book = 0;   // IT0010
  int32_t Box = 0;    // IT0080
  int32_t Claim = 0;  // IT0460
  // The entity of each role in roll-up order (IT0445, IT0430, IT0440,
  // IT0490, IT0310, IT0520, IT0180, IT0450).
  std::array<int32_t, 8> Roles{};
};

class ItemIndex {
 public:
  // Reads every Items row of bookset 0 once (the table is left on
  // "idxPrimaryKey").
  explicit ItemIndex(VerifyTable& items);

  // The item of that book and key name, or nullptr.
  const LinkedItem* Find(int32_t book, std::string_view keyName) const;

 private:
  // The map's key: the book's four bytes, then the name.
  static void Key(std::string& key, int32_t book, std::string_view keyName);

  std::unordered_map<std::string, LinkedItem> items_;
  // The key of the last search, kept so that a search allocates nothing.
  mutable std::string probe_;
};

}  // namespace verifier
