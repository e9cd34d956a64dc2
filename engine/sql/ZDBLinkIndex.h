// The links of an operator with many of them (a join of many tables) found
// without a scan: by name and display name, and by the input link they
// read. The operator makes it when a search first needs it and drops it
// whenever its links change, so it always describes the links as they are.
//
// Names compare as the operator's searches do, without regard to case in
// the collation. That is a plain match of ASCII letters folded to one case
// only for names of ASCII letters, digits and underscores: those are kept
// in an open-addressing table of their folded hashes (made without an
// allocation per name); a link of any other name is kept on a short list
// that every search tests in the collation, and a search for any other
// name is not answered here (the caller scans).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zdb {

class TZDBAO;
struct TZDBFieldLink;

// The names a search could find in an operator and the operators below it:
// one bit of 256 per plain name, set by its folded hash (names equal as the
// searches compare them set the same bit), and every bit once a name is not
// plain. A name whose bit is clear is none of the names added.
class TZDBNameFilter {
 public:
  void Add(std::string_view name);
  void Merge(const TZDBNameFilter& other);
  // False only when no name added equals name; a name that is not plain
  // may equal any.
  bool MayHold(std::string_view name) const;

 private:
  // The bit of a plain name (its folded hash, as FoldedHash makes it);
  // False for any other name.
  static bool BitOf(std::string_view name, size_t& bit);
  uint64_t bits_[4] = {};
};

class TZDBLinkIndex {
 public:
  // Below this many links a scan is as quick.
  static constexpr size_t kMinLinks = 4;

  TZDBLinkIndex(std::span<const TZDBFieldLink> links, const TZDBAO* left, const TZDBAO* right);

  // The name can be looked up here.
  static bool Indexable(std::string_view name);
  // The hash of a name with a-z folded: two plain names that are the same
  // name have the same hash.
  static uint32_t FoldedHash(std::string_view name);
  // Two names equal as the searches compare them (the collation, without
  // regard to case), answered without it for two plain names.
  static bool SameName(std::string_view a, std::string_view b);
  // The links whose Name (byDisplayName: DisplayName) equals name, in
  // ascending order; name must be Indexable.
  void Named(std::string_view name, bool byDisplayName, std::vector<int32_t>& out) const;
  // The links that read input's link inputLinkNo, in ascending order;
  // False when input is neither input the index was made with.
  bool Reading(const TZDBAO* input, int32_t inputLinkNo, std::vector<int32_t>& out) const;

 private:
  struct Slot {
    uint32_t Hash = 0;
    int32_t LinkNo = -1;  // -1: empty
  };
  struct Names {
    std::vector<Slot> slots;  // a power of two, at most half full
    std::vector<std::pair<std::string_view, int32_t>> other;
  };
  void Add(Names& names, std::string_view name, int32_t linkNo) const;
  void Find(const Names& names, bool byDisplayName, std::string_view name,
            std::vector<int32_t>& out) const;
  const std::string& NameOf(int32_t linkNo, bool byDisplayName) const;

  std::span<const TZDBFieldLink> links_;
  Names byName_;
  mutable Names byDisplayName_;
  mutable bool displayNamesMade_ = false;
  const TZDBAO* inputs_[2];
  // For each input, by its link number: the first link reading it, and
  // the others (rare: a column shown twice).
  std::vector<int32_t> first_[2];
  std::vector<std::pair<int32_t, int32_t>> more_[2];
};

}  // namespace zdb
