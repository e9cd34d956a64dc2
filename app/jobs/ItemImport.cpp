#include "app/jobs/ItemImport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemValue.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TotalsBatch.h"
#include "app/items/EditorState.h"
#include "app/items/ItemChecks.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/items/ItemValidation.h"
#include "app/jobs/ImportCells.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/JobWrites.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/ListTypes.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

namespace it = schema::items;
using K = TItemColumnKind;

namespace {

constexpr size_t kSampleBytes = 64 * 1024;

bool totalsPerUnit = true;
const TStateReset kTotalsPerUnitReset([] { totalsPerUnit = true; });

// Letters and digits only, in lower case: "Amount Paid", "amount_paid" and
// "AMOUNT-PAID" are one name.
std::string Normalized(std::string_view header) {
  std::string n;
  for (unsigned char c : header)
    if (std::isalnum(c)) n.push_back(static_cast<char>(std::tolower(c)));
  return n;
}

// What inventory exports and spreadsheets call the columns, by the
// column's own header; keys as Normalized writes them.
const std::map<std::string, std::string>& Synonyms() {
  static const std::map<std::string, std::string> synonyms = {
      {"name", "Item"},
      {"itemname", "Item"},
      {"title", "Item"},
      {"itemtitle", "Item"},
      {"desc", "Description"},
      {"details", "Description"},
      {"location", "Room"},
      {"where", "Room"},
      {"price", "Amount Paid"},
      {"purchaseprice", "Amount Paid"},
      {"cost", "Amount Paid"},
      {"paid", "Amount Paid"},
      {"pricepaid", "Amount Paid"},
      {"value", "Current Value"},
      {"estimatedvalue", "Current Value"},
      {"worth", "Current Value"},
      {"replacementvalue", "Replacement Cost"},
      {"replacement", "Replacement Cost"},
      {"serial", "Serial Number"},
      {"serialno", "Serial Number"},
      {"modelnumber", "Model"},
      {"modelno", "Model"},
      {"manufacturer", "Made By"},
      {"brand", "Made By"},
      {"make", "Made By"},
      {"maker", "Made By"},
      {"purchasedfrom", "Merchant"},
      {"store", "Merchant"},
      {"seller", "Merchant"},
      {"vendor", "Merchant"},
      {"purchased", "Purchase Date"},
      {"purchasedon", "Purchase Date"},
      {"datepurchased", "Purchase Date"},
      {"dateofpurchase", "Purchase Date"},
      {"bought", "Purchase Date"},
      {"qty", "Quantity"},
      {"count", "Quantity"},
      {"comment", "Notes"},
      {"comments", "Notes"},
      {"note", "Notes"},
      {"type", "Category"},
      {"tags", "Category"},
      {"tag", "Category"},
      {"group", "Category"},
      {"colour", "Color"},
  };
  return synonyms;
}

const TItemColumn& Column(int index) {
  return ItemColumns()[static_cast<size_t>(index)];
}

TCellFormat FormatOf(const TImportPlan& plan) {
  return {plan.Encoding, plan.Separator};
}

// The prefix every header shares ("asset.", "inv_", "item:"): letters, then
// one of ".", "_", ":"; its length, 0 when there is none. One header alone
// keeps its name.
size_t SharedPrefix(const std::vector<std::string>& headers) {
  if (headers.size() < 2) return 0;
  const std::string& first = headers.front();
  size_t at = 0;
  while (at < first.size() && std::isalpha(static_cast<unsigned char>(first[at]))) ++at;
  if (at == 0 || at + 1 >= first.size() ||
      (first[at] != '.' && first[at] != '_' && first[at] != ':'))
    return 0;
  const std::string prefix = rtl::AnsiUpperCase(first.substr(0, at + 1));
  for (const std::string& h : headers)
    if (h.size() <= prefix.size() || rtl::AnsiUpperCase(h.substr(0, prefix.size())) != prefix)
      return 0;
  return prefix.size();
}

// The entry of a letter by name (rooms: of the place); 0 when none.
int32_t EntryNumber(TListType letter, const std::string& name, int32_t placeNo) {
  if (letter == TListType::Room) return RoomNumberOf(placeNo, name);
  return ListEntryNumber(letter, name);
}

// The entries' numbers looked up once per name while the rows are checked
// (a file names the same few entries on most of its rows).
class TEntryNumbers {
 public:
  int32_t Of(TListType letter, const std::string& name, int32_t placeNo) {
    auto [at, fresh] = numbers_.try_emplace({static_cast<char>(letter), placeNo, name}, 0);
    if (fresh) at->second = EntryNumber(letter, name, placeNo);
    return at->second;
  }

