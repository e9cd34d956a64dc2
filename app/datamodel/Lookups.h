// The look-ups of the data module that the windows and jobs call all the
// time: the bookset's System row, names and numbers of item books, list
// entries and rooms, moving one cursor of a table onto the row another
// cursor of it shows, deleting the picture rows of a subject and emptying the
// current report line.
//
// Every look-up reads the bookset in force (CurrentBookset) through the
// global DataMod and searches by key on an index (LocateKey): the found row
// becomes current, and nothing moves when there is none. Not found is an
// ordinary answer (empty, 0 or -1). The indexes they leave set:
//   BookNameOf       Books on "idxPrimaryKey"
//   BookNumberOf     Books on "ByName"
//   ListEntryName, RoomNameOf          Lists20 on "idxPrimaryKey"
//   ListEntryNumber, RoomNumberOf      Lists20 back on "idxPrimaryKey" when
//                    it was there, else on "ByName"
//   DeleteEntryImages                  Images on "idxPrimaryKey"
// The positioning routines and DeleteEntryImages end the program through
// ShowAbortBox on an inconsistency; database errors reach the caller.
//
// While a TLookupsHeld lives, the look-ups of entries by name and number,
// ItemNameTaken, ReadBookFigures and the deletion of an item's pictures
// answer from what
// was read before as long as its table is unchanged (LookupMemo.h): the
// answers stay, but such an answer moves no cursor. A caller that reads the
// found entry's row calls ShowFoundListEntry first.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"

namespace app {

// Finds the bookset's System row on the index System has. When it is
// missing and errorId is not empty: the screen cursor goes back to normal
// and the serious-error box "BOOKSET RECORD <n> NOT FOUND" ends the program.
bool FindBooksetRecord(int32_t bookset, std::string_view errorId);

// The book's name as typed; empty when there is no such book.
std::string BookNameOf(int32_t bookNo);
// The book of that name (case ignored); -1 when there is none.
int32_t BookNumberOf(std::string_view bookName);

// The name of entry `number` of the list type; empty for 0 or less and when
// there is none.
std::string ListEntryName(TListType letter, int32_t number);
// The number of the bookset-wide entry of that name (case ignored) of the
// types C, E, I, L, O, P, W, X and Z; 0 for other letters (rooms: see
// RoomNumberOf), for the separator text and "*UNASSIGNED", and when there is
// none.
int32_t ListEntryNumber(TListType letter, std::string_view name);
// The number of the room of that name in the place; 0 for the separator
// text, a place of 0 or less, and when there is none.
int32_t RoomNumberOf(int32_t placeNo, std::string_view roomName);
// The room's name; empty when a number is 0 or less or there is none.
std::string RoomNameOf(int32_t placeNo, int32_t roomNo);

// Lists20 on the entry the last ListEntryName, ListEntryNumber, RoomNameOf
// or RoomNumberOf found (an answer above 0 or a name), for a caller that
// reads the entry's row right after: a search only when that answer came
// from a held look-up, with the indexes the search sets.
void ShowFoundListEntry();

// Whether an item of the bookset, in any book, has that name (case
// ignored): Items on "ByItemAll", on that item when a search finds one.
bool ItemNameTaken(std::string_view name);

// The figures of a book's row that the item saves read; false when the
// book has no row (then Books stays where it was). A search leaves Books on
// "idxPrimaryKey" on the row.
struct TBookFigures {
  std::string Name;  // as typed
  int32_t YearEndMonth = 12;
  int32_t ItemCount = 0;
  rtl::Currency CurrentValue;
};
bool ReadBookFigures(int32_t bookNo, TBookFigures& figures);

// While one lives, the look-ups above keep their answers while the tables
// they read are unchanged (a job of many item saves: the CSV import). Scopes
// nest; the answers go with the last, unless the outermost scope keeps them
// in `kept` for the next scope given the same (the checks of an import's
// preview, then its run): answers read earlier are still checked against
// their tables' stamps.
class TLookupMemo;
class TLookupsHeld {
 public:
  TLookupsHeld();
  explicit TLookupsHeld(std::shared_ptr<TLookupMemo>& kept);
  ~TLookupsHeld();
  TLookupsHeld(const TLookupsHeld&) = delete;
  TLookupsHeld& operator=(const TLookupsHeld&) = delete;
};

// Move the target cursor to the row the source cursor shows, by the key of
// the target's index.
void PositionItemsOnItems20();
void PositionItems20OnItems();
void PositionListsOnLists20();
void PositionLists30OnLists20();

// Deletes the picture rows of one subject (not the picture files) and adds
// their count to the bookset's SC1740.
void DeleteEntryImages(char letter, int32_t marker, int32_t subKey, int32_t number,
                       std::string_view name);

// Empties the current row of Reports (in insert or edit state): texts empty,
// numbers 0, flags false, dates zero, RT0060 the current date-time.
void ClearReportsRow();

}  // namespace app
