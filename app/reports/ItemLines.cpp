/*
 * Writes the work table Reports that the item reports print from, by walking a key range of Items
 * and turning qualifying items into lines. FillReportLines sets the range and picks a filler by
 * report type, order and consolidation; FillLocationLinesFromItems sets its own range. The fillers
 * share one pattern: get Reports ready, then walk Items inside one transaction, with TItemRow
 * giving the current row's fields and TLineBook the item's book. Group names go in twice, in upper
 * case as keys and as typed for printing, and a list number below 1 becomes the unassigned key.
 */
#include "app/reports/ItemLines.h"

#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/LineWriting.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"
#include "schema/ValuesFields.h"

namespace app {

namespace {

using enum TItemReport;
using lines::InOneTransaction;
using lines::SetInt;
using lines::SetText;
using lines::WriteLine;
namespace rt = schema::reports;
namespace it = schema::items;

constexpr int32_t kFirstItemBook = 25;
constexpr int32_t kHighestBook = 9999;
const std::string kMissingBook = "*** NOT FOUND *** ";

zdb::TZDBTable& Items() {
  return *DataMod->Items;
}
zdb::TZDBTable& Reports() {
  return *DataMod->Reports;
}

// The fields of Items the fillers read, found once per fill.
struct TItemRow {
  db::TField* Book;
  db::TField* Key;
  db::TField* Name;
  db::TField* Status;
  db::TField* Category;
  db::TField* CategoryName;
  db::TField* Box;
  db::TField* Zone;
  db::TField* ZoneName;
  db::TField* Room;
  db::TField* RoomName;
  db::TField* Place;
  db::TField* PlaceName;
  db::TField* Beneficiary;
  db::TField* ValueType;
  db::TField* ValueChanges;

  // The fields are bound to Items and not to one row, so a single TItemRow made before the loop
  // shows the values of whichever row Items stands on.
  TItemRow() {
    const zdb::TZDBTable& items = Items();
    auto f = [&](const schema::FieldSpec& spec) { return rowfields::Field(items, spec); };
    Book = f(it::Book);
    Key = f(it::UpperName);
    Name = f(it::ItemName);
    Status = f(it::Status);
    Category = f(it::Category);
    CategoryName = f(it::CategoryName);
    Box = f(it::Box);
    Zone = f(it::Zone);
    ZoneName = f(it::ZoneName);
    Room = f(it::Room);
    RoomName = f(it::RoomName);
    Place = f(it::Place);
    PlaceName = f(it::PlaceName);
    Beneficiary = f(it::Beneficiary);
    ValueType = f(it::ValueType);
    // FillValueHistoryLines looks for value records only when this field is true.
    ValueChanges = f(it::ChangeApplied);
  }

  char StatusCode() const {
    const std::string s = Status->AsString();
    // A blank status becomes a space, so the callers can test one character without checking for
    // an empty text.
    return s.empty() ? ' ' : s[0];
  }
};

// The book of the current item, looked up only when the item's book
// number changes.
struct TLineBook {
  int32_t Number = -1;
  std::string Name;
  std::string Key;
  int32_t Looked = -1;  // the item book number last looked up
  // Kept apart from Looked so that the first call always looks up, even for an item whose book
  // number is -1.
  bool Valid = false;