 private:
  std::map<std::tuple<char, int32_t, std::string>, int32_t> numbers_;
};

bool Creatable(TListType letter) {
  return letter == TListType::Category || letter == TListType::Place || letter == TListType::Room ||
         letter == TListType::Zone || letter == TListType::Box;
}

int ColumnOf(const TImportPlan& plan, const char* header) {
  for (size_t i = 0; i < plan.Match.size(); ++i)
    if (plan.Match[i] >= 0 && std::string(Column(plan.Match[i]).Header) == header)
      return static_cast<int>(i);
  return -1;
}

// Taken in the bookset: by an item or a box (the editor refuses both).
bool NameTaken(const std::string& name) {
  return ItemNameTaken(name) || ListEntryNumber(TListType::Box, name) > 0;
}

// The names the rows get, in the file's order: a row's own name when it is
// free, else (with a suffix chosen) the name with the suffix, counted on
// while that is taken too; where the name with its suffix would not fit,
// the base name is shortened so that it does. A name some row of the file
// holds is never given to another. Each name's count goes on where the
// last clash of the name left it, so a file of many equal names takes one
// look-up per row.
class TNameGiver {
 public:
  TNameGiver(const TImportPlan& plan, int itemColumn) : suffix_(plan.NameSuffix) {
    if (suffix_.find_first_not_of(' ') == std::string::npos) suffix_.clear();
    if (suffix_.empty() || itemColumn < 0) return;
    const size_t end = suffix_.find_last_of("0123456789");
    if (end != std::string::npos) {
      const size_t begin = suffix_.find_last_not_of("0123456789", end) + 1;
      const auto [p, fault] =
          std::from_chars(suffix_.data() + begin, suffix_.data() + end + 1, first_);
      if (fault == std::errc() && first_ < 1000000000) {
        head_ = suffix_.substr(0, begin);
        tail_ = suffix_.substr(end + 1);
      }
    }
    if (head_.empty() && tail_.empty()) {
      head_ = suffix_ + " ";
      first_ = 1;
    }
    for (const TImportRow& row : plan.Rows) {
      if (static_cast<size_t>(itemColumn) >= row.Values.size()) continue;
      std::string text, reason;
      if (ImportText(FormatOf(plan), row.Values[static_cast<size_t>(itemColumn)], text, reason))
        inFile_.insert(schema::KeyName(TrimBlanks(text)));
    }
  }

  // The row's name given (renamed: the new one, else empty), or the reason
  // it is refused.
  std::string Give(const std::string& name, std::string& renamed) {
    renamed.clear();
    const std::string key = schema::KeyName(name);
    const bool twice = given_.count(key) > 0;
    if (!twice && !NameTaken(name)) {
      given_.insert(key);
      return {};
    }
    if (suffix_.empty())
      return twice ? "the Item \"" + name + "\" is in the file twice"
                   : "the Item \"" + name + "\": an item or box of that name exists already";
    const size_t limit = static_cast<size_t>(it::ItemName.Size);
    for (int64_t& k = next_[key];; ++k) {
      const std::string tail = k == 0 ? suffix_ : head_ + std::to_string(first_ + k) + tail_;
      if (tail.size() >= limit)
        return "the Item \"" + name + "\" is taken, and its suffix leaves no room for the name";
      std::string base = name.substr(0, std::min(name.size(), limit - tail.size()));
      while (!base.empty() && base.back() == ' ') base.pop_back();
      const std::string candidate = base + tail;
      const std::string candidateKey = schema::KeyName(candidate);
      if (given_.count(candidateKey) || inFile_.count(candidateKey) || NameTaken(candidate))
        continue;
      given_.insert(candidateKey);
      ++k;
      renamed = candidate;
      return {};
    }
  }

 private:
  std::string suffix_;
  std::string head_, tail_;  // around the suffix's count
  int64_t first_ = 0;        // the number the suffix holds
  std::set<std::string> inFile_;
  std::set<std::string> given_;
  std::map<std::string, int64_t> next_;
};

// The cell into the new item: the column's pair, and Items20's field where
// the editor edits it there.
void PutCell(const TItemColumn& col, const TCell& cell, zdb::TZDBTable& items20) {
  TCurrentItem& c = CurrentItem;
  db::TField* onRecord = col.OnRecord ? rowfields::Field(items20, *col.Field) : nullptr;
  std::visit(
      [&](auto target) {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, TTextPair TCurrentItem::*>) {
          if (col.EmptyKeepsDefault && cell.Text.empty()) return;
          (c.*target).New = cell.Text;
          if (onRecord) onRecord->SetAsString(cell.Text);
        } else if constexpr (std::is_same_v<T, TIntPair TCurrentItem::*>) {
          (c.*target).New = cell.Number;
          if (onRecord) onRecord->SetAsInteger(cell.Number);
        } else if constexpr (std::is_same_v<T, TShortPair TCurrentItem::*>) {
          (c.*target).New = static_cast<int16_t>(cell.Number);
          if (onRecord) onRecord->SetAsInteger(cell.Number);
        } else if constexpr (std::is_same_v<T, TMoneyPair TCurrentItem::*>) {
          (c.*target).New = cell.Money;
          if (onRecord) onRecord->SetAsCurrency(cell.Money);
        } else if constexpr (std::is_same_v<T, TFlagPair TCurrentItem::*>) {
          (c.*target).New = cell.Flag;
        } else if constexpr (std::is_same_v<T, TOldNew<double> TCurrentItem::*>) {
          (c.*target).New = cell.Float;
          if (onRecord) onRecord->SetAsFloat(cell.Float);
        }
      },
      col.Target);
}

