#include "app/jobs/ItemImport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemValue.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/items/EditorState.h"
#include "app/items/ItemChecks.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/items/ItemValidation.h"
#include "app/jobs/ItemExport.h"
#include "app/lists/Box.h"
#include "app/lists/Category.h"
#include "app/lists/EntityRecords.h"
#include "app/lists/NewList.h"
#include "app/lists/Room.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

namespace it = schema::items;
using K = TItemColumnKind;

namespace {

constexpr size_t kSampleBytes = 64 * 1024;

// Letters and digits only, in lower case: "Amount Paid", "amount_paid" and
// "AMOUNT-PAID" are one name.
std::string Normalized(const std::string& header) {
  std::string n;
  for (unsigned char c : header)
    if (std::isalnum(c)) n.push_back(static_cast<char>(std::tolower(c)));
  return n;
}

// What spreadsheets call the columns, by the column's own header.
const std::map<std::string, std::string>& Synonyms() {
  static const std::map<std::string, std::string> synonyms = {
      {"name", "Item"},
      {"itemname", "Item"},
      {"title", "Item"},
      {"location", "Place"},
      {"where", "Place"},
      {"price", "Amount Paid"},
      {"purchaseprice", "Amount Paid"},
      {"cost", "Amount Paid"},
      {"paid", "Amount Paid"},
      {"value", "Current Value"},
      {"worth", "Current Value"},
      {"replacementvalue", "Replacement Cost"},
      {"replacement", "Replacement Cost"},
      {"serial", "Serial Number"},
      {"serialno", "Serial Number"},
      {"modelnumber", "Model"},
      {"manufacturer", "Made By"},
      {"brand", "Made By"},
      {"make", "Made By"},
      {"store", "Merchant"},
      {"seller", "Merchant"},
      {"purchased", "Purchase Date"},
      {"dateofpurchase", "Purchase Date"},
      {"bought", "Purchase Date"},
      {"qty", "Quantity"},
      {"count", "Quantity"},
      {"comment", "Notes"},
      {"comments", "Notes"},
      {"note", "Notes"},
      {"type", "Category"},
      {"group", "Category"},
      {"colour", "Color"},
  };
  return synonyms;
}

const TItemColumn& Column(int index) {
  return ItemColumns()[static_cast<size_t>(index)];
}

// The row's text of a column in 1252, or the reason it has none.
bool ToCp1252(const TImportPlan& plan, const std::string& value, std::string& out,
              std::string& reason) {
  if (plan.Encoding == rtl::TextEncoding::Windows1252) {
    out = value;
    return true;
  }
  switch (rtl::Utf8ToCp1252Exact(value, out)) {
    case rtl::Utf8Fault::None:
      return true;
    case rtl::Utf8Fault::NotUtf8:
      reason = "is not UTF-8 text";
      return false;
    case rtl::Utf8Fault::Not1252:
      reason = "holds a character Tallyo cannot store";
      return false;
  }
  return false;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t at = 0;
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  return s.substr(at);
}

// An ISO date (yyyy-mm-dd) or one in the program's date setting, as the
// item record's date text; false when it is neither.
bool DateTextOf(const std::string& text, std::string& out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  int y = 0, m = 0, d = 0;
  char tail = 0;
  rtl::TDateTime date = 0;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
    if (!rtl::TryEncodeDate(y, m, d, date)) return false;
  } else if (IsValidDateText(RecordDayFirst(), text)) {
    date = UserTextToDate(RecordDayFirst(), text);
  } else {
    return false;
  }
  out = DateToUserText(RecordDayFirst(), DashDatesOption, date);
  return true;
}

