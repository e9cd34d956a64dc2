// A set of names without regard to case that hands out unique ones: the
// names of an operator's links made unique in their order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/sql/ZDBLinkIndex.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

// Names without regard to case, looked up in constant time; Take gives a
// name, or name_1, name_12, name_123 ... until one is not taken, and takes
// it. Names are only ever added, so the search for a name goes on where the
// last one for it stopped: a name repeated n times costs n candidates, not
// n * n.
// A plain name (ASCII letters, digits and underscores) equals another only
// when both are plain and equal with a-z folded (the code page's upper case
// keeps the two kinds apart): those are kept as they are in a table of
// their folded hashes, without a string made per look-up; any other name
// is kept upper-cased.
class TZDBNameSet {
 public:
  void Add(std::string_view name) {
    if (!TZDBLinkIndex::Indexable(name)) {
      other_.insert(rtl::AnsiUpperCase(name));
      return;
    }
    if (2 * (plain_.size() + 1) > slots_.size()) Grow();
    Place(TZDBLinkIndex::FoldedHash(name), static_cast<uint32_t>(plain_.size()));
    plain_.emplace_back(name);
  }
  bool Has(std::string_view name) const {
    if (!TZDBLinkIndex::Indexable(name)) return other_.count(rtl::AnsiUpperCase(name)) != 0;
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t at = TZDBLinkIndex::FoldedHash(name) & mask; slots_[at] != 0; at = (at + 1) & mask)
      if (TZDBLinkIndex::SameName(plain_[slots_[at] - 1], name)) return true;
    return false;
  }
  std::string Take(std::string name) {
    // A name not taken has had no search stop on it: it is taken as it is.
    if (!Has(name)) {
      Add(name);
      return name;
    }
    int32_t& counter = stopped_.try_emplace(rtl::AnsiUpperCase(name), 0).first->second;
    if (counter > 0) {
      name += "_1";
      for (int32_t c = 2; c <= counter; ++c) name += std::to_string(c);
    }
    for (; Has(name); name += ++counter == 1 ? "_1" : std::to_string(counter)) {
    }
    Add(name);
    return name;
  }

 private:
  void Place(uint32_t hash, uint32_t index) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = index + 1;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(16, 2 * slots_.size()), 0);
    for (size_t i = 0; i < plain_.size(); ++i)
      Place(TZDBLinkIndex::FoldedHash(plain_[i]), static_cast<uint32_t>(i));
  }

  // The plain names as given; slots_: a power of two, at most half full,
  // each 0 or 1 + the index of a plain name.
  std::vector<std::string> plain_;
  std::vector<uint32_t> slots_;
  // The other names, upper-cased.
  std::unordered_set<std::string> other_;
  // For each name asked for, the count of suffixes its last search added.
  std::unordered_map<std::string, int32_t> stopped_;
};

}  // namespace zdb