// The row's values into the new item (prepared by PrepareNewItem), with the
// defaults for what the file does not hold.
void SetItemValues(const TImportPlan& plan, const TImportRow& row) {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& items20 = *DataMod->Items20;
  const TCellFormat format = FormatOf(plan);
  for (size_t i = 0; i < plan.Match.size(); ++i) {
    if (plan.Match[i] < 0) continue;
    const TItemColumn& col = Column(plan.Match[i]);
    TCell cell;
    std::string reason;
    if (!ReadCell(format, col, row.Values[i], cell, reason)) continue;
    if (col.Field == &it::ItemName && !row.Renamed.empty()) cell.Text = row.Renamed;
    PutCell(col, cell, items20);
  }
  if (plan.ValueFromPaid) {
    c.CurrentValue.New = c.PaidAmount.New;
    rowfields::SetMoney(items20, it::CurrentValue, c.PaidAmount.New);
  }
  if (plan.RoomsWithoutPlace && !plan.RoomPlace.empty() && c.RoomName.New != NoSelectionText &&
      !c.RoomName.New.empty())
    c.PlaceName.New = plan.RoomPlace;
  // With the claim its date and status, as choosing it in the editor gives
  // them: the editor's checks of the item's dates read them.
  c.ClaimDate = 0;
  c.ClaimStatus.clear();
  if (c.ClaimName.New != NoSelectionText && !c.ClaimName.New.empty() &&
      ListEntryNumber(TListType::Claim, c.ClaimName.New) > 0) {
    ShowFoundListEntry();
    const zdb::TZDBTable& claim = *DataMod->Lists20;
    c.ClaimDate = rowfields::Date(claim, schema::lists::ClaimEventDate);
    c.ClaimStatus.assign(1, rowfields::Letter(claim, schema::lists::Status));
  }
}

// The editor's value page sets a type's figures as the type has them; a
// file can give any. The value calculation's own check of the set-up, on
// the record with the dates it reads: what it would end in a serious error
// is the row's refusal instead.
bool ValueSetUpTakenForRow() {
  const TCurrentItem& c = CurrentItem;
  if (c.ValueType.New == 0) return true;
  zdb::TZDBTable& row = *DataMod->Items20;
  const std::pair<const schema::DateField*, const std::string*> dates[] = {
      {&it::PurchaseDate, &c.PurchaseDate.New},
      {&it::AcquiredDate, &c.AcquiredDate.New},
      {&it::StandardStartDate, &c.StandardStartDate.New},
      {&it::StandardEndDate, &c.StandardEndDate.New},
      {&it::BusinessStartDate, &c.BusinessStartDate.New},
      {&it::BusinessEndDate, &c.BusinessEndDate.New}};
  for (const auto& [field, text] : dates) rowfields::SetDate(row, *field, DateOfItemText(*text));
  return ValueSetUpTaken(row);
}

// The editor's checks of an addition, in the order of its pages; the
// column a refusal names is found by the check and the control it points
// at (ItemErrorField), the first of the headers given that the file has.
enum class TCheck {
  Name,
  Location,
  Amounts,
  Value,
  Estate,
  Insurance,
  Addition,
  ValueLimit,
  ValueSetUp
};

struct TRefusalColumn {
  TCheck Check;
  int32_t Field;        // -1: any
  const char* Headers;  // '|' between alternatives
};

