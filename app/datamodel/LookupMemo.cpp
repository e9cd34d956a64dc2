#include "app/datamodel/LookupMemo.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Collation.h"
#include "schema/ImagesFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

namespace {

using rowfields::Int;
using rowfields::Text;

int heldScopes = 0;
std::shared_ptr<TLookupMemo> heldMemo;

// The orders of the searches' text keys.
struct TIgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return rtl::CompareStringAnsi(a, b, rtl::kCompareIgnoreCase) < 0;
  }
};
struct TWithCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return rtl::CompareStringAnsi(a, b) < 0;
  }
};

// Empties a hash table by taking a fresh one: clearing a large one walks
// all its buckets again at every clear, and the items' part is emptied at
// every item added.
template <class T>
void Renew(T& table) {
  T().swap(table);
}

// A text a key field holds as it is: a search cuts a longer one and ends a
// text at a zero byte, which a part read whole does not mimic.
bool KeyTextFits(const std::string& text, const schema::FieldSpec& field) {
  return text.size() <= static_cast<size_t>(field.Size) &&
         std::memchr(text.data(), 0, text.size()) == nullptr;
}

// The memo's key of an entry: letter, parent and a name or a number.
std::string EntryKey(TListType letter, int32_t parent, std::string_view rest) {
  std::string key;
  key.reserve(16 + rest.size());
  key += static_cast<char>(letter);
  key += std::to_string(CurrentBookset);
  key += ':';
  key += std::to_string(parent);
  key += ':';
  key += rest;
  return key;
}

// A cursor of its own on a table, for reading a key range whole without
// moving the data module's cursors.
std::unique_ptr<zdb::TZDBTable> OwnCursor(const char* name, const schema::TableSpec& table,
                                          std::string_view index) {
  std::unique_ptr<zdb::TZDBTable> cursor(NewTableCursor(nullptr, name, table));
  cursor->SetIndexName(std::string(index));
  cursor->Open();
  return cursor;
}

}  // namespace

TTableStamp StampOf(zdb::TZDBTable& cursor) {
  zdb::TZDBCursor* open = cursor.Active() ? cursor.Cursor() : nullptr;
  const zdb::TZDBTableData* table = open ? open->GetTableData() : nullptr;
  if (!table) return {};
  return {table, table->ChangeCounter(), RolledBackTransactions()};
}

namespace {

// The part as its table now stands: emptied when the stamp it was read at
// is no longer the table's.
template <class Part>
Part& Current(Part& part, zdb::TZDBTable& cursor) {
  const TTableStamp now = StampOf(cursor);
  if (now == part.Stamp && now.Table) return part;
  part.Stamp = now;
  part.Forget();
  return part;
}

}  // namespace

struct TLookupMemo::TLists {
  TTableStamp Stamp;
  std::unordered_map<std::string, int32_t> Numbers;  // by EntryKey of the upper name
  struct TName {
    bool Found;
    std::string Name;
  };
  std::unordered_map<std::string, TName> Names;  // by EntryKey of the number
  // The bookset's boxes by upper name, in the order of "ByName".
  bool BoxesRead = false;
  int32_t BoxesBookset = 0;
  std::map<std::string, int32_t, TIgnoringCase> Boxes;
  std::unique_ptr<zdb::TZDBTable> Cursor;
  void Forget() {
    Renew(Numbers);
    Renew(Names);
    BoxesRead = false;
    Boxes.clear();
  }
};

struct TLookupMemo::TItems {
  TTableStamp Stamp;
  std::unordered_map<std::string, bool> Taken;  // by bookset and upper name
  void Forget() { Renew(Taken); }
};

struct TLookupMemo::TBooks {
  TTableStamp Stamp;
  struct TRow {
    bool Found;
    TBookFigures Figures;
  };
  std::unordered_map<std::string, TRow> Rows;  // by bookset and book
  void Forget() { Renew(Rows); }
};

struct TLookupMemo::TPictures {
  TTableStamp Stamp;
  bool Read = false;
  int32_t Bookset = 0;
  // The item names with picture rows of marker 0, in the order of the
  // index, each kept as the first row of its name (in that order) writes
  // it: a search finds that row, and DeleteEntryImages deletes only rows
  // of the very bytes asked for.
  std::map<std::string, std::string, TWithCase> Names;
  std::unique_ptr<zdb::TZDBTable> Cursor;
  void Forget() {
    Read = false;
    Names.clear();
  }
};

TLookupMemo::TLookupMemo()
    : lists_(std::make_unique<TLists>()),
      items_(std::make_unique<TItems>()),
      books_(std::make_unique<TBooks>()),
      pictures_(std::make_unique<TPictures>()) {}
TLookupMemo::~TLookupMemo() = default;

TLookupMemo* TLookupMemo::Held() {
  return heldMemo.get();
}

TLookupMemo::TLists& TLookupMemo::Lists() {
  return Current(*lists_, *DataMod->Lists20);
}

