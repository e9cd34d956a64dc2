// The list entries of one bookset as the full recovery rebuilds them: each
// Lists row of the bookset is read once, its item figures are cleared and
// added up again in memory by the steps of the recovery, and at the end
// each row whose figures (or upper-case name) came out different from what
// the file holds is written once; the entries the recovery makes (a book's
// copy of an entry, an unassigned entry) are inserted then. The stored
// result is the one of clearing and adding on the rows themselves.
//
// The figures kept per entry (TFigure) are the Lists fields below; an
// amount is held in 1/10,000 units, a count as a whole number. The pairs
// (SR0240/SR0250 cubic feet and inches, SR3000/SR3010 pounds and ounces)
// take their additions by the pairs' one rule (schema/UnitPair.h, AddPair).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/KeyHash.h"
#include "platform/db/Field.h"

#include "platform/rtl/Currency.h"
#include "schema/DeliveredRows.h"
#include "schema/UnitPair.h"

namespace zdb {
class TZDBTable;
}

namespace app {

class TJobWrites;

// Indexes of the figures of an entry.
namespace figure {
enum : uint8_t {
  Count,        // SR0140
  Value,        // SR0150
  Paid,         // SR0265
  Replacement,  // SR0270
  ClaimAmount,  // SR0285
  AllItems,     // SR1110
  Loose,        // SR1120
  Boxed,        // SR1130
  Usage,        // SR0220
  CubicFeet,    // SR0240
  CubicInches,  // SR0250
  Pounds,       // SR3000
  Ounces,       // SR3010
  Rooms,        // SR0100 of a place
  Boxes,        // SR0110 of a place or room
  Roles,        // the eight entity roles: value, paid, replacement, count
  Total = Roles + 32
};
// The first figure of entity role 1 to 8 (then paid, replacement, count).
constexpr uint8_t Role(int32_t index) {
  return static_cast<uint8_t>(Roles + 4 * (index - 1));
}
}  // namespace figure

struct TEntryKey {
  int32_t Book = 0;
  TListType Letter = TListType::Unset;
  int32_t Parent = 0;
  int32_t Number = 0;
  bool operator==(const TEntryKey&) const = default;
};

struct TEntryKeyHash {
  size_t operator()(const TEntryKey& k) const {
    return HashKeyParts({static_cast<uint32_t>(k.Book), static_cast<uint8_t>(ToChar(k.Letter)),
                         static_cast<uint32_t>(k.Parent), static_cast<uint32_t>(k.Number)});
  }
};

struct TEntry {
  TEntryKey Key;
  std::string KeyName;      // SR0040 as it is to be stored
  std::string Name;         // SR0050
  std::string Description;  // SR0060
  char Status = ' ';        // SR0070
  // As read: a box's place, room and zone; a room's place (SR0090).
  int32_t Sr0090 = 0, Sr0100 = 0, Sr0110 = 0;
  // SR0090 as it is to be stored (a book's copy of a room takes the
  // room's place).
  int32_t NewSr0090 = 0;
  bool InFile = true;
  bool KeyNameChanged = false;
  std::array<int64_t, figure::Total> Stored{};
  std::array<int64_t, figure::Total> Now{};

  void SetTexts(const schema::EntryZeroTexts& texts) {
    KeyName = texts.KeyName;
    Name = texts.Name;
    Description = texts.Description;
  }
  rtl::Currency Money(uint8_t f) const { return rtl::Currency::FromScaled(Now[f]); }
  void AddMoney(uint8_t f, rtl::Currency amount) { Now[f] = (Money(f) + amount).Scaled(); }
  void AddCount(uint8_t f, int64_t n) { Now[f] += n; }
  // Adds to the pair kept in figures f (whole) and f + 1 (part).
  template <class Pair>
  void AddPair(uint8_t f, const Pair& pair) {
    Pair p{Now[f], Now[f + 1]};
    p.Add(pair);
    Now[f] = p.Whole;
    Now[f + 1] = p.Part;
  }
  void Clear(uint8_t f) { Now[f] = 0; }
  bool Changed() const { return !InFile || KeyNameChanged || NewSr0090 != Sr0090 || Now != Stored; }
};

class TRecoveryEntries {
 public:
  explicit TRecoveryEntries(int32_t bookset) : bookset_(bookset) {}
  TRecoveryEntries(const TRecoveryEntries&) = delete;
  TRecoveryEntries& operator=(const TRecoveryEntries&) = delete;

  // Takes the row the cursor shows (a row of the bookset).
  TEntry& Read(const zdb::TZDBTable& lists);
  // The entry of that key, or nullptr.
  TEntry* Find(const TEntryKey& key);
  // A new entry, to be inserted by Write, all figures 0.
  TEntry& Make(const TEntryKey& key);

  // Every entry in the order read, the new ones last (references stay
  // valid as entries are made).
  std::deque<TEntry>& All() { return entries_; }

  // Writes every changed entry through DataMod->Lists ("idxPrimaryKey");
  // answers how many rows were written. A figure beyond its field's range
  // raises rtl::EIntOverflow before the row is written.
  int32_t Write(TJobWrites& writes);

 private:
  void BindFields(const zdb::TZDBTable& lists);

  int32_t bookset_;
  std::deque<TEntry> entries_;
  std::unordered_map<TEntryKey, size_t, TEntryKeyHash> index_;
  // Lists' fields in the order of the figures, then the others read.
  std::array<db::TField*, figure::Total> figureFields_{};
  db::TField *book_ = nullptr, *letter_ = nullptr, *parent_ = nullptr, *number_ = nullptr,
             *keyName_ = nullptr, *name_ = nullptr, *description_ = nullptr, *status_ = nullptr,
             *sr0090_ = nullptr, *sr0100_ = nullptr, *sr0110_ = nullptr;
};

}  // namespace app