constexpr TRefusalColumn kRefusalColumns[] = {
    {TCheck::Name, 1, "Item"},
    {TCheck::Name, 2, "Category"},
    {TCheck::Name, 5, "Status Date|Purchase Date|Acquired Date"},
    {TCheck::Name, 9, "Quantity"},
    {TCheck::Location, 1, "Place|Room|Box"},
    {TCheck::Location, 5, "Height Feet"},
    {TCheck::Location, 6, "Height Inches"},
    {TCheck::Location, 7, "Length Feet"},
    {TCheck::Location, 8, "Length Inches"},
    {TCheck::Location, 9, "Width Feet"},
    {TCheck::Location, 10, "Width Inches"},
    {TCheck::Location, 11, "Pounds"},
    {TCheck::Location, 12, "Ounces"},
    {TCheck::Amounts, 1, "Amount Paid"},
    {TCheck::Amounts, 2, "Sold Amount"},
    {TCheck::Amounts, 5, "Merchant"},
    {TCheck::Amounts, 6, "Purchase Date|Acquired Date"},
    {TCheck::Amounts, 7, "Buyer"},
    {TCheck::Amounts, 8, "Sold Date"},
    {TCheck::Amounts, 9, "Benefactor"},
    {TCheck::Amounts, 10, "Acquired Date|Purchase Date"},
    {TCheck::Value, 1, "Current Value|Amount Paid"},
    {TCheck::Value, 2, "Percent Change"},
    {TCheck::Value, 3, "Change In Years"},
    {TCheck::Value, 4, "Standard Amount|Base Value"},
    {TCheck::Value, 5, "Final Value"},
    {TCheck::Value, 6, "Fixed Amount"},
    {TCheck::Value, 7, "Standard Start Date|Business Start Date"},
    {TCheck::Value, 8, "Standard End Date|Business End Date"},
    {TCheck::Estate, 1, "Borrower"},
    {TCheck::Estate, 2, "Borrowed Date"},
    {TCheck::Estate, 3, "Returned Date"},
    {TCheck::Estate, 5, "Contingent Beneficiary|Beneficiary"},
    {TCheck::Insurance, 1, "Policy"},
    {TCheck::Insurance, 2, "Claim"},
    {TCheck::Insurance, 6, "Repair Cost"},
    {TCheck::Insurance, -1, "Replacement Cost|Claim"},
    {TCheck::Addition, 1, "Item|Place|Box"},
    {TCheck::Addition, 5, "Height Feet|Length Feet|Width Feet"},
    {TCheck::ValueLimit, -1, "Current Value|Amount Paid"},
    {TCheck::ValueSetUp, -1, "Value Type"},
};

// The file's column for a refusal: the first of the headers the file has;
// `first` is the first header (what the check meant).
int RefusalColumn(const TImportPlan& plan, TCheck check, int32_t field, std::string& first) {
  for (const TRefusalColumn& r : kRefusalColumns) {
    if (r.Check != check || (r.Field != -1 && r.Field != field)) continue;
    std::string_view headers = r.Headers;
    first = std::string(headers.substr(0, headers.find('|')));
    while (!headers.empty()) {
      const size_t bar = headers.find('|');
      const std::string header(headers.substr(0, bar));
      const int column = ColumnOf(plan, header.c_str());
      if (column >= 0) return column;
      headers = bar == std::string_view::npos ? std::string_view() : headers.substr(bar + 1);
    }
    return -1;
  }
  first.clear();
  return -1;
}

// The editor's checks of an addition on the item SetItemValues made: the
// first refusal as a reason naming its column and value, or empty.
std::string RefusalOfAddition(const TImportPlan& plan, const TImportRow& row,
                              const TMessagesKept& kept) {
  TCurrentItem& c = CurrentItem;
  c.ItemErrorField = 0;
  TCheck failed = TCheck::Name;
  const std::pair<TCheck, bool (*)()> pages[] = {
      {TCheck::Name, ValidateItemName},       {TCheck::Location, ValidateLocationPage},
      {TCheck::Amounts, ValidateAmountsPage}, {TCheck::Value, ValidateValuePage},
      {TCheck::Estate, ValidateEstatePage},   {TCheck::Insurance, ValidateInsurancePage},
  };
  bool passed = true;
  for (const auto& [check, validate] : pages) {
    if (validate()) continue;
    failed = check;
    passed = false;
    break;
  }
  if (passed && !CheckAddItem(TEditorPage::None).Passed) {
    // The item's and the book's value limits point at no control.
    failed = c.ItemErrorField == 0 && c.ItemMessage.find("value") != std::string::npos
                 ? TCheck::ValueLimit
                 : TCheck::Addition;
    passed = false;
  }
  std::string message;
  if (passed) {
    if (ValueSetUpTakenForRow()) return {};
    failed = TCheck::ValueSetUp;
    message = rtl::Format(
        "value type %d lacks a figure or date its type needs, or has one it cannot take",
        static_cast<int32_t>(c.ValueType.New));
  } else {
    message = c.ItemMessage;
    if (message.find_first_not_of(' ') == std::string::npos && !kept.Lines().empty())
      message = kept.Lines().front();
    message = TrimBlanks(message);
    while (!message.empty() && message.back() == '.') message.pop_back();
    if (message.empty()) message = "the item editor refused it";
  }
  std::string first;
  const int column = RefusalColumn(plan, failed, c.ItemErrorField, first);
  if (column < 0)
    return first.empty() ? message : message + " (the file has no " + first + " column)";
  const std::string header = Column(plan.Match[static_cast<size_t>(column)]).Header;
  std::string value;
  if (header == "Item" && !row.Renamed.empty()) {
    value = row.Renamed;
  } else {
    std::string reason;
    if (!ImportText(FormatOf(plan), row.Values[static_cast<size_t>(column)], value, reason))
      value.clear();
  }
  std::string reason = "the " + header + " \"" + value + "\": " + message;
  if (header != first) reason += " (the file has no " + first + " column)";
  return reason;
}