// An amount as spreadsheets write it: a currency sign, thousands
// separators, a decimal comma in a file of semicolons, a minus or
// parentheses for a negative one.
bool AmountOf(std::string text, char separator, rtl::Currency& out) {
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::string digits;
  for (unsigned char c : text) {
    if (c == '$' || c == 0x80 || c == 0xA3 || c == 0xA5 || c == ' ' || c == 0xA0) continue;
    digits.push_back(static_cast<char>(c));
  }
  if (!digits.empty() && digits[0] == '-') {
    negative = !negative;
    digits.erase(0, 1);
  }
  const size_t comma = digits.rfind(',');
  const size_t point = digits.rfind('.');
  char decimal = '.';
  if (comma != std::string::npos && (point == std::string::npos ? separator == ';' : comma > point))
    decimal = ',';
  std::string plain;
  for (char c : digits) {
    if (c == decimal) {
      plain.push_back('.');
    } else if (c == ',' || c == '.') {
      continue;  // a thousands separator
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      plain.push_back(c);
    } else {
      return false;
    }
  }
  if (plain.empty() || plain == ".") return false;
  rtl::Currency value;
  if (!rtl::TryStrToCurr(plain, value, '.')) return false;
  out = negative ? -value : value;
  return true;
}

bool FlagOf(const std::string& text, bool& out) {
  const std::string n = Normalized(text);
  if (n.empty() || n == "no" || n == "n" || n == "false" || n == "0") {
    out = false;
    return true;
  }
  if (n == "yes" || n == "y" || n == "true" || n == "1" || n == "x") {
    out = true;
    return true;
  }
  return false;
}

bool StatusOf(const std::string& text, std::string& code) {
  const std::string upper = rtl::AnsiUpperCase(Trimmed(text));
  if (upper.empty()) {
    code = "1";
    return true;
  }
  for (const TStatusName& s : ExportStatuses()) {
    if (upper == s.Word || (upper.size() == 1 && upper[0] == static_cast<char>(s.Status))) {
      code.assign(1, static_cast<char>(s.Status));
      return true;
    }
  }
  return false;
}