  // From the Books row (BK0010, BK0020, BK0005), or the missing mark.
  void FromBooksRow(int32_t bookset, int32_t bookNo) {
    if (Valid && Looked == bookNo) return;
    Valid = true;
    Looked = bookNo;
    zdb::TZDBTable& books = *DataMod->Books;
    // The key is bookset and book number, which needs Books on its primary index; FillAllItemLines
    // selects it before its walk.
    if (books.LocateKey({bookset, bookNo})) {
      Key = rowfields::Text(books, schema::books::UpperName);
      Name = rowfields::Text(books, schema::books::Name);
      Number = rowfields::Int(books, schema::books::Book);
    } else {
      // Items of missing books share one key and so fall into one group. Looked keeps the item's
      // number, so further items of that book cause no second search.
      Key = Name = kMissingBook;
      Number = -1;
    }
  }
  // From the book's name as typed (BookNameOf), its key its upper case.
  void FromName(int32_t bookNo) {
    // Shares its memory with FromBooksRow, so a TLineBook should be fed by one of the two methods
    // only, as the fillers do.
    if (Valid && Looked == bookNo) return;
    Valid = true;
    Looked = bookNo;
    Number = bookNo;
    Name = BookNameOf(bookNo);
    Key = rtl::AnsiUpperCase(Name);
  }
};

void SetItemRange(zdb::TZDBTable& items, int32_t bookset, const int32_t* lowBook,
                  const int32_t* highBook) {
  auto key = [&](const int32_t* book, std::string_view name) {
    rowfields::Field(items, it::Bookset)->SetAsInteger(bookset);
    if (book) rowfields::Field(items, it::Book)->SetAsInteger(*book);
    rowfields::Field(items, it::UpperName)->SetAsString(name);
  };
  // The index must be chosen before this. Low and high keys are given in turn and then applied:
  // for bookset 1 and the books from 25 up they are (1, 25, empty) and (1, 9999, kUnassignedKey).
  // A null book leaves that field out, for the index that runs across books.
  items.BeginRangeLow();
  key(lowBook, "");
  items.BeginRangeHigh();
  key(highBook, kUnassignedKey);
  items.ApplyKeyRange();
  items.First();
}

// The number of the one book chosen (BookNumberOf of its trimmed text).
int32_t ChosenBook(const TReportChoices& choices) {
  return BookNumberOf(choices.BookText);
}

// An upper-case name, or the unassigned key when its number is below 1.
std::string GroupKey(int32_t number, const db::TField* name) {
  // Category 0 gives the unassigned key; category 7 named "Tools" gives "TOOLS".
  return number < 1 ? std::string(kUnassignedKey) : rtl::AnsiUpperCase(name->AsString());
}

}  // namespace

void SetItemRangeForBook(const TReportChoices& choices) {
  zdb::TZDBTable& items = Items();
  if (choices.Consolidated()) {
    // This order mixes the books by item name, so the range does not bound the book; the fillers
    // test the book number themselves.
    TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
    SetItemRange(items, choices.BooksetNo, nullptr, nullptr);
    return;
  }
  TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
  int32_t low = choices.MinBookNo;
  int32_t high = kHighestBook;
  // Book 31 alone makes the range 31 to 31.
  if (choices.SingleBook()) low = high = ChosenBook(choices);
  SetItemRange(items, choices.BooksetNo, &low, &high);
}

void FillReportLines(const TReportChoices& choices) {
  SetItemRangeForBook(choices);
  if (choices.ReportType == ValueHistory) {
    if (choices.OrderIndex == 1) {
      TDataMod::OpenOnFirstUse(*DataMod->Values, schema::values::PrimaryIndex);
      FillValueHistoryLines(choices);
    } else {
      FillValueSetupLines(choices);
    }
  } else if (choices.ReportType == Beneficiaries) {
    FillUnassignedBeneficiaryLines(choices);
  } else if (!(choices.Consolidated() && choices.Order() == TPrintOrder::Item)) {
    // Consolidated in item order writes no lines: Reports is left as it is, and Items stands at
    // the start of its range.
    FillAllItemLines(choices);
  }
}

// Expects the range on Items that SetItemRangeForBook sets. The order decides where the item's key
// goes: RT0020 by item, RT0030 by category or place, RT0040 by room, since the groups above it
// take the earlier columns.
void FillAllItemLines(const TReportChoices& choices) {
  DataMod->Books->SetIndexName(schema::books::PrimaryIndex);
  OpenEmptyReports();
  zdb::TZDBTable& items = Items();
  const TItemRow item;
  TLineBook book;
  const TPrintOrder order = choices.Order();
  InOneTransaction([&] {
    for (; !items.Eof(); items.Next()) {
      // Needed for the consolidated range, which has no lower book number.
      if (item.Book->AsInteger() < choices.MinBookNo) continue;
      if (!choices.IsStatusChecked(item.StatusCode())) continue;
      WriteLine([&] {
        const std::string key = item.Key->AsString();
        if (choices.Consolidated()) {
          // One constant key for all lines keeps the book group from breaking.
          SetText(rt::Group1, kAllLinesKey);
          SetInt(rt::Number1, 0);
          SetText(rt::Text1, "");
        } else {
          book.FromBooksRow(choices.BooksetNo, item.Book->AsInteger());
          SetText(rt::Group1, book.Key);
          SetInt(rt::Number1, book.Number);
          SetText(rt::Text1, book.Name);
        }
        // Stays -1 in item order, which has no list entry behind its group.
        int32_t number2 = -1;
        switch (order) {
          case TPrintOrder::Item:
            SetText(rt::Group2, key);
            SetText(rt::Text2, item.Name->AsString());
            break;
          case TPrintOrder::Category:
            number2 = item.Category->AsInteger();
            SetText(rt::Group2, GroupKey(number2, item.CategoryName));
            SetText(rt::Group3, key);
            SetText(rt::Text2, item.CategoryName->AsString());
            SetText(rt::Text3, item.Name->AsString());
            if (choices.Consolidated()) {
              rowfields::SetDate(Reports(), rt::WrittenAt, rtl::Now());
              rowfields::SetDate(Reports(), rt::LineDate, 0);
            }
            break;
          case TPrintOrder::Place:
            number2 = item.Place->AsInteger();
            SetText(rt::Group2, GroupKey(number2, item.PlaceName));
            SetText(rt::Group3, key);
            SetText(rt::Text2, item.PlaceName->AsString());
            // The consolidated place line leaves the item's name out.
            if (!choices.Consolidated()) SetText(rt::Text3, item.Name->AsString());
            break;
          case TPrintOrder::Room: {
            // Place 2 "Home", room 5 "Attic" and item LAMP become the keys HOME, ATTIC and LAMP,
            // with 2 and 5 in Number2 and Number3.
            number2 = item.Place->AsInteger();
            const int32_t room = item.Room->AsInteger();
            SetText(rt::Group2, GroupKey(number2, item.PlaceName));
            SetText(rt::Group3, GroupKey(room, item.RoomName));
            SetText(rt::Group4, key);
            SetInt(rt::Number3, room);
            SetText(rt::Text2, item.PlaceName->AsString());
            SetText(rt::Text3, item.RoomName->AsString());
            SetText(rt::Text4, item.Name->AsString());
            break;
          }
        }
        SetInt(rt::Number2, number2);
        SetInt(rt::Number5, -1);
        return true;
      });
    }
  });
}

// Uses the primary index even when consolidated, so the range itself keeps out books below
// MinBookNo and the loop has no test for it.
void FillLocationLinesFromItems(const TReportChoices& choices) {
  OpenEmptyReports();
  zdb::TZDBTable& items = Items();
  TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
  int32_t low = choices.MinBookNo;
  int32_t high = kHighestBook;
  if (choices.SingleBook()) low = high = ChosenBook(choices);
  SetItemRange(items, choices.BooksetNo, &low, &high);

  const std::string order = rtl::AnsiUpperCase(choices.OrderText);
  // Zones are grouped within rooms, so ZONE order fills the room columns as well.
  const bool byRoom = order == "ROOM" || order == "ZONE";
  const bool byZone = order == "ZONE";
  const bool onlyUnplaced = choices.Place == TLocationChoice::Unassigned;
  const std::string chosenKey = rtl::AnsiUpperCase(choices.BookText);
  const TItemRow item;
  TLineBook book;
  InOneTransaction([&] {
    for (; !items.Eof(); items.Next()) {
      if (!choices.IsStatusChecked(item.StatusCode())) continue;
      WriteLine([&] {
        const int32_t bookNo = item.Book->AsInteger();
        if (choices.AllBooks()) {
          book.FromName(bookNo);
          SetText(rt::Group1, book.Key);
          SetText(rt::Text1, book.Name);
        } else if (choices.Consolidated()) {
          SetText(rt::Group1, kAllLinesKey);
          SetText(rt::Text1, "");
        } else {
          SetText(rt::Group1, chosenKey);
          SetText(rt::Text1, choices.BookText);
        }
        // The item's own book number, also when consolidated; FillAllItemLines writes 0 there.
        SetInt(rt::Number1, bookNo);
        const int32_t place = item.Place->AsInteger();
        const int32_t room = item.Room->AsInteger();
        const int32_t zone = item.Zone->AsInteger();
        // The place's key: a place number above 0, else the unassigned one.
        SetText(rt::Group2, place > 0 ? rtl::AnsiUpperCase(item.PlaceName->AsString())
                                      : std::string(kUnassignedKey));
        SetText(rt::Text2, place > 0 ? item.PlaceName->AsString() : std::string());
        SetInt(rt::Number2, place);
        SetInt(rt::Number3, room);
        SetInt(rt::Number4, zone);
        if (byRoom) {
          SetText(rt::Group3, GroupKey(room, item.RoomName));
          SetText(rt::Text3, room > 0 ? item.RoomName->AsString() : std::string());
        } else {
          // A constant, so the group on RT0020+RT0030 changes only with the place.
          SetText(rt::Group3, kAllLinesKey);
        }
        if (byZone) {
          SetText(rt::Group4, GroupKey(zone, item.ZoneName));
          SetText(rt::Text4, zone > 0 ? item.ZoneName->AsString() : std::string());
        } else {
          SetText(rt::Group4, kAllLinesKey);
        }
        // The item goes here in every order, which is where GroupedItemKeyColumn has it for the
        // location types.
        SetText(rt::Group5, item.Key->AsString());
        SetText(rt::Text5, item.Name->AsString());
        rowfields::SetDate(Reports(), rt::WrittenAt, rtl::Now());
        rowfields::SetDate(Reports(), rt::LineDate, 0);

        // The line's fields are already set; the answer to WriteLine says whether the line is
        // kept. With only unplaced items wanted, one with place 4 is turned down here.
        if (onlyUnplaced && place != 0) return false;
        // Box number 0 counts as not boxed; the Locations type takes both.
        const bool boxed = item.Box->AsInteger() > 0;
        if (choices.ReportType == LocationsUnboxed) return !boxed;
        if (choices.ReportType == LocationsBoxed) return boxed;
        return true;
      });
    }
  });
}

void FillUnassignedBeneficiaryLines(const TReportChoices& choices) {
  DataMod->Books->SetIndexName(schema::books::PrimaryIndex);
  OpenEmptyReports();
  zdb::TZDBTable& items = Items();
  const TItemRow item;
  TLineBook book;
  if (choices.Consolidated()) {
    // Set once and kept, since FromName is not called for a consolidated run.
    book.Key = kAllLinesKey;
    book.Name = "*All";
  }
  InOneTransaction([&] {
    for (; !items.Eof(); items.Next()) {
      const int32_t bookNo = item.Book->AsInteger();
      if (bookNo < choices.MinBookNo) continue;
      const char status = item.StatusCode();
      // The statuses are fixed here, whatever is checked in the choices.
      if (status != ToChar(TItemStatus::Own) && status != ToChar(TItemStatus::Sell)) continue;
      if (item.Beneficiary->AsInteger() >= 1) continue;
      WriteLine([&] {
        if (!choices.Consolidated()) book.FromName(bookNo);
        SetText(rt::Group1, book.Key);
        // Both group columns hold the same text on all lines, so the lines group by book alone.
        SetText(rt::Group2, "*UNASSIGNED");
        SetText(rt::Group3, "*UNASSIGNED");
        SetText(rt::Group4, item.Key->AsString());
        rowfields::SetDate(Reports(), rt::WrittenAt, rtl::Now());
        rowfields::SetDate(Reports(), rt::LineDate, 0);
        SetInt(rt::Number1, choices.Consolidated() ? -1 : book.Number);
        SetText(rt::Text1, book.Name);
        SetText(rt::Text2, "*Unassigned");
        SetText(rt::Text3, "*Unassigned");
        SetText(rt::Text4, item.Name->AsString());
        return true;
      });
    }
  });
  Reports().SetIndexName(schema::reports::PrimaryIndex);
}

namespace {

// The value history's walk: the items that qualify, each with its book
// kept as the value reports keep it.
template <class Line, class Finish>
void WalkValueItems(const TReportChoices& choices, Line line, Finish finish) {
  zdb::TZDBTable& items = Items();
  const TItemRow item;
  TLineBook book;
  if (choices.Consolidated()) {
    book.Key = book.Name = kAllLinesKey;
    book.Number = -1;
  }
  const bool changesOnly = choices.DetailIndex == 1;
  InOneTransaction([&] {
    for (; !items.Eof(); items.Next()) {
      const int32_t bookNo = item.Book->AsInteger();
      // Applies to every run: the range may start lower, and a consolidated one has no book limit.
      if (bookNo < kFirstItemBook) continue;
      if (!choices.IsStatusChecked(item.StatusCode())) continue;
      if (changesOnly && item.ValueType->AsInteger() <= 0) continue;
      if (!choices.Consolidated()) book.FromName(bookNo);
      // The callback gets references to objects that change with the next item, so it must copy
      // what it keeps.
      line(item, book);
    }
    // Inside the transaction, so a last line written here belongs with the others; it also runs
    // when no item qualified.
    finish();
  });
}

// The line of an item's history that every kind starts with.
void ItemLineHead(const std::string& bookKey, const std::string& itemKey, int32_t bookNo,
                  const std::string& bookName, const std::string& itemName) {
  SetText(rt::Group1, bookKey);
  SetText(rt::Group2, itemKey);
  SetInt(rt::Number1, bookNo);
  SetText(rt::Text1, bookName);
  SetText(rt::Text2, itemName);
}

}  // namespace

void FillValueSetupLines(const TReportChoices& choices) {
  OpenEmptyReports();
  WalkValueItems(
      choices,
      [](const TItemRow& item, const TLineBook& book) {
        WriteLine([&] {
          // The item's own book number goes in, where FillValueHistoryLines writes -1 for a
          // consolidated run.
          ItemLineHead(book.Key, item.Key->AsString(), item.Book->AsInteger(), book.Name,
                       item.Name->AsString());
          return true;
        });
      },
      [] {});
}

void FillValueHistoryLines(const TReportChoices& choices) {
  OpenEmptyReports();
  zdb::TZDBTable& values = *DataMod->Values;
  TDataMod::OpenOnFirstUse(values, schema::values::PrimaryIndex);
  // An item's closing line comes after its changes, so its head is copied here until the next
  // item, or the end of the walk, calls closePending.
  struct Pending {
    bool Set = false;
    std::string BookKey, ItemKey, BookName, ItemName;
    int32_t BookNo = -1;
  } pending;
  auto closePending = [&] {
    if (!pending.Set) return;
    WriteLine([&] {
      ItemLineHead(pending.BookKey, pending.ItemKey, pending.BookNo, pending.BookName,
                   pending.ItemName);
      SetText(rt::Group3, kClosingKey);
      return true;
    });
    pending.Set = false;
  };
  WalkValueItems(
      choices,
      [&](const TItemRow& item, const TLineBook& book) {
        closePending();
        const std::string itemKey = item.Key->AsString();
        const std::string itemName = item.Name->AsString();
        // Set before the early return below, so an item without changes gets a closing line too.
        pending = {true, book.Key, itemKey, book.Name, itemName, book.Number};
        if (!item.ValueChanges->AsBoolean()) {
          zdb::TZDBTable& reports = Reports();
          reports.Insert();
          // The "~NONE" line keeps the other fields as a new row has them.
          ItemLineHead(book.Key, itemKey, book.Number, book.Name, itemName);
          SetText(rt::Group3, kNothingKey);
          reports.Post();
          return;
        }
        // Records are numbered from 1 and the first missing number ends the loop: with records 1
        // and 2 present, 3 is tried and fails.
        for (int32_t record = 1; values.LocateKey({choices.BooksetNo, itemKey, record}); ++record) {
          for (const schema::values::SlotFields& slot : schema::values::Slots) {
            // An unused slot is passed over, not taken as the end, since a later one may be in
            // use.
            if (!rowfields::Flag(values, slot.InUse)) continue;
            const rtl::TDateTime date = rowfields::Date(values, slot.ChangeDate);
            WriteLine([&] {
              ItemLineHead(book.Key, itemKey, book.Number, book.Name, itemName);
              // The date's digits stand where the other two kinds of line hold kNothingKey or
              // kClosingKey, so RT0030 tells the three kinds apart.
              SetText(rt::Group3, std::to_string(DateToYmdNumber(date)));
              rowfields::SetMoney(Reports(), rt::Amount1,
                                  rowfields::Money(values, slot.ValueBefore));
              rowfields::SetMoney(Reports(), rt::Amount2,
                                  rowfields::Money(values, slot.ValueAfter));
              SetInt(rt::Integer1, rowfields::Int(values, slot.ValueType));
              SetInt(rt::Integer2, rowfields::Int(values, slot.UpdateType));
              rowfields::SetDate(Reports(), rt::Date1, date);
              rowfields::SetFlag(Reports(), rt::Flag1, rowfields::Flag(values, slot.Flag));
              return true;
            });
          }
        }
      },
      closePending);
}

}  // namespace app