// The state of the program the checks and saves of the rows use, put back
// when the import or the preview is done: the viewed item, the book and
// the editor's mode.
class TEditorStand {
 public:
  explicit TEditorStand(int32_t bookNo)
      : item_(CurrentItem),
        bookNo_(ItemEditorShown.CurrentBookNo),
        bookName_(ItemEditorShown.CurrentBookName),
        mode_(ItemEditorShown.ItemEditorMode),
        message_(std::make_unique<TMessagesKept>()) {
    ItemEditorShown.CurrentBookNo = bookNo;
    ItemEditorShown.CurrentBookName = BookNameOf(bookNo);
    ItemEditorShown.ItemEditorMode = TEditorMode::Add;
    TDataMod::OpenOnFirstUse(*DataMod->Items20, schema::items::PrimaryIndex);
  }
  ~TEditorStand() {
    zdb::TZDBTable& items20 = *DataMod->Items20;
    if (items20.State() == db::dsInsert) items20.Cancel();
    CurrentItem = item_;
    ItemEditorShown.CurrentBookNo = bookNo_;
    ItemEditorShown.CurrentBookName = bookName_;
    ItemEditorShown.ItemEditorMode = mode_;
  }
  TEditorStand(const TEditorStand&) = delete;
  TEditorStand& operator=(const TEditorStand&) = delete;

  // The new item of the row, ready for the checks and the save.
  void Prepare(const TImportPlan& plan, const TImportRow& row) {
    zdb::TZDBTable& items20 = *DataMod->Items20;
    if (items20.State() != db::dsInsert) items20.Insert();
    PrepareNewItem();
    SetItemValues(plan, row);
  }

 private:
  TCurrentItem item_;
  int32_t bookNo_;
  std::string bookName_;
  TEditorMode mode_;
  std::unique_ptr<TMessagesKept> message_;  // the boxes of the checks kept, not shown
};

}  // namespace

TImportValues::TImportValues(const std::vector<std::string>& fields) {
  size_t bytes = 0;
  for (const std::string& f : fields) bytes += f.size();
  text_.reserve(bytes);
  ends_.reserve(fields.size());
  for (const std::string& f : fields) {
    text_ += f;
    ends_.push_back(static_cast<uint32_t>(text_.size()));
  }
}

int32_t TImportPlan::RefusedRows() const {
  return static_cast<int32_t>(std::count_if(
      Rows.begin(), Rows.end(), [](const TImportRow& r) { return !r.Refused.empty(); }));
}

std::string TImportPlan::EncodingName() const {
  if (Encoding == rtl::TextEncoding::Windows1252) return "Windows-1252";
  return ByteOrderMark ? "UTF-8 with a byte-order mark" : "UTF-8";
}

std::string ImportHeaderKey(const std::string& header) {
  return Normalized(header);
}

int MatchImportColumn(const std::string& header, const TImportMatches& own) {
  const std::string n = Normalized(header);
  if (n.empty()) return -1;
  const auto& columns = ItemColumns();
  if (auto mine = own.find(n);
      mine != own.end() && mine->second >= -1 && mine->second < static_cast<int>(columns.size()))
    return mine->second;
  auto find = [&](const std::string& normal) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (Normalized(columns[i].Header) == normal) return static_cast<int>(i);
    return -1;
  };
  const int direct = find(n);
  if (direct >= 0) return direct;
  auto s = Synonyms().find(n);
  return s == Synonyms().end() ? -1 : find(Normalized(s->second));
}

TImportPlan ReadItemImport(const std::string& path, char separator, int32_t bookNo,
                           const TImportMatches& own) {
  TImportPlan plan;
  plan.Path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plan.Error = "The file " + rtl::Utf8ToCp1252(path) + " cannot be opened.";
    return plan;
  }
  std::string sample(kSampleBytes, '\0');
  in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
  sample.resize(static_cast<size_t>(in.gcount()));
  if (sample.empty()) {
    plan.Error = "The file is empty.";
    return plan;
  }
  plan.Encoding = rtl::DetectTextEncoding(sample);
  plan.ByteOrderMark = sample.compare(0, 3, "\xEF\xBB\xBF") == 0;
  plan.Separator =
      separator != 0
          ? separator
          : rtl::DetectCsvSeparator(std::string_view(sample).substr(plan.ByteOrderMark ? 3 : 0));
  in.clear();
  in.seekg(0);
  rtl::TCsvReader reader(
      [&](char* buf, size_t size) {
        in.read(buf, static_cast<std::streamsize>(size));
        return static_cast<size_t>(in.gcount());
      },
      plan.Separator, rtl::TCsvLimits{.maxRows = kImportRowLimit + 1, .maxRowBytes = 1u << 20});
  try {
    std::vector<std::string> fields;
    if (!reader.ReadRow(fields)) {
      plan.Error = "The file is empty.";
      return plan;
    }
    for (const std::string& h : fields) {
      std::string text, reason;
      if (!ImportText(FormatOf(plan), h, text, reason)) text = rtl::Utf8ToCp1252(h);
      plan.Headers.push_back(TrimBlanks(text));
    }
    while (reader.ReadRow(fields)) plan.Rows.push_back({reader.RowLine(), fields, {}});
  } catch (const rtl::ECsvError& e) {
    plan.Error = e.Line() > 0 && reader.Rows() >= kImportRowLimit + 1
                     ? rtl::Format("The file has more than %d rows of items; import it in parts.",
                                   kImportRowLimit)
                     : "The file is not a CSV file Tallyo can read: " + e.Message();
    // Nothing of the file is shown: no header without its match.
    plan.Headers.clear();
    plan.Rows.clear();
    return plan;
  }
  const size_t prefix = SharedPrefix(plan.Headers);
  for (const std::string& h : plan.Headers)
    plan.Match.push_back(MatchImportColumn(h.substr(prefix), own));
  if (std::all_of(plan.Match.begin(), plan.Match.end(), [](int m) { return m < 0; })) {
    plan.Error =
        "Its first line holds no column name Tallyo knows (such as Item, Description, "
        "Quantity or Amount Paid): the first line of the file must name its columns.";
    plan.Rows.clear();
    return plan;
  }
  if (plan.Rows.empty()) {
    plan.Error = "The file holds a header row and no items.";
    return plan;
  }
  plan.ValueFromPaid = ColumnOf(plan, "Current Value") < 0 && ColumnOf(plan, "Amount Paid") >= 0;
  plan.RoomsWithoutPlace = ColumnOf(plan, "Room") >= 0 && ColumnOf(plan, "Place") < 0;
  CheckImportRows(plan, bookNo);
  return plan;
}