std::optional<int32_t> TLookupMemo::EntryNumber(TListType letter, int32_t parent,
                                                const std::string& upper) {
  if (!KeyTextFits(upper, schema::lists::UpperName)) return std::nullopt;
  TLists& lists = Lists();
  if (!lists.Stamp.Table) return std::nullopt;
  if (letter == TListType::Box && parent == 0) {
    if (!lists.BoxesRead || lists.BoxesBookset != CurrentBookset) {
      // The boxes' rows lie together on "ByName": (bookset, 0, "X", 0, name).
      namespace l = schema::lists;
      if (!lists.Cursor) lists.Cursor = OwnCursor("ListsHeld", schema::kListsTable, l::ByNameIndex);
      zdb::TZDBTable& boxes = *lists.Cursor;
      lists.Boxes.clear();
      boxes.LocateNearestKey({CurrentBookset, 0, "X", 0});
      for (; !boxes.Eof() && Int(boxes, l::Bookset) == CurrentBookset && Int(boxes, l::Book) == 0 &&
             Text(boxes, l::ListType) == "X" && Int(boxes, l::Parent) == 0;
           boxes.Next()) {
        const int32_t number = Int(boxes, l::Entry);
        lists.Boxes.emplace(Text(boxes, l::UpperName), number);
        lists.Names.insert_or_assign(EntryKey(letter, 0, std::to_string(number)),
                                     TLists::TName{true, Text(boxes, l::Name)});
      }
      lists.BoxesRead = true;
      lists.BoxesBookset = CurrentBookset;
    }
    const auto at = lists.Boxes.find(upper);
    return at == lists.Boxes.end() ? 0 : at->second;
  }
  const auto at = lists.Numbers.find(EntryKey(letter, parent, upper));
  if (at == lists.Numbers.end()) return std::nullopt;
  return at->second;
}

void TLookupMemo::NoteEntryNumber(TListType letter, int32_t parent, const std::string& upper,
                                  int32_t number) {
  TLists& lists = Lists();
  if (lists.Stamp.Table) lists.Numbers.insert_or_assign(EntryKey(letter, parent, upper), number);
}

const std::string* TLookupMemo::EntryName(TListType letter, int32_t parent, int32_t number,
                                          bool& found) {
  TLists& lists = Lists();
  const auto at = lists.Names.find(EntryKey(letter, parent, std::to_string(number)));
  if (at == lists.Names.end()) return nullptr;
  found = at->second.Found;
  return &at->second.Name;
}

void TLookupMemo::NoteEntryName(TListType letter, int32_t parent, int32_t number, bool found,
                                const std::string& name) {
  TLists& lists = Lists();
  if (lists.Stamp.Table)
    lists.Names.insert_or_assign(EntryKey(letter, parent, std::to_string(number)),
                                 TLists::TName{found, name});
}

TLookupMemo::TItems& TLookupMemo::Items() {
  return Current(*items_, *DataMod->Items);
}

std::optional<bool> TLookupMemo::ItemNamed(const std::string& upper) {
  TItems& items = Items();
  const auto at = items.Taken.find(std::to_string(CurrentBookset) + ':' + upper);
  if (at == items.Taken.end()) return std::nullopt;
  return at->second;
}

void TLookupMemo::NoteItemNamed(const std::string& upper, bool taken) {
  TItems& items = Items();
  if (items.Stamp.Table)
    items.Taken.insert_or_assign(std::to_string(CurrentBookset) + ':' + upper, taken);
}

TLookupMemo::TBooks& TLookupMemo::Books() {
  return Current(*books_, *DataMod->Books);
}

const TBookFigures* TLookupMemo::Book(int32_t bookNo, bool& found) {
  TBooks& books = Books();
  const auto at = books.Rows.find(std::to_string(CurrentBookset) + ':' + std::to_string(bookNo));
  if (at == books.Rows.end()) return nullptr;
  found = at->second.Found;
  return &at->second.Figures;
}

void TLookupMemo::NoteBook(int32_t bookNo, bool found, const TBookFigures& figures) {
  TBooks& books = Books();
  if (books.Stamp.Table)
    books.Rows.insert_or_assign(std::to_string(CurrentBookset) + ':' + std::to_string(bookNo),
                                TBooks::TRow{found, figures});
}

TLookupMemo::TPictures& TLookupMemo::Pictures() {
  return Current(*pictures_, *DataMod->Images);
}

bool TLookupMemo::ItemMayHavePictures(const std::string& upper) {
  if (!KeyTextFits(upper, schema::images::SubjectItem)) return true;
  TPictures& pictures = Pictures();
  if (!pictures.Stamp.Table) return true;
  if (!pictures.Read || pictures.Bookset != CurrentBookset) {
    // An item's rows lie together on the primary index: (bookset, 0, "0",
    // 0, 0, name, sequence).
    namespace im = schema::images;
    if (!pictures.Cursor)
      pictures.Cursor = OwnCursor("ImagesHeld", schema::kImagesTable, im::PrimaryIndex);
    zdb::TZDBTable& rows = *pictures.Cursor;
    pictures.Names.clear();
    rows.LocateNearestKey({CurrentBookset, 0, "0", 0, 0});
    for (; !rows.Eof() && Int(rows, im::Bookset) == CurrentBookset && Int(rows, im::Marker) == 0 &&
           Text(rows, im::SubjectKind) == "0" && Int(rows, im::SubjectParent) == 0 &&
           Int(rows, im::SubjectNumber) == 0;
         rows.Next()) {
      std::string name = Text(rows, im::SubjectItem);
      pictures.Names.emplace(name, name);
    }
    pictures.Read = true;
    pictures.Bookset = CurrentBookset;
  }
  const auto at = pictures.Names.find(upper);
  return at != pictures.Names.end() && at->second == upper;
}

TLookupsHeld::TLookupsHeld() {
  if (heldScopes++ == 0) heldMemo = std::make_shared<TLookupMemo>();
}

TLookupsHeld::TLookupsHeld(std::shared_ptr<TLookupMemo>& kept) {
  if (heldScopes++ != 0) return;
  if (!kept) kept = std::make_shared<TLookupMemo>();
  heldMemo = kept;
}

TLookupsHeld::~TLookupsHeld() {
  if (--heldScopes == 0) heldMemo.reset();
}

}  // namespace app
