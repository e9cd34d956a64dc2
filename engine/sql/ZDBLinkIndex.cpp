/*
 * Finds an operator's links by name or by the input link they read, and filters names that surely
 * match nothing. The constructor fills the table by Name and the reader lists of both inputs;
 * Named fills the DisplayName table when first asked for it. Both kinds of search append to the
 * caller's vector and order only the part they added, so earlier entries stay in place. The index
 * keeps views of the links and their strings, so these must outlive it unchanged.
 */
#include "engine/sql/ZDBLinkIndex.h"

#include <algorithm>

#include "engine/sql/ZDBRelationalAlgebra.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

// The loops that probe a table stop only at an empty slot, so at least half the slots must stay
// free. The size is a power of two so that size - 1 serves as a mask: 0 to 8 links give 16 slots,
// 9 give 32.
size_t TableSize(size_t count) {
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  return size;
}

}  // namespace

void TZDBNameFilter::Add(std::string_view name) {
  if (name.empty()) return;
  size_t bit = 0;
  // A name that is not plain may equal names with other hashes in the collation, so no single bit
  // can stand for it. Setting all of them makes MayHold answer true from then on, and Merge
  // carries that upwards.
  if (!BitOf(name, bit)) {
    for (uint64_t& word : bits_) word = ~uint64_t{0};
    return;
  }
  bits_[bit / 64] |= uint64_t{1} << (bit % 64);
}

void TZDBNameFilter::Merge(const TZDBNameFilter& other) {
  for (size_t i = 0; i < 4; ++i) bits_[i] |= other.bits_[i];
}

bool TZDBNameFilter::MayHold(std::string_view name) const {
  size_t bit = 0;
  // Add leaves no trace of an empty name, so the filter cannot rule one out and answers true.
  if (name.empty() || !BitOf(name, bit)) return true;
  return (bits_[bit / 64] >> (bit % 64)) & 1u;
}

bool TZDBNameFilter::BitOf(std::string_view name, size_t& bit) {
  // The folded hash, and whether the name is plain, in one pass.
  uint32_t h = 2166136261u;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
    h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  // The high half is folded into the low one before the cut to 0..255. A hash of 0x12345678 gives
  // 0x4C, which is 76: bit 12 of word 1.
  bit = (h ^ (h >> 16)) & 255u;
  return true;
}

// FNV-1a over the name with a-z folded to A-Z.
uint32_t TZDBLinkIndex::FoldedHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  return h;
}

bool TZDBLinkIndex::Indexable(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

bool TZDBLinkIndex::SameName(std::string_view a, std::string_view b) {
  // Plain names (an empty one too) compare by their bytes with a-z folded,
  // in one pass that also sees whether they are plain.
  auto plain = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  // A difference is only remembered here, not returned at once: a character further on that is not
  // plain must still send the whole pair to the collation.
  bool same = a.size() == b.size();
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (!plain(ca) || !plain(cb)) return rtl::AnsiSameText(a, b);
    same = same && fold(ca) == fold(cb);
  }
  for (size_t i = common; i < a.size(); ++i)
    if (!plain(static_cast<unsigned char>(a[i]))) return rtl::AnsiSameText(a, b);
  for (size_t i = common; i < b.size(); ++i)
    if (!plain(static_cast<unsigned char>(b[i]))) return rtl::AnsiSameText(a, b);
  return same;
}

const std::string& TZDBLinkIndex::NameOf(int32_t linkNo, bool byDisplayName) const {
  const TZDBFieldLink& link = links_[static_cast<size_t>(linkNo)];
  return byDisplayName ? link.DisplayName : link.Name;
}

void TZDBLinkIndex::Add(Names& names, std::string_view name, int32_t linkNo) const {
  if (name.empty()) return;
  // Such a name is kept as a view and compared in the collation by Find, since its folded hash
  // could differ from that of an equal name.
  if (!Indexable(name)) {
    names.other.emplace_back(name, linkNo);
    return;
  }
  const uint32_t hash = FoldedHash(name);
  // Links with the same name each take a slot of their own, further along the same probe run, so
  // Find must walk on to the empty slot to collect them all.
  const size_t mask = names.slots.size() - 1;
  size_t at = hash & mask;
  while (names.slots[at].LinkNo >= 0) at = (at + 1) & mask;
  names.slots[at] = {hash, linkNo};
}

TZDBLinkIndex::TZDBLinkIndex(std::span<const TZDBFieldLink> links, const TZDBAO* left,
                             const TZDBAO* right)
    : links_(links), inputs_{left, right} {
  byName_.slots.resize(TableSize(links.size()));
  for (int side = 0; side < 2; ++side)
    if (inputs_[side]) first_[side].assign(static_cast<size_t>(inputs_[side]->LinkCount()), -1);
  for (size_t i = 0; i < links.size(); ++i) {
    const TZDBFieldLink& link = links[i];
    const auto linkNo = static_cast<int32_t>(i);
    Add(byName_, link.Name, linkNo);
    for (int side = 0; side < 2; ++side) {
      // The two sides are tested separately, so when one operator is both inputs its readers are
      // recorded under both.
      if (!link.SourceOperator || link.SourceOperator != inputs_[side]) continue;
      const int32_t n = link.SourceFieldNo;
      if (n < 0) continue;
      // The list starts at the input's link count; a higher field number lengthens it, with -1 for
      // the numbers between.
      if (static_cast<size_t>(n) >= first_[side].size())
        first_[side].resize(static_cast<size_t>(n) + 1, -1);
      if (first_[side][static_cast<size_t>(n)] < 0) {
        first_[side][static_cast<size_t>(n)] = linkNo;
      } else {
        // Links are visited in ascending order, so the first list holds the lowest reader. If
        // links 0 and 3 both read link 2 of the left input, first_[0][2] is 0 and more_[0] gets
        // the pair 2, 3.
        more_[side].emplace_back(n, linkNo);
      }
    }
  }
}

void TZDBLinkIndex::Find(const Names& names, bool byDisplayName, std::string_view name,
                         std::vector<int32_t>& out) const {
  const size_t start = out.size();
  const uint32_t hash = FoldedHash(name);
  const size_t mask = names.slots.size() - 1;
  for (size_t at = hash & mask; names.slots[at].LinkNo >= 0; at = (at + 1) & mask) {
    const Slot& slot = names.slots[at];
    // Different names can share a hash, so the names are compared too; the hash only spares most
    // of those comparisons.
    if (slot.Hash == hash && rtl::SameText(NameOf(slot.LinkNo, byDisplayName), name))
      out.push_back(slot.LinkNo);
  }
  for (const auto& [other, linkNo] : names.other)
    if (rtl::AnsiSameText(other, name)) out.push_back(linkNo);
  // The short list is searched after the table, so its links may belong between those already
  // found: 2 and 7 from the table and 4 from the list become 2, 4, 7.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}

void TZDBLinkIndex::Named(std::string_view name, bool byDisplayName,
                          std::vector<int32_t>& out) const {
  if (byDisplayName && !displayNamesMade_) {
    // Made at the first search by display name: most operators' links
    // have none, and most searches find a link by its name.
    byDisplayName_.slots.resize(TableSize(links_.size()));
    for (size_t i = 0; i < links_.size(); ++i)
      Add(byDisplayName_, links_[i].DisplayName, static_cast<int32_t>(i));
    displayNamesMade_ = true;
  }
  Find(byDisplayName ? byDisplayName_ : byName_, byDisplayName, name, out);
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
    // True even if nothing was appended: the input is known and no link reads that number. A
    // caller must tell this from False, which says nothing about the links.
    return true;
  }
  return false;
}

}  // namespace zdb
