// A set of names without regard to case that hands out unique ones: the
// names of an operator's links made unique in their order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Cp1252.h"

namespace zdb {

// Names without regard to case, looked up in constant time (a few of them
// by a scan, cheaper than hashing each); Take gives a name, or name_1,
// name_12, name_123 ... until one is not taken, and takes it. Names are
// only ever added, so the search for a name goes on where the last one for
// it stopped: a name repeated n times costs n candidates, not n * n.
class TZDBNameSet {
 public:
  void Add(std::string_view name) {
    if (names_.empty() && few_.size() < kFew) {
      few_.emplace_back(name);
      return;
    }
    if (names_.empty())
      for (const std::string& n : few_) names_.insert(rtl::AnsiUpperCase(n));
    names_.insert(rtl::AnsiUpperCase(name));
  }
  bool Has(std::string_view name) const {
    if (!names_.empty()) return names_.count(rtl::AnsiUpperCase(name)) != 0;
    for (const std::string& n : few_)
      if (rtl::AnsiSameUpperCase(n, name)) return true;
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
  static constexpr size_t kFew = 16;
  // The names while there are few, as given; past that, upper-cased in
  // names_ (few_ is then no longer read).
  std::vector<std::string> few_;
  std::unordered_set<std::string> names_;
  // For each name asked for, the count of suffixes its last search added.
  std::unordered_map<std::string, int32_t> stopped_;
};

}  // namespace zdb
