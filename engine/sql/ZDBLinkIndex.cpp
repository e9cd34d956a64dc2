#include "engine/sql/ZDBLinkIndex.h"

#include <algorithm>

#include "engine/sql/ZDBRelationalAlgebra.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

std::string AsciiUpper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

bool TZDBLinkIndex::Indexable(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

void TZDBLinkIndex::Add(Names& names, const std::string& name, int32_t linkNo) {
  if (name.empty()) return;
  if (Indexable(name)) {
    names.plain[AsciiUpper(name)].push_back(linkNo);
  } else {
    names.other.emplace_back(name, linkNo);
  }
}

TZDBLinkIndex::TZDBLinkIndex(std::span<const TZDBFieldLink> links, const TZDBAO* left,
                             const TZDBAO* right)
    : inputs_{left, right} {
  for (int side = 0; side < 2; ++side)
    if (inputs_[side]) first_[side].assign(static_cast<size_t>(inputs_[side]->LinkCount()), -1);
  for (size_t i = 0; i < links.size(); ++i) {
    const TZDBFieldLink& link = links[i];
    const auto linkNo = static_cast<int32_t>(i);
    Add(byName_, link.Name, linkNo);
    Add(byDisplayName_, link.DisplayName, linkNo);
    for (int side = 0; side < 2; ++side) {
      if (!link.SourceOperator || link.SourceOperator != inputs_[side]) continue;
      const int32_t n = link.SourceFieldNo;
      if (n < 0) continue;
      if (static_cast<size_t>(n) >= first_[side].size())
        first_[side].resize(static_cast<size_t>(n) + 1, -1);
      if (first_[side][static_cast<size_t>(n)] < 0) {
        first_[side][static_cast<size_t>(n)] = linkNo;
      } else {
        more_[side].emplace_back(n, linkNo);
      }
    }
  }
}

void TZDBLinkIndex::Find(const Names& names, std::string_view name, std::vector<int32_t>& out) {
  const size_t start = out.size();
  if (const auto it = names.plain.find(AsciiUpper(name)); it != names.plain.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  bool added = false;
  for (const auto& [other, linkNo] : names.other)
    if (rtl::AnsiSameText(other, name)) {
      out.push_back(linkNo);
      added = true;
    }
  if (added) std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

void TZDBLinkIndex::Named(std::string_view name, bool byDisplayName,
                          std::vector<int32_t>& out) const {
  Find(byDisplayName ? byDisplayName_ : byName_, name, out);
}

bool TZDBLinkIndex::Reading(const TZDBAO* input, int32_t inputLinkNo,
                            std::vector<int32_t>& out) const {
  for (int side = 0; side < 2; ++side) {
    if (!input || input != inputs_[side]) continue;
    const size_t start = out.size();
    if (inputLinkNo >= 0 && static_cast<size_t>(inputLinkNo) < first_[side].size() &&
        first_[side][static_cast<size_t>(inputLinkNo)] >= 0)
      out.push_back(first_[side][static_cast<size_t>(inputLinkNo)]);
    bool added = false;
    for (const auto& [n, linkNo] : more_[side])
      if (n == inputLinkNo) {
        out.push_back(linkNo);
        added = true;
      }
    if (added) std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
    return true;
  }
  return false;
}

}  // namespace zdb