namespace {

// The checks of CheckImportRows; without the item editor's (the import runs
// those on each row right before its save, with the rows before it saved).
void CheckRows(TImportPlan& plan, int32_t bookNo, bool editorChecks) {
  plan.MissingEntries.clear();
  const int itemColumn = ColumnOf(plan, "Item");
  const int placeColumn = ColumnOf(plan, "Place");
  const TCellFormat format = FormatOf(plan);
  const TLookupsHeld lookups(plan.Lookups);
  TNameGiver names(plan, itemColumn);
  TEntryNumbers entries;
  std::set<std::tuple<char, std::string, std::string>> missing;
  std::unique_ptr<TEditorStand> stand;
  for (TImportRow& row : plan.Rows) {
    row.Refused.clear();
    row.Renamed.clear();
    auto refuse = [&](const std::string& why) {
      if (row.Refused.empty()) row.Refused = rtl::Format("Line %d: ", row.Line) + why + ".";
    };
    if (row.Values.size() != plan.Headers.size()) {
      refuse(rtl::Format("the row has %d fields where the header row has %d",
                         static_cast<int32_t>(row.Values.size()),
                         static_cast<int32_t>(plan.Headers.size())));
      continue;
    }
    if (itemColumn < 0) {
      refuse("no column holds the item's name (Item)");
      continue;
    }
    std::string placeName = plan.RoomsWithoutPlace ? plan.RoomPlace : std::string();
    std::string itemName;
    std::vector<TImportPlan::TMissing> rowMissing;
    for (size_t i = 0; i < plan.Match.size() && row.Refused.empty(); ++i) {
      if (plan.Match[i] < 0) continue;
      const TItemColumn& c = Column(plan.Match[i]);
      TCell cell;
      std::string reason;
      if (!ReadCell(format, c, row.Values[i], cell, reason)) {
        std::string value;
        if (!ImportText(format, row.Values[i], value, reason))
          value = rtl::Utf8ToCp1252(std::string(row.Values[i]));
        refuse(std::string("the ") + c.Header + " \"" + value + "\" " + reason);
        break;
      }
      if (static_cast<int>(i) == itemColumn) {
        if (cell.Text.empty()) refuse("the Item is empty: the item has no name");
        itemName = cell.Text;
      }
      if (static_cast<int>(i) == placeColumn) placeName = cell.Text;
      if (c.Kind == K::Entry && !cell.Text.empty()) {
        const int32_t placeNo = entries.Of(TListType::Place, placeName, 0);
        if (c.Letter == TListType::Room && plan.RoomsWithoutPlace && !placeName.empty() &&
            placeNo == 0)
          rowMissing.push_back({TListType::Place, placeName, ""});
        if (entries.Of(c.Letter, cell.Text, placeNo) > 0) continue;
        if (c.Letter == TListType::Room && placeName.empty()) {
          refuse(plan.RoomsWithoutPlace
                     ? "the Room \"" + cell.Text + "\" needs a place: choose the place of the rooms"
                     : "the Room \"" + cell.Text + "\" has no place");
        } else if (Creatable(c.Letter)) {
          rowMissing.push_back({c.Letter, cell.Text, c.Letter == TListType::Room ? placeName : ""});
        } else {
          refuse(std::string("the ") + c.Header + " \"" + cell.Text + "\" is not in its list");
        }
      }
    }
    // The name is given to a row that passed the rest: a row refused for
    // another reason leaves its name to the next row that has it, and only
    // the entries of rows that can be imported are offered.
    if (!row.Refused.empty()) continue;
    if (std::string why = names.Give(itemName, row.Renamed); !why.empty()) {
      refuse(why);
      continue;
    }
    if (editorChecks && rowMissing.empty()) {
      // The item editor's checks, as the import runs them before each save.
      if (!stand) stand = std::make_unique<TEditorStand>(bookNo);
      TMessagesKept kept;
      stand->Prepare(plan, row);
      if (std::string why = RefusalOfAddition(plan, row, kept); !why.empty()) {
        refuse(why);
        continue;
      }
    }
    for (TImportPlan::TMissing& m : rowMissing)
      if (missing
              .insert({static_cast<char>(m.Letter), rtl::AnsiUpperCase(m.Name),
                       rtl::AnsiUpperCase(m.PlaceName)})
              .second)
        plan.MissingEntries.push_back(std::move(m));
  }
}

}  // namespace