bool NumberOf(const std::string& text, int32_t& out) {
  if (text.empty()) {
    out = 0;
    return true;
  }
  return rtl::TryStrToInt(text, out);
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

// The value of a matched column, read and checked: the 1252 text as the
// record takes it, or the reason.
struct TCell {
  std::string Text;
  rtl::Currency Money;
  int32_t Number = 0;
  double Float = 0;
  bool Flag = false;
};

bool ReadCell(const TImportPlan& plan, const TItemColumn& c, const std::string& raw, TCell& cell,
              std::string& reason) {
  std::string text;
  if (!ToCp1252(plan, raw, text, reason)) return false;
  // The export guards entry names as it guards texts.
  if (c.Kind == K::Text || c.Kind == K::Entry) rtl::CsvUnguardFormula(text);
  if (c.Kind != K::Text) text = Trimmed(text);
  switch (c.Kind) {
    case K::Book:
    case K::Pictures:
      return true;
    case K::Text:
    case K::Entry:
      if (c.Field && c.Field->Size > 0 && c.Kind == K::Text &&
          text.size() > static_cast<size_t>(c.Field->Size)) {
        reason = rtl::Format("is longer than %d characters", c.Field->Size);
        return false;
      }
      if (c.Kind == K::Entry && text.size() > 24) {
        reason = "is longer than 24 characters";
        return false;
      }
      cell.Text = text;
      return true;
    case K::Status:
      if (!StatusOf(text, cell.Text)) {
        reason = "is not a status (OWN, CLAIM, GIFT, ...)";
        return false;
      }
      return true;
    case K::Date:
      if (!DateTextOf(text, cell.Text)) {
        reason = "is not a date (2024-03-01, or as the program's date option writes it)";
        return false;
      }
      return true;
    case K::Flag:
      if (!FlagOf(text, cell.Flag)) {
        reason = "is neither Yes nor No";
        return false;
      }
      return true;
    case K::Number:
      if (!NumberOf(text, cell.Number)) {
        reason = "is not a whole number";
        return false;
      }
      return true;
    case K::Money:
      if (!text.empty() && !AmountOf(text, plan.Separator, cell.Money)) {
        reason = "is not an amount";
        return false;
      }
      // A money column would give back another amount (Currency::
      // FitsStoredDouble): the row is refused here rather than at its write.
      if (!cell.Money.FitsStoredDouble()) {
        reason = "is beyond the amounts Tallyo holds exactly (in cents, up to 70,368,744,177,664)";
        return false;
      }
      return true;
    case K::Float:
      if (!text.empty() && !rtl::TryStrToFloat(text, cell.Float)) {
        reason = "is not a number";
        return false;
      }
      return true;
  }
  return true;
}

int ColumnOf(const TImportPlan& plan, const char* header) {
  for (size_t i = 0; i < plan.Match.size(); ++i)
    if (plan.Match[i] >= 0 && std::string(Column(plan.Match[i]).Header) == header)
      return static_cast<int>(i);
  return -1;
}

bool ItemTaken(const std::string& name) {
  zdb::TZDBTable& all = *DataMod->Items;
  TDataMod::OpenOnFirstUse(all, schema::items::ByItemAllIndex);
  return all.LocateKey({CurrentBookset, schema::KeyName(name)});
}

// Taken in the bookset: by an item or a box (the editor refuses both).
bool NameTaken(const std::string& name) {
  return ItemTaken(name) || ListEntryNumber(TListType::Box, name) > 0;
}

// The names the rows get, in the file's order: a row's own name when it is
// free, else (with a suffix chosen) the name with the suffix, counted on
// while that is taken too. A name some row of the file holds is never given
// to another. Each name's count goes on where the last clash of the name
// left it, so a file of many equal names takes one look-up per row.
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
      if (ToCp1252(plan, row.Values[static_cast<size_t>(itemColumn)], text, reason))
        inFile_.insert(schema::KeyName(text));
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
      return twice ? "the item " + name + " is in the file twice"
                   : "an item or box named " + name + " exists already";
    const size_t limit = static_cast<size_t>(it::ItemName.Size);
    for (int64_t& k = next_[key];; ++k) {
      const std::string candidate =
          k == 0 ? name + suffix_ : name + head_ + std::to_string(first_ + k) + tail_;
      if (candidate.size() > limit)
        return "the item " + name + " is taken, and with the suffix its name is longer than " +
               std::to_string(limit) + " characters";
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

}  // namespace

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
      if (!ToCp1252(plan, h, text, reason)) text = rtl::Utf8ToCp1252(h);
      plan.Headers.push_back(Trimmed(text));
      plan.Match.push_back(MatchImportColumn(plan.Headers.back(), own));
    }
    while (reader.ReadRow(fields)) plan.Rows.push_back({reader.RowLine(), fields, {}});
  } catch (const rtl::ECsvError& e) {
    plan.Error = e.Line() > 0 && reader.Rows() >= kImportRowLimit + 1
                     ? rtl::Format("The file has more than %d rows of items; import it in parts.",
                                   kImportRowLimit)
                     : "The file is not a CSV file Tallyo can read: " + e.Message();
    plan.Rows.clear();
    return plan;
  }
  if (plan.Rows.empty()) {
    plan.Error = "The file holds a header row and no items.";
    return plan;
  }
  CheckImportRows(plan, bookNo);
  return plan;
}

