/*
 * Writes one list type's entries to a CSV file in two passes over a cursor of its own. The first
 * pass walks the bookset's book 0 rows, gathering the names of all list types for the reference
 * columns and the keys of the rows to export, sorted by upper-case name. The second goes back to
 * each key and writes its columns, looking references up in the gathered names. ColumnsOf decides
 * the columns, so header and rows cannot drift apart. The browser command wraps this with the save
 * dialog and the closing message.
 */
#include "app/lists/ListExport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/lists/Listing.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Dialogs.h"
#include "schema/ListsFields.h"

namespace app {

namespace sr = schema::lists;

namespace {

// A column: a stored field written as its kind, or (Letter not None) the
// name of the bookset's entry of that letter whose number the field holds.
struct TListColumn {
  const char* Header;
  TCsvValue Kind;
  const schema::FieldSpec* Field;
  // With a letter here Kind is not consulted: the field's number is looked up and the name is
  // written as text.
  TListType Letter = TListType::None;
};

using V = TCsvValue;

// Header order is the order here: name and description, the type's own columns, then the four
// totals. A type without a case gets 2 + 4 = 6 columns, a box 2 + 3 + 4 = 9, and an entity, which
// returns before the totals, 2 + 11 = 13.
std::vector<TListColumn> ColumnsOf(TListType letter) {
  std::vector<TListColumn> c = {{"Name", V::Text, &sr::Name},
                                {"Description", V::Text, &sr::Description}};
  auto add = [&](std::initializer_list<TListColumn> more) { c.insert(c.end(), more); };
  switch (letter) {
    case TListType::Room:
      add({{"Place", V::Number, &sr::Parent, TListType::Place}});
      break;
    case TListType::Box:
      add({{"Place", V::Number, &sr::BoxPlace, TListType::Place},
           {"Room", V::Number, &sr::BoxRoom, TListType::Room},
           {"Zone", V::Number, &sr::BoxZone, TListType::Zone}});
      break;
    case TListType::Policy:
      add({{"Policy Number", V::Text, &sr::PolicyNumber},
           {"Provider", V::Number, &sr::Provider, TListType::Entity},
           {"Coverage", V::Money, &sr::Coverage},
           {"Start Date", V::Date, &sr::PolicyStart},
           {"End Date", V::Date, &sr::PolicyEnd}});
      break;
    case TListType::Claim:
      add({{"Claim Number", V::Text, &sr::ClaimNumber},
           {"Policy", V::Number, &sr::ClaimPolicy, TListType::Policy},
           {"Event Date", V::Date, &sr::ClaimEventDate},
           {"Filed Date", V::Date, &sr::ClaimFiled},
           {"Claim Amount", V::Money, &sr::ClaimAmount},
           {"Refund Date", V::Date, &sr::RefundDate},
           {"Refund Amount", V::Money, &sr::RefundAmount}});
      break;
    case TListType::Warranty:
      add({{"Contract Number", V::Text, &sr::ContractNumber},
           {"Provider", V::Number, &sr::Provider, TListType::Entity},
           {"Start Date", V::Date, &sr::WarrantyStart},
           {"End Date", V::Date, &sr::WarrantyEnd},
           {"Cost", V::Money, &sr::WarrantyCost}});
      break;
    case TListType::Entity:
      add({{"Beneficiary", V::Flag, &sr::IsBeneficiary},
           {"Buyer", V::Flag, &sr::IsBuyer},
           {"Merchant", V::Flag, &sr::IsMerchant},
           {"Owner", V::Flag, &sr::IsOwner},
           {"Insurance Provider", V::Flag, &sr::IsInsuranceProvider},
           {"Warranty Provider", V::Flag, &sr::IsWarrantyProvider},
           {"Adjuster", V::Flag, &sr::IsAdjuster},
           {"Borrower", V::Flag, &sr::IsBorrower},
           {"Made By", V::Flag, &sr::IsMadeBy},
           {"Appraiser", V::Flag, &sr::IsAppraiser},
           {"Benefactor", V::Flag, &sr::IsBenefactor}});
      // An entity's totals are kept per role: none of them is its own.
      return c;
    default:
      break;
  }
  add({{"Items", V::Number, &sr::ItemCount},
       {"Current Value", V::Money, &sr::CurrentValue},
       {"Amount Paid", V::Money, &sr::PaidAmount},
       {"Replacement Cost", V::Money, &sr::ReplacementValue}});
  return c;
}

using TNames = std::map<std::tuple<char, int32_t, int32_t>, std::string>;

}  // namespace

// Rooms are not narrowed to one place: rooms of every place in the bookset are written, told apart
// by their Place column. Ok is set only after Commit has succeeded, so callers must test it before
// using Rows.
TExportResult ExportListEntries(TListType letter, const std::string& target) {
  TExportResult result;
  const int32_t bookset = CurrentBookset;
  const char type = static_cast<char>(letter);
  const std::vector<TListColumn> columns = ColumnsOf(letter);
  std::unique_ptr<zdb::TZDBTable> lists(NewTableCursor(nullptr, "ListsCSV", schema::kListsTable));
  // Both passes rely on this index: its fields run bookset, book, list type, parent, number, the
  // order of the keys built below.
  lists->SetIndexName(sr::PrimaryIndex);
  lists->Open();
  // The names the references need, and the rows to write in name order.
  TNames names;
  // A multimap, because names may repeat, such as a room "CLOSET" in two places; with a plain map
  // the second would be lost. Equal names keep the order of the walk.
  std::multimap<std::string, std::vector<rtl::Variant>> rows;
  // Only the two leading key fields are given, so the walk covers the rows of book 0 and ends at
  // the first per-book copy or the next bookset. If nothing is found, the file holds just the
  // header row.
  if (lists->LocateKey({bookset, 0})) {
    for (; !lists->Eof() && rowfields::Int(*lists, sr::Bookset) == bookset &&
           rowfields::Int(*lists, sr::Book) == 0;
         lists->Next()) {
      const char rowType = rowfields::Letter(*lists, sr::ListType);
      const int32_t number = rowfields::Int(*lists, sr::Entry);
      // Stored before the type filter, since a row may refer to other types: a claim needs policy
      // names, a box needs places, rooms and zones.
      names[{rowType, rowfields::Int(*lists, sr::Parent), number}] =
          rowfields::Text(*lists, sr::Name);
      if (rowType != type || number <= 0) continue;
      std::vector<rtl::Variant> key = {bookset, 0, std::string(1, type),
                                       rowfields::Int(*lists, sr::Parent), number};
      rows.emplace(rowfields::Text(*lists, sr::UpperName), std::move(key));
    }
  }
  TCsvExportFile file;
  if (!file.Open(target)) {
    lists->Close();
    result.Error = file.Error();
    return result;
  }
  for (const TListColumn& c : columns) file.Plain(c.Header);
  file.EndRow();
  std::vector<db::TField*> fields;
  // Fetched once and used for every row: the field objects read whatever row the cursor stands on,
  // so each LocateKey below changes their values.
  for (const TListColumn& c : columns) fields.push_back(rowfields::Field(*lists, *c.Field));
  for (const auto& [name, key] : rows) {
    // An entry that is no longer there since the first pass is skipped and not counted.
    if (!lists->LocateKey(key)) continue;
    for (size_t i = 0; i < columns.size(); ++i) {
      const TListColumn& c = columns[i];
      if (c.Letter == TListType::None) {
        PutField(file, c.Kind, *fields[i]);
        continue;
      }
      // A box's room is one of its place's rooms.
      const int32_t parent = c.Letter == TListType::Room ? rowfields::Int(*lists, sr::BoxPlace) : 0;
      // A number of 0 or less gives an empty cell even when the map has a name for it, because the
      // walk also gathered the unassigned rows. A number without a row gives an empty cell too.
      auto found = names.find({static_cast<char>(c.Letter), parent, fields[i]->AsInteger()});
      file.Text(found == names.end() || fields[i]->AsInteger() <= 0 ? std::string()
                                                                    : found->second);
    }
    // The row counts only once it has been ended; after a failure no more rows are tried and
    // Commit settles the result.
    if (!file.EndRow()) break;
    ++result.Rows;
  }
  lists->Close();
  // Rows goes back to 0, so that a failed export does not report the rows written before the
  // failure.
  if (!file.Commit()) {
    result.Error = file.Error();
    result.Rows = 0;
    return result;
  }
  result.Ok = true;
  return result;
}

void ExportBrowserEntries(TfrmListing& browser) {
  ui::TSaveDialog dialog(&browser);
  dialog.Title = "Export " + browser.PluralName + " To";
  dialog.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  dialog.DefaultExt = "csv";
  dialog.InitialDir = rtl::Utf8ToCp1252(os::DocumentsFolder());
  dialog.FileName = rtl::AnsiLowerCase(browser.PluralName) + ".csv";
  if (!dialog.Execute()) return;
  // The name stays in Cp1252 for the messages; only the export call takes it as UTF-8.
  const std::string name = WithCsvExtension(dialog.FileName);
  const TExportResult result = ExportListEntries(browser.ListLetter, rtl::Cp1252ToUtf8(name));
  if (!result.Ok) {
    Warn("The " + rtl::AnsiLowerCase(browser.PluralName) + " were not exported.", result.Error);
    return;
  }
  // Exactly 1 takes the singular; 0 entries still make a file and read as plural, such as "0 boxes
  // were exported to".
  Inform(result.Rows == 1 ? "1 " + rtl::AnsiLowerCase(browser.SingularName) + " was exported to"
                          : rtl::Format("%d %s were exported to", result.Rows,
                                        rtl::AnsiLowerCase(browser.PluralName)),
         name);
}

}  // namespace app