void CheckImportRows(TImportPlan& plan, int32_t bookNo) {
  CheckRows(plan, bookNo, true);
}

std::string ImportValueText(const TImportPlan& plan, const TImportRow& row, size_t column) {
  if (column >= row.Values.size() || column >= plan.Match.size()) return {};
  if (plan.Match[column] < 0) return {};
  TCell cell;
  std::string reason;
  const TItemColumn& c = Column(plan.Match[column]);
  if (c.Field == &it::ItemName && !row.Renamed.empty()) return row.Renamed;
  if (!ReadCell(FormatOf(plan), c, row.Values[column], cell, reason)) return "?";
  return CellText(c, cell);
}

namespace {

// The entry created through its list's record service.
void CreateEntry(const TImportPlan::TMissing& m) {
  TListEntry entry;
  entry.Letter = m.Letter;
  entry.Name = m.Name;
  if (m.Letter == TListType::Room) entry.Parent = ListEntryNumber(TListType::Place, m.PlaceName);
  std::unique_ptr<TListRecordService> records = NewListRecords(m.Letter);
  records->Add(entry);
}

// Why a row's save failed.
struct TRowFailure {
  std::string Reason;
  bool Written = false;  // some of the row was written: its unit rolls back
  bool Write = false;    // a write the system refused: the import stops
};

// Adds the row in the unit's transaction; false with the failure. A row the
// editor's checks refuse writes nothing.
bool AddRow(TEditorStand& stand, const TImportPlan& plan, const TImportRow& row,
            TRowFailure& failure) {
  TMessagesKept kept;
  failure = {};
  try {
    stand.Prepare(plan, row);
    failure.Reason = RefusalOfAddition(plan, row, kept);
    if (!failure.Reason.empty()) return false;
    failure.Written = true;
    AddItem();
    if (CurrentItem.ItemMessage.find("successfully added") != std::string::npos) return true;
    failure.Reason = kept.Lines().empty() ? std::string("the item could not be added")
                                          : "the item could not be added: " + kept.Lines().front();
  } catch (const zdb::EZDBWriteError& e) {
    failure.Write = true;
    failure.Reason = e.Message();
  } catch (const rtl::Exception& e) {
    // The row's addition raised an error the save does not handle itself
    // (a total it would take past what its column holds): the row is
    // refused with the reason, and the rows after it go on. A serious
    // error is no such exception: it still ends the program.
    failure.Reason = "the item could not be added: " + e.Message();
  }
  return false;
}

}  // namespace

