// What the look-ups of Lookups.h read while a TLookupsHeld lives (a job of
// many item saves, the CSV import): the answers of the list entries' look-ups
// by name and by number, whether an item has a name, the figures of the
// books' rows, and which item names have picture rows, each kept for as long as the table it was
// read from is unchanged, so that the same question about an unchanged table is searched once.
//
// Unchanged means: the same table (the engine's table object), the same
// change counter (every insert, update and delete of a row moves it, through
// any cursor or statement of the process) and no transaction rolled back
// since (a rollback takes the counter back; RolledBackTransactions). Each
// part is checked against its table's stamp at every question and emptied
// when it no longer matches.
//
// Answers equal the searches' own, whose index compares texts through the
// collation (rtl::CompareStringAnsi): "STRASSE" and "STRAßE" are one name on
// a case-insensitive index. Where a part holds all the rows of a key range
// (the bookset's boxes, the item names with pictures), it is ordered the
// same way, so that a name it lacks is a name the search would not find.
//
// Threads: the GUI thread only; the data module's cursors.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"

namespace zdb {
class TZDBTable;
}

namespace app {

struct TBookFigures;

// The state a part was read in (see above); Table null: none read.
struct TTableStamp {
  const void* Table = nullptr;
  int32_t Changes = 0;
  uint64_t Rollbacks = 0;
  bool operator==(const TTableStamp&) const = default;
};
// The stamp of the table an open cursor shows.
TTableStamp StampOf(zdb::TZDBTable& cursor);

class TLookupMemo {
 public:
  TLookupMemo();
  ~TLookupMemo();
  TLookupMemo(const TLookupMemo&) = delete;
  TLookupMemo& operator=(const TLookupMemo&) = delete;

  // The memo of the live TLookupsHeld; null when none lives.
  static TLookupMemo* Held();

  // ---- The bookset-level entries of Lists (Lists20 open).
  // The number of the entry (letter, parent, upper name) of the bookset;
  // 0: there is none; empty: not known (search and Note it). The boxes'
  // names (parent 0) are known all at once: read at the first question.
  std::optional<int32_t> EntryNumber(TListType letter, int32_t parent, const std::string& upper);
  void NoteEntryNumber(TListType letter, int32_t parent, const std::string& upper, int32_t number);
  // The name as typed of entry `number`; null: not known. An entry that is
  // not there is noted with found false.
  const std::string* EntryName(TListType letter, int32_t parent, int32_t number, bool& found);
  void NoteEntryName(TListType letter, int32_t parent, int32_t number, bool found,
                     const std::string& name);

  // ---- The items' names (Items open): whether an item of the bookset has
  // the upper name; empty: not known.
  std::optional<bool> ItemNamed(const std::string& upper);
  void NoteItemNamed(const std::string& upper, bool taken);

  // ---- The books' rows (Books open); null: not known. `found` false: the
  // book has no row.
  const TBookFigures* Book(int32_t bookNo, bool& found);
  void NoteBook(int32_t bookNo, bool found, const TBookFigures& figures);

  // ---- The item pictures (Images open): false when the item name (upper
  // case) has certainly no picture row of its own (marker 0), so that no
  // search could find one to delete.
  bool ItemMayHavePictures(const std::string& upper);

 private:
  struct TLists;
  struct TItems;
  struct TBooks;
  struct TPictures;
  TLists& Lists();
  TItems& Items();
  TBooks& Books();
  TPictures& Pictures();

  std::unique_ptr<TLists> lists_;
  std::unique_ptr<TItems> items_;
  std::unique_ptr<TBooks> books_;
  std::unique_ptr<TPictures> pictures_;
};

}  // namespace app
