#include "app/datamodel/Lookups.h"

#include <map>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/SharedSettings.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"
#include "schema/DeliveredRows.h"
#include "schema/KeyName.h"
#include "schema/Schema.h"

namespace app {
namespace {

constexpr std::string_view kPrimary = schema::kPrimaryIndexName;
constexpr std::string_view kByName = "ByName";

TDataMod& DM() {
  return *DataMod;
}

int32_t IntOf(zdb::TZDBTable& cursor, std::string_view field) {
  return cursor.FieldByName(std::string(field))->AsInteger();
}
std::string TextOf(zdb::TZDBTable& cursor, std::string_view field) {
  return cursor.FieldByName(std::string(field))->AsString();
}

// Opens Lists20 when closed; answers whether its index was the primary one.
bool OpenLists20() {
  zdb::TZDBTable& lists20 = *DM().Lists20;
  if (!lists20.Active()) lists20.Open();
  return lists20.IndexName() == kPrimary;
}

// The key fields of each index a positioning routine may meet.
struct TIndexKey {
  std::string_view Index;
  std::vector<std::string_view> Fields;
};
const std::vector<TIndexKey>& ItemsKeys() {
  static const std::vector<TIndexKey> keys = {
      {"idxPrimaryKey", {"IT0000", "IT0010", "IT0020"}},
      {"ByBox", {"IT0000", "IT0010", "IT0080", "IT0020"}},
      {"ByBoxAll", {"IT0000", "IT0080", "IT0020"}},
      {"ByCategory", {"IT0000", "IT0010", "IT0070", "IT0020"}},
      {"ByItemAll", {"IT0000", "IT0020"}},
      {"ByPlace", {"IT0000", "IT0010", "IT0110", "IT0020"}},
      {"ByRoom", {"IT0000", "IT0010", "IT0110", "IT0100", "IT0020"}},
  };
  return keys;
}
const std::vector<TIndexKey>& ListsKeys() {
  static const std::vector<TIndexKey> keys = {
      {"idxPrimaryKey", {"SR0000", "SR0010", "SR0020", "SR0024", "SR0030"}},
      {"ByName", {"SR0000", "SR0010", "SR0020", "SR0024", "SR0040"}},
      {"ByType", {"SR0000", "SR0020", "SR0024", "SR0040"}},
      {"ByTypeNo", {"SR0000", "SR0020", "SR0024", "SR0030"}},
  };
  return keys;
}

// True when the two cursors show rows equal in these fields.
bool SameFields(zdb::TZDBTable& a, zdb::TZDBTable& b, const std::vector<std::string_view>& fields) {
  for (std::string_view field : fields) {
    const std::string name(field);
    if (a.FieldByName(name)->AsString() != b.FieldByName(name)->AsString()) return false;
  }
  return true;
}

// Searches `target` for the row `source` shows, by the key of the target's
// index; false when it is not there. An index without a known key is a
// serious error. Some indexes leave out the book (Items "ByItemAll", Lists
// "ByType" and "ByTypeNo"), so that one key can hold the rows of several
// books: the walk goes on over the rows of that key to the source's own
// row, and stays on the first of them when none is.
bool Position(zdb::TZDBTable& source, zdb::TZDBTable& target, const std::vector<TIndexKey>& keys,
              std::string_view badIndexId, std::string_view badIndexText) {
  const std::string index = target.IndexName();
  const TIndexKey* primary = &keys.front();
  for (const TIndexKey& key : keys) {
    if (key.Index != index) continue;
    std::vector<rtl::Variant> values;
    values.reserve(key.Fields.size());
    for (std::string_view field : key.Fields)
      values.push_back(source.FieldByName(std::string(field))->AsVariant());
    if (!target.LocateKey(values)) return false;
    if (&key == primary || SameFields(source, target, primary->Fields)) return true;
    for (target.Next(); !target.Eof() && SameFields(source, target, key.Fields); target.Next())
      if (SameFields(source, target, primary->Fields)) return true;
    return target.LocateKey(values);
  }
  ShowAbortBox(std::string(badIndexId), std::string(badIndexText), index);
}

void PositionItems(zdb::TZDBTable& source, zdb::TZDBTable& target, std::string_view badIndexId,
                   std::string_view notFoundId) {
  if (!Position(source, target, ItemsKeys(), badIndexId, "INVALID INDEX FOR ITEMS."))
    ShowAbortBox(std::string(notFoundId), "ITEM " + TextOf(source, "IT0020") + " NOT FOUND.", "");
}

void PositionLists(zdb::TZDBTable& source, zdb::TZDBTable& target, std::string_view badIndexId,
                   std::string_view notFoundId, std::string_view typeLabel) {
  if (!Position(source, target, ListsKeys(), badIndexId, "INVALID INDEX FOR LIST TYPE.")) {
    ShowAbortBox(std::string(notFoundId), "LIST TYPE " + TextOf(source, "SR0040") + " NOT FOUND.",
                 std::string(typeLabel) + TextOf(source, "SR0020") + ".");
  }
}

std::map<std::string, TPreparedReportMaker, std::less<>>& PreparedReports() {
  static std::map<std::string, TPreparedReportMaker, std::less<>> makers;
  return makers;
}

}  // namespace

bool FindBooksetRecord(int32_t bookset, std::string_view errorId) {
  if (DM().System->LocateKey({bookset})) return true;
  if (!errorId.empty()) {
    if (ui::Screen) ui::Screen->SetCursor(ui::crDefault);
    ShowAbortBox(std::string(errorId), "BOOKSET RECORD " + std::to_string(bookset) + " NOT FOUND",
                 "");
  }
  return false;
}

std::string BookNameOf(int32_t bookNo) {
  zdb::TZDBTable& books = *DM().Books;
  books.SetIndexName(std::string(kPrimary));
  if (!books.LocateKey({CurrentBookset, bookNo})) return {};
  return TextOf(books, "BK0020");
}

int32_t BookNumberOf(std::string_view bookName) {
  zdb::TZDBTable& books = *DM().Books;
  books.SetIndexName(std::string(kByName));
  if (!books.LocateKey({CurrentBookset, schema::KeyName(bookName)})) return -1;
  return IntOf(books, "BK0005");
}

std::string ListEntryName(char letter, int32_t number) {
  OpenLists20();
  zdb::TZDBTable& lists20 = *DM().Lists20;
  lists20.SetIndexName(std::string(kPrimary));
  if (number <= 0) return {};
  if (!lists20.LocateKey({CurrentBookset, 0, std::string(1, letter), 0, number})) return {};
  return TextOf(lists20, "SR0050");
}

namespace {

// The number of the entry (letter, subKey, name) of book 0 on Lists20's
// "ByName"; its index goes back to the primary one when it was there.
int32_t EntryNumberByName(char letter, int32_t subKey, std::string_view name) {
  const bool wasPrimary = OpenLists20();
  zdb::TZDBTable& lists20 = *DM().Lists20;
  lists20.SetIndexName(std::string(kByName));
  int32_t number = 0;
  if (lists20.LocateKey({CurrentBookset, 0, std::string(1, letter), subKey, schema::KeyName(name)}))
    number = IntOf(lists20, "SR0030");
  if (wasPrimary) lists20.SetIndexName(std::string(kPrimary));
  return number;
}

}  // namespace

int32_t ListEntryNumber(char letter, std::string_view name) {
  constexpr std::string_view kLetters = "CEILOPWXZ";
  if (kLetters.find(letter) == std::string_view::npos) return 0;
  if (name == SeparatorText || name == schema::kUnassignedCategory.KeyName) return 0;
  return EntryNumberByName(letter, 0, name);
}

int32_t RoomNumberOf(int32_t placeNo, std::string_view roomName) {
  if (roomName == SeparatorText || placeNo <= 0) return 0;
  return EntryNumberByName('R', placeNo, roomName);
}

std::string RoomNameOf(int32_t placeNo, int32_t roomNo) {
  OpenLists20();
  zdb::TZDBTable& lists20 = *DM().Lists20;
  lists20.SetIndexName(std::string(kPrimary));
  if (placeNo <= 0 || roomNo <= 0) return {};
  if (!lists20.LocateKey({CurrentBookset, 0, "R", placeNo, roomNo})) return {};
  return TextOf(lists20, "SR0050");
}

void PositionItemsOnItems20() {
  PositionItems(*DM().Items20, *DM().Items, "0152", "0153");
}
void PositionItems20OnItems() {
  PositionItems(*DM().Items, *DM().Items20, "0154", "0155");
}
void PositionListsOnLists20() {
  PositionLists(*DM().Lists20, *DM().Lists, "0156", "0157", "TYPE = CODE ");
}
void PositionLists30OnLists20() {
  PositionLists(*DM().Lists20, *DM().Lists30, "0162", "0163", "TYPE CODE = ");
}

void DeleteEntryImages(char letter, int32_t marker, int32_t subKey, int32_t number,
                       std::string_view name) {
  zdb::TZDBTable& images = *DM().Images;
  TDataMod::OpenOnFirstUse(images, kPrimary);
  const std::string kind(1, letter);
  const std::string upperName = schema::KeyName(name);
  int32_t deleted = 0;
  if (images.LocateKey({CurrentBookset, marker, kind, subKey, number, upperName})) {
    db::TField* fBookset = images.FieldByName("IM0010");
    db::TField* fMarker = images.FieldByName("IM0020");
    db::TField* fKind = images.FieldByName("IM0030");
    db::TField* fSubKey = images.FieldByName("IM0034");
    db::TField* fNumber = images.FieldByName("IM0040");
    db::TField* fName = images.FieldByName("IM0045");
    // The rows of the subject lie together on the index; Delete leaves the
    // cursor on the row after the one it removed.
    while (!images.IsEmpty() && !images.Eof()) {
      if (fBookset->AsInteger() != CurrentBookset || fMarker->AsInteger() != marker ||
          fKind->AsString() != kind || fSubKey->AsInteger() != subKey ||
          fNumber->AsInteger() != number || fName->AsString() != upperName)
        break;
      images.Delete();
      ++deleted;
    }
  }
  if (deleted == 0) return;
  zdb::TZDBTable& system = *DM().System;
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0175", "SYSTEM CONTROL RECORD NOT FOUND.", "");
  system.Edit();
  db::TField* count = system.FieldByName("SC1740");
  count->SetAsInteger(count->AsInteger() + deleted);
  system.FieldByName("SC1820")->SetAsBoolean(true);
  system.Post();
}

void ClearReportsRow() {
  zdb::TZDBTable& reports = *DM().Reports;
  for (int i = 0; i < reports.FieldCount(); ++i) {
    db::TField* field = reports.Fields()[i];
    if (field->FieldKind() != db::fkData) continue;
    if (field->FieldName() == "RT0060") {
      field->SetAsDateTime(rtl::Now());
      continue;
    }
    switch (field->DataType()) {
      case db::ftString:
      case db::ftMemo:
        field->SetAsString("");
        break;
      case db::ftBoolean:
        field->SetAsBoolean(false);
        break;
      case db::ftSmallint:
      case db::ftInteger:
      case db::ftWord:
      case db::ftLargeint:
      case db::ftAutoInc:
        field->SetAsInteger(0);
        break;
      case db::ftCurrency:
        field->SetAsCurrency(rtl::Currency());
        break;
      case db::ftFloat:
        field->SetAsFloat(0);
        break;
      case db::ftDate:
      case db::ftTime:
      case db::ftDateTime:
        field->SetAsDateTime(0);
        break;
      default:
        break;
    }
  }
}

void RegisterPreparedReport(std::string reportId, TPreparedReportMaker maker) {
  PreparedReports()[std::move(reportId)] = std::move(maker);
}

void RunReportById() {
  const auto found = PreparedReports().find(DM().ReportId);
  if (found == PreparedReports().end() || !found->second) return;
  report::TReport* report = found->second();
  if (!report) return;
  DM().SetCurrentReport(report);
  if (ui::Application) ui::Application->ProcessMessages();
  DM().CurrentReport->Preview();
  if (ui::Application) ui::Application->ProcessMessages();
}

}  // namespace app