void CheckImportRows(TImportPlan& plan, int32_t bookNo) {
  (void)bookNo;
  plan.MissingEntries.clear();
  const int itemColumn = ColumnOf(plan, "Item");
  const int placeColumn = ColumnOf(plan, "Place");
  TNameGiver names(plan, itemColumn);
  TEntryNumbers entries;
  std::set<std::tuple<char, std::string, std::string>> missing;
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
    std::string placeName, itemName;
    std::vector<TImportPlan::TMissing> rowMissing;
    for (size_t i = 0; i < plan.Match.size() && row.Refused.empty(); ++i) {
      if (plan.Match[i] < 0) continue;
      const TItemColumn& c = Column(plan.Match[i]);
      TCell cell;
      std::string reason;
      if (!ReadCell(plan, c, row.Values[i], cell, reason)) {
        refuse(std::string("the ") + c.Header + " \"" + rtl::Utf8ToCp1252(row.Values[i]) + "\" " +
               reason);
        break;
      }
      if (static_cast<int>(i) == itemColumn) {
        if (cell.Text.empty()) refuse("the item has no name");
        itemName = cell.Text;
      }
      if (static_cast<int>(i) == placeColumn) placeName = cell.Text;
      if (c.Kind == K::Entry && !cell.Text.empty()) {
        const int32_t placeNo = entries.Of(TListType::Place, placeName, 0);
        if (entries.Of(c.Letter, cell.Text, placeNo) > 0) continue;
        if (c.Letter == TListType::Room && placeName.empty()) {
          refuse("the room " + cell.Text + " has no place");
        } else if (Creatable(c.Letter)) {
          rowMissing.push_back({c.Letter, cell.Text, c.Letter == TListType::Room ? placeName : ""});
        } else {
          refuse(std::string("the ") + c.Header + " " + cell.Text + " is not in its list");
        }
      }
    }
    // The name is given last, to a row that passed the rest: a row refused
    // for another reason leaves its name to the next row that has it, and
    // only the entries of rows that can be imported are offered.
    if (!row.Refused.empty()) continue;
    if (std::string why = names.Give(itemName, row.Renamed); !why.empty()) {
      refuse(why);
      continue;
    }
    for (TImportPlan::TMissing& m : rowMissing)
      if (missing
              .insert({static_cast<char>(m.Letter), rtl::AnsiUpperCase(m.Name),
                       rtl::AnsiUpperCase(m.PlaceName)})
              .second)
        plan.MissingEntries.push_back(std::move(m));
  }
}

std::string ImportValueText(const TImportPlan& plan, const TImportRow& row, size_t column) {
  if (column >= row.Values.size() || column >= plan.Match.size()) return {};
  if (plan.Match[column] < 0) return {};
  TCell cell;
  std::string reason;
  const TItemColumn& c = Column(plan.Match[column]);
  if (c.Field == &it::ItemName && !row.Renamed.empty()) return row.Renamed;
  if (!ReadCell(plan, c, row.Values[column], cell, reason)) return "?";
  switch (c.Kind) {
    case K::Flag:
      return cell.Flag ? "Yes" : "No";
    case K::Number:
      return std::to_string(cell.Number);
    case K::Money:
      return rtl::CurrToStr(cell.Money);
    case K::Float:
      return rtl::FloatToStr(cell.Float);
    case K::Status:
      return std::string(StatusWordOf(ItemStatusOf(cell.Text)));
    default:
      return cell.Text;
  }
}