TImportSummary RunItemImport(TImportPlan& plan, int32_t bookNo, bool createEntries,
                             const TImportProgress& progress) {
  TImportSummary summary;
  if (createEntries) {
    try {
      // Places before their rooms.
      std::stable_sort(plan.MissingEntries.begin(), plan.MissingEntries.end(),
                       [](const TImportPlan::TMissing& a, const TImportPlan::TMissing& b) {
                         return a.Letter == TListType::Place && b.Letter != TListType::Place;
                       });
      TMessagesKept kept;
      for (const TImportPlan::TMissing& m : plan.MissingEntries) {
        summary.Error = "The new entry " + m.Name + " could not be made: ";
        CreateEntry(m);
      }
      summary.Error.clear();
    } catch (const std::exception& e) {
      summary.Error += e.what();
      return summary;
    }
  }
  const TLookupsHeld lookups(plan.Lookups);
  CheckRows(plan, bookNo, false);
  for (TImportRow& row : plan.Rows)
    if (row.Refused.empty() && !plan.MissingEntries.empty() && !createEntries) {
      // A row that names a missing entry waits for its creation.
      for (size_t i = 0; i < plan.Match.size(); ++i) {
        if (plan.Match[i] < 0 || Column(plan.Match[i]).Kind != K::Entry) continue;
        // The name as the check read it (the file's encoding, guard, blanks).
        TCell cell;
        std::string reason;
        if (!ReadCell(FormatOf(plan), Column(plan.Match[i]), row.Values[i], cell, reason)) continue;
        for (const TImportPlan::TMissing& m : plan.MissingEntries)
          if (Column(plan.Match[i]).Letter == m.Letter && rtl::AnsiSameUpperCase(cell.Text, m.Name))
            row.Refused = rtl::Format("Line %d: ", row.Line) + "the " +
                          Column(plan.Match[i]).Header + " \"" + m.Name + "\" is not in its list.";
      }
    }

  const int32_t total = static_cast<int32_t>(plan.Rows.size());
  size_t reached = plan.Rows.size();  // the rows the import went through
  const int32_t unitRows = TJobWrites::BatchRowsFor(kImportUnitRows);
  {
    TEditorStand stand(bookNo);
    const TItemListRepaintsHeld held;
    size_t begin = 0;
    bool unitRowByRow = false;
    while (begin < plan.Rows.size()) {
      // The unit: the next unitRows rows that passed, and the refused ones
      // between them.
      size_t end = begin;
      int32_t passing = 0;
      while (end < plan.Rows.size() && passing < unitRows)
        if (plan.Rows[end++].Refused.empty()) ++passing;
      size_t failedAt = end;
      TRowFailure failure;
      int32_t added = 0;
      try {
        TRollUpTransaction unit;
        // The unit's totals, posted once at its end in its transaction.
        std::optional<TTotalsBatch> totals;
        if (totalsPerUnit && !unitRowByRow) totals.emplace();
        for (size_t r = begin; r < end; ++r) {
          if (!plan.Rows[r].Refused.empty()) continue;
          if (AddRow(stand, plan, plan.Rows[r], failure)) {
            ++added;
          } else if (!failure.Written) {
            // Refused before its save: the unit goes on without it.
            plan.Rows[r].Refused =
                rtl::Format("Line %d: ", plan.Rows[r].Line) + failure.Reason + ".";
          } else {
            failedAt = r;
            break;
          }
        }
        if (failedAt == end) {
          if (totals) {
            TMessagesKept kept;
            totals->Post();
          }
          unit.Commit();
        }
      } catch (const zdb::EZDBWriteError& e) {
        failure.Written = failure.Write = true;
        failure.Reason = e.Message();
        failedAt = begin;
      } catch (const rtl::Exception&) {
        // The unit's totals could not be posted together (a sum past what
        // its column holds): the unit is written again with each row's
        // totals posted on their own, which refuse the row that takes a
        // total too far.
        if (unitRowByRow) throw;
        unitRowByRow = true;
        continue;
      }
      unitRowByRow = false;
      if (failedAt == end) {
        summary.Imported += added;
        begin = end;
        if (progress && !progress(static_cast<int32_t>(end), total) && begin < plan.Rows.size()) {
          summary.Stopped = "You cancelled the import.";
          break;
        }
        continue;
      }
      // The unit rolled back. A refused write ends the import with the
      // units before it; a refused row is refused, and the unit is
      // written again without it.
      if (failure.Write) {
        summary.Stopped = "A write to the database was refused: " + failure.Reason;
        break;
      }
      plan.Rows[failedAt].Refused =
          rtl::Format("Line %d: ", plan.Rows[failedAt].Line) + failure.Reason + ".";
    }
    if (!summary.Stopped.empty()) {
      summary.StoppedAtLine = begin < plan.Rows.size() ? plan.Rows[begin].Line : 0;
      for (size_t r = begin; r < plan.Rows.size(); ++r)
        if (plan.Rows[r].Refused.empty()) ++summary.RowsLeft;
      reached = begin;
    }
  }
  for (size_t r = 0; r < reached; ++r)
    if (!plan.Rows[r].Refused.empty()) summary.Refused.push_back(plan.Rows[r]);
  if (summary.Imported > 0 && MainForm) MainForm->RefreshItemLists();
  return summary;
}

void SetImportTotalsPerUnit(bool on) {
  totalsPerUnit = on;
}

TExportResult SaveRefusedRows(const TImportPlan& plan, const TImportSummary& summary,
                              const std::string& target) {
  TExportResult result;
  TCsvExportFile file;
  if (!file.Open(target)) {
    result.Error = file.Error();
    return result;
  }
  file.Plain("Line");
  file.Plain("Reason");
  for (const std::string& h : plan.Headers) file.Text(h);
  file.EndRow();
  for (const TImportRow& row : summary.Refused) {
    file.Plain(std::to_string(row.Line));
    file.Text(row.Refused);
    for (size_t i = 0; i < row.Values.size(); ++i) {
      // The row as the file had it, in the file's own encoding read as text.
      const std::string v(row.Values[i]);
      file.Text(plan.Encoding == rtl::TextEncoding::Utf8 ? rtl::Utf8ToCp1252(v) : v);
    }
    file.EndRow();
    ++result.Rows;
  }
  if (!file.Commit()) {
    result.Error = file.Error();
    return result;
  }
  result.Ok = true;
  return result;
}

}  // namespace app