namespace {

// The entry created through its list's record service.
void CreateEntry(const TImportPlan::TMissing& m) {
  TListEntry entry;
  entry.Letter = m.Letter;
  entry.Name = m.Name;
  if (m.Letter == TListType::Room) entry.Parent = ListEntryNumber(TListType::Place, m.PlaceName);
  std::unique_ptr<TListRecordService> records;
  switch (m.Letter) {
    case TListType::Category:
      records = std::make_unique<TCategoryRecords>();
      break;
    case TListType::Place:
      records = std::make_unique<TEntityRecords>(TListType::Place);
      break;
    case TListType::Room:
      records = std::make_unique<TRoomRecords>();
      break;
    case TListType::Zone:
      records = std::make_unique<TSimpleListRecords>(TListType::Zone);
      break;
    default:
      records = std::make_unique<TBoxRecords>();
      break;
  }
  records->Add(entry);
}

// The row's values into the new item: the record's pairs, and the fields of
// Items20 that the editor's data-aware controls edit.
void SetItemValues(const TImportPlan& plan, const TImportRow& row) {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& items20 = *DataMod->Items20;
  for (size_t i = 0; i < plan.Match.size(); ++i) {
    if (plan.Match[i] < 0) continue;
    const TItemColumn& col = Column(plan.Match[i]);
    TCell cell;
    std::string reason;
    if (!ReadCell(plan, col, row.Values[i], cell, reason)) continue;
    const schema::FieldSpec* f = col.Field;
    auto text = [&](TTextPair& pair) { pair.New = cell.Text; };
    auto name = [&](TTextPair& pair) {
      if (!cell.Text.empty()) pair.New = cell.Text;
    };
    auto number = [&](TIntPair& pair) {
      pair.New = cell.Number;
      items20.FieldByName(f->Name, f->Index)->SetAsInteger(cell.Number);
    };
    auto money = [&](TMoneyPair& pair) {
      pair.New = cell.Money;
      items20.FieldByName(f->Name, f->Index)->SetAsCurrency(cell.Money);
    };
    auto flag = [&](TFlagPair& pair) { pair.New = cell.Flag; };
    auto shortNumber = [&](TShortPair& pair) {
      pair.New = static_cast<int16_t>(cell.Number);
      items20.FieldByName(f->Name, f->Index)->SetAsInteger(cell.Number);
    };
    if (f == &it::ItemName)
      c.ItemName.New = row.Renamed.empty() ? cell.Text : row.Renamed;
    else if (f == &it::Description)
      text(c.Description);
    else if (f == &it::Category)
      name(c.CategoryName);
    else if (f == &it::Place)
      name(c.PlaceName);
    else if (f == &it::Room)
      name(c.RoomName);
    else if (f == &it::Zone)
      name(c.ZoneName);
    else if (f == &it::Box)
      name(c.BoxName);
    else if (f == &it::Status)
      text(c.Status);
    else if (f == &it::StatusChangeDate)
      text(c.StatusChangeDate);
    else if (f == &it::Hold)
      flag(c.Hold);
    else if (f == &it::Quantity)
      number(c.Quantity);
    else if (f == &it::MadeBy)
      name(c.MadeByName);
    else if (f == &it::ModelNumber)
      text(c.ModelNumber);
    else if (f == &it::SerialNumber)
      text(c.SerialNumber);
    else if (f == &it::Condition)
      name(c.ConditionName);
    else if (f == &it::Color)
      text(c.Color);
    else if (f == &it::HeightFeet)
      number(c.HeightFeet);
    else if (f == &it::HeightInches)
      number(c.HeightInches);
    else if (f == &it::LengthFeet)
      number(c.LengthFeet);
    else if (f == &it::LengthInches)
      number(c.LengthInches);
    else if (f == &it::WidthFeet)
      number(c.WidthFeet);
    else if (f == &it::WidthInches)
      number(c.WidthInches);
    else if (f == &it::Pounds)
      number(c.Pounds);
    else if (f == &it::Ounces)
      number(c.Ounces);
    else if (f == &it::Benefactor)
      name(c.BenefactorName);
    else if (f == &it::AcquiredDate)
      text(c.AcquiredDate);
    else if (f == &it::Merchant)
      name(c.MerchantName);
    else if (f == &it::PurchaseDate)
      text(c.PurchaseDate);
    else if (f == &it::PaidAmount)
      money(c.PaidAmount);
    else if (f == &it::CurrentValue)
      money(c.CurrentValue);
    else if (f == &it::ReplacementValue)
      money(c.ReplacementValue);
    else if (f == &it::Buyer)
      name(c.BuyerName);
    else if (f == &it::SoldDate)
      text(c.SoldDate);
    else if (f == &it::SoldAmount)
      money(c.SoldAmount);
    else if (f == &it::ValueType)
      shortNumber(c.ValueType);
    else if (f == &it::PercentChange) {
      c.PercentChange.New = cell.Float;
      items20.FieldByName(f->Name, f->Index)->SetAsFloat(cell.Float);
    } else if (f == &it::ChangeInYears)
      shortNumber(c.ChangeInYears);
    else if (f == &it::FixedAmount)
      money(c.FixedAmount);
    else if (f == &it::FinalValue)
      money(c.FinalValue);
    else if (f == &it::BaseValue)
      money(c.BaseValue);
    else if (f == &it::BusinessStartDate)
      text(c.BusinessStartDate);
    else if (f == &it::BusinessEndDate)
      text(c.BusinessEndDate);
    else if (f == &it::UpdateTypeSVC)
      shortNumber(c.UpdateTypeSVC);
    else if (f == &it::StandardStartDate)
      text(c.StandardStartDate);
    else if (f == &it::StandardEndDate)
      text(c.StandardEndDate);
    else if (f == &it::UpdateTypeITX)
      shortNumber(c.UpdateTypeITX);
    else if (f == &it::StandardWorkAmount)
      money(c.StandardWorkAmount);
    else if (f == &it::Borrower)
      name(c.BorrowerName);
    else if (f == &it::BorrowedDate)
      text(c.BorrowedDate);
    else if (f == &it::ReturnedDate)
      text(c.ReturnedDate);
    else if (f == &it::Beneficiary)
      name(c.BeneficiaryName);
    else if (f == &it::Beneficiary2)
      name(c.Beneficiary2Name);
    else if (f == &it::Owner)
      name(c.OwnerName);
    else if (f == &it::Policy)
      name(c.PolicyName);
    else if (f == &it::Claim) {
      name(c.ClaimName);
      // With the claim its date and status, as choosing it in the editor
      // gives them: the editor's checks of the item's dates read them.
      c.ClaimDate = 0;
      c.ClaimStatus.clear();
      if (!cell.Text.empty() && ListEntryNumber(TListType::Claim, cell.Text) > 0) {
        // The look-up left Lists20 on the claim.
        const zdb::TZDBTable& claim = *DataMod->Lists20;
        c.ClaimDate = rowfields::Date(claim, schema::lists::ClaimEventDate);
        c.ClaimStatus.assign(1, rowfields::Letter(claim, schema::lists::Status));
      }
    } else if (f == &it::ClaimRepair)
      flag(c.ClaimRepair);
    else if (f == &it::RepairCost)
      money(c.RepairCost);
    else if (f == &it::Warranty)
      name(c.WarrantyName);
    else if (f == &it::Appraisal)
      flag(c.Appraisal);
    else if (f == &it::CancelledCheck)
      flag(c.CancelledCheck);
    else if (f == &it::CardReceipt)
      flag(c.CardReceipt);
    else if (f == &it::Statement)
      flag(c.Statement);
    else if (f == &it::OriginalReceipt)
      flag(c.OriginalReceipt);
    else if (f == &it::OwnersManual)
      flag(c.OwnersManual);
    else if (f == &it::Photograph)
      flag(c.Photograph);
    else if (f == &it::Location)
      text(c.Location);
    else if (f == &it::DocumentBox)
      name(c.DocumentBoxName);
    else if (f == &it::Notes) {
      c.Notes.New = cell.Text;
      items20.FieldByName(f->Name, f->Index)->SetAsString(cell.Text);
    }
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

// The editor's checks of an addition, every page's: the first refusal's
// text, or empty.
std::string RefusalOfAddition(const TMessagesKept& kept) {
  const bool passed = ValidateItemName() && ValidateLocationPage() && ValidateAmountsPage() &&
                      ValidateValuePage() && ValidateEstatePage() && ValidateInsurancePage() &&
                      CheckAddItem(TEditorPage::None).Passed;
  if (passed && !ValueSetUpTakenForRow())
    return rtl::Format(
        "the value type %d lacks a figure or date its type needs, or has one it "
        "cannot take",
        static_cast<int32_t>(CurrentItem.ValueType.New));
  if (passed) return {};
  if (!kept.Lines().empty()) return kept.Lines().front();
  std::string m = CurrentItem.ItemMessage;
  while (!m.empty() && m.front() == ' ') m.erase(0, 1);
  return m.empty() ? std::string("the item editor refused it") : m;
}

}  // namespace

TImportSummary RunItemImport(TImportPlan& plan, int32_t bookNo, bool createEntries,
                             const TExportProgress& progress) {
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
  CheckImportRows(plan, bookNo);
  for (TImportRow& row : plan.Rows)
    if (row.Refused.empty() && !plan.MissingEntries.empty() && !createEntries) {
      // A row that names a missing entry waits for its creation.
      for (size_t i = 0; i < plan.Match.size(); ++i) {
        if (plan.Match[i] < 0 || Column(plan.Match[i]).Kind != K::Entry) continue;
        // The name as the check read it (the file's encoding, guard, blanks).
        TCell cell;
        std::string reason;
        if (!ReadCell(plan, Column(plan.Match[i]), row.Values[i], cell, reason)) continue;
        for (const TImportPlan::TMissing& m : plan.MissingEntries)
          if (Column(plan.Match[i]).Letter == m.Letter && rtl::AnsiSameUpperCase(cell.Text, m.Name))
            row.Refused = rtl::Format("Line %d: ", row.Line) + "the " +
                          Column(plan.Match[i]).Header + " " + m.Name + " is not in its list.";
      }
    }

  TDataMod::OpenOnFirstUse(*DataMod->Items20, schema::items::PrimaryIndex);
  zdb::TZDBTable& items20 = *DataMod->Items20;
  const int32_t bookBefore = CurrentBookNo;
  const std::string bookNameBefore = CurrentBookName;
  const TEditorMode modeBefore = ItemEditorMode;
  CurrentBookNo = bookNo;
  CurrentBookName = BookNameOf(bookNo);
  ItemEditorMode = TEditorMode::Add;
  int32_t done = 0;
  const int32_t total = static_cast<int32_t>(plan.Rows.size());
  for (TImportRow& row : plan.Rows) {
    if (progress && ++done % 50 == 0) progress(done, total);
    if (!row.Refused.empty()) {
      summary.Refused.push_back(row);
      continue;
    }
    TMessagesKept kept;
    std::string refusal;
    try {
      if (items20.State() != db::dsInsert) items20.Insert();
      PrepareNewItem();
      SetItemValues(plan, row);
      refusal = RefusalOfAddition(kept);
      if (refusal.empty()) {
        AddItem();
        if (CurrentItem.ItemMessage.find("successfully added") == std::string::npos)
          refusal = kept.Lines().empty() ? std::string("the item could not be added")
                                         : kept.Lines().front();
      }
    } catch (const rtl::Exception& e) {
      // The row's addition raised an error the save does not handle itself
      // (a total it would take past what its column holds): the save's
      // transaction has rolled back, the row is refused with the reason,
      // and the rows after it go on. A serious error is no such exception:
      // it still ends the program.
      refusal = "the item could not be added: " + e.Message();
    }
    if (!refusal.empty()) {
      if (items20.State() == db::dsInsert) items20.Cancel();
      row.Refused = rtl::Format("Line %d: ", row.Line) + refusal;
      summary.Refused.push_back(row);
      continue;
    }
    ++summary.Imported;
  }
  if (items20.State() == db::dsInsert) items20.Cancel();
  CurrentBookNo = bookBefore;
  CurrentBookName = bookNameBefore;
  ItemEditorMode = modeBefore;
  if (progress) progress(total, total);
  return summary;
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
    for (const std::string& v : row.Values) {
      // The row as the file had it, in the file's own encoding read as text.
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
