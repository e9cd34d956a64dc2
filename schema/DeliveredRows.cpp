#include "schema/DeliveredRows.h"

#include <string>
#include <utility>

#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/VersionKeys.h"

namespace schema {

namespace {

// A flag string of `width` characters, "F" except at the given 1-based
// positions.
std::string Flags(size_t width, std::initializer_list<std::pair<size_t, char>> set) {
  std::string flags(width, 'F');
  for (const auto& [position, value] : set) flags[position - 1] = value;
  return flags;
}

// Height, left, top and width fields of a window that was never placed.
void Unplaced(Row& row, std::initializer_list<std::string_view> fields) {
  for (std::string_view field : fields) row.SetInt(field, -1);
}

// The header colour of the list windows: navy.
constexpr int32_t kListWindowColour = 4;

}  // namespace

Row ListEntryDefaults(rtl::TDateTime now) {
  Row row(kListsTable);
  row.SetInt("SR0000", -1)
      .SetInt("SR0030", -1)
      .SetText("SR0070", "1")
      .SetText("SR0072", "0")
      .SetText("SR0120", std::string(kCreatorStamp))
      .SetDateTime("SR0130", now);
  return row;
}

Row SystemControlRow() {
  Row row(kSystemTable);
  // The file's control row and bookset 0; SC1390 0 opens bookset 0, SC1090
  // false: the last session ended cleanly.
  row.SetInt("SC0000", 0).SetInt("SC1390", 0).SetFlag("SC1090", false);
  row.SetInt("SC2600", kVersionNumber).SetInt("SC1600", kVersionKeys.Integer);
  row.SetText("SC0015", "Household").SetText("SC0040", "Household Inventory");

  // Job journal idle.
  row.SetInt("SC0090", 0).SetText("SC0095", "0").SetText("SC0096", "0").SetText("SC0114", "0");

  // Next entry numbers 1, entry counts 0; user books are numbered from 25.
  for (std::string_view next : {"SC0840", "SC0850", "SC0860", "SC0870", "SC0880", "SC0890",
                                "SC0900", "SC0910", "SC1130", "SC1190"}) {
    row.SetInt(next, 1);
  }
  row.SetInt("SC1380", 25);

  // Options. Dates as mm/dd/yyyy (the program's US English settings).
  row.SetText("SC0180", "FF");
  // Backup reminder on, three days after the last backup, no descriptions.
  row.SetFlag("SC0190", true).SetInt("SC0420", 3);
  // Beeps off; the add-picture dialog starts on the picture folder.
  row.SetText("SC1910", Flags(24, {{5, 'T'}}));
  // Negatives as -454.34; confirm deletions and name changes (both reach
  // data beyond the row being edited), not every addition and change;
  // Enter presses the default button; no entity roles required; the
  // all-items window shows descriptions ('0'); no install warning (a new
  // installation never replaces an existing database); MACRS and the classic
  // look off; the first start opens the overview help once.
  row.SetText("SC2070", Flags(24, {{3, 'T'}, {6, 'T'}, {7, 'T'}, {13, '0'}, {18, 'T'}}));
  // No size or location requirements, no full-limit restrictions.
  row.SetText("SC2350", Flags(7, {}));
  // No entry defaults for new items.
  row.SetText("SC2430", Flags(8, {}));
  // List windows: view mode 0, zero entries hidden.
  row.SetText("SC1020", "0000000000FFFFFFFFFF");
  // No current-value calculation.
  row.SetText("SC1970", "N");
  // The value grid reaches 99 years, what the program takes for an unset
  // maximum.
  row.SetInt("SC2610", 99);
  // Entity and place editors open on the contact panel; the picture window
  // shows the item's name; the find dialogs close once they found.
  row.SetFlag("SC0200", true).SetFlag("SC0370", true);
  row.SetFlag("SC3445", true).SetFlag("SC3475", true);
  // The list font.
  row.SetText("SC1450", "Arial").SetInt("SC1460", 0).SetInt("SC1470", 10);

  // Windows never placed; -1 also centres the item editor and the find
  // dialogs. No picture window was open at the last exit.
  Unplaced(row, {"SC0330", "SC0340", "SC0350", "SC0360", "SC0480", "SC0490", "SC0500", "SC0510",
                 "SC0520", "SC0530", "SC0540", "SC0550", "SC0560", "SC0570", "SC0580", "SC0590",
                 "SC0600", "SC0610", "SC0620", "SC0630", "SC0640", "SC0650", "SC0660", "SC0670",
                 "SC0680", "SC0690", "SC0700", "SC0710", "SC0720", "SC0730", "SC0740", "SC0750",
                 "SC0760", "SC0770", "SC0780", "SC0790", "SC0800", "SC0810", "SC0820", "SC0830",
                 "SC1030", "SC1040", "SC1140", "SC1150", "SC1160", "SC1170", "SC1200", "SC1210",
                 "SC1220", "SC1230", "SC1410", "SC1420", "SC1430", "SC1440", "SC1870", "SC1880",
                 "SC1890", "SC1900", "SC3420", "SC3430", "SC3450", "SC3460"});
  row.SetInt("SC0380", -1);
  for (std::string_view colour : {"SC1240", "SC1250", "SC1260", "SC1270", "SC1280", "SC1290",
                                  "SC1300", "SC1310", "SC1320", "SC1330"}) {
    row.SetInt(colour, kListWindowColour);
  }
  // Everything else stays blank: totals, counts and counters 0, no value
  // run scheduled (SC2010), never backed up, no password.
  return row;
}

Row BooksControlRow() {
  Row row(kBooksTable);
  row.SetInt("BK0000", 0).SetInt("BK0005", 0);
  row.SetInt("BK0380", kVersionNumber).SetInt("BK0460", kVersionKeys.Integer);
  return row;
}

Row ListsControlRow(rtl::TDateTime now) {
  Row row = ListEntryDefaults(now);
  row.SetInt("SR0000", 0).SetInt("SR0010", 0).SetText("SR0020", "0").SetInt("SR0024", 0);
  row.SetInt("SR0030", 0);
  row.SetInt("SR0870", kVersionNumber).SetInt("SR0960", kVersionKeys.Integer);
  return row;
}

Row AddressControlRow() {
  Row row(kAddressTable);
  row.SetInt("AD0010", 0).SetText("AD0020", "0").SetInt("AD0030", 0);
  row.SetInt("AD0370", kVersionNumber).SetText("AD0085", std::string(kVersionKeys.Text));
  return row;
}

Row ItemsControlRow() {
  Row row(kItemsTable);
  row.SetInt("IT0000", 0).SetInt("IT0010", 0).SetText("IT0020", "000000");
  row.SetText("IT0030", "000000");
  row.SetInt("IT0280", kVersionNumber).SetInt("IT1030", kVersionKeys.Integer);
  return row;
}

Row EntryZeroRow(rtl::TDateTime now, int32_t book, const char* letter,
                 const EntryZeroTexts& texts) {
  Row row = ListEntryDefaults(now);
  row.SetInt("SR0000", 0).SetInt("SR0010", book).SetText("SR0020", letter).SetInt("SR0024", 0);
  row.SetInt("SR0030", 0).SetText(lists::UpperName, std::string(texts.KeyName));
  row.SetText(lists::Name, std::string(texts.Name));
  row.SetText(lists::Description, std::string(texts.Description));
  return row;
}

Row UnassignedCategoryRow(rtl::TDateTime now) {
  return EntryZeroRow(now, 0, "C", kUnassignedCategory);
}

Row NotCoveredPolicyRow(rtl::TDateTime now) {
  return EntryZeroRow(now, 0, "I", kNotCoveredPolicy);
}

Row NewBookRow(int32_t number, const std::string& name, const std::string& description,
               rtl::TDateTime now) {
  Row row(kBooksTable);
  row.SetInt(books::Bookset, 0).SetInt(books::Book, number);
  row.SetText(books::UpperName, rtl::AnsiUpperCase(name))
      .SetText(books::Name, name)
      .SetText(books::Description, description);
  row.SetText(books::Creator, std::string(kCreatorStamp));
  row.SetDateTime(books::CreatedAt, now)
      .SetDateTime(books::Reserved0200, now)
      .SetDateTime(books::Reserved0210, now);
  row.SetInt(books::YearEndMonth, 12).SetText(books::Reserved0190, "1");
  row.SetInt(books::ItemListHeight, 243)
      .SetInt(books::ItemListLeft, -1)
      .SetInt(books::ItemListTop, -1)
      .SetInt(books::ItemListWidth, 468);
  row.SetText(books::ItemListViewLetter, "0");
  return row;
}

std::vector<Row> DeliveredRows(rtl::TDateTime now) {
  std::vector<Row> rows;
  rows.push_back(SystemControlRow());
  rows.push_back(BooksControlRow());
  rows.push_back(ListsControlRow(now));
  rows.push_back(AddressControlRow());
  rows.push_back(ItemsControlRow());
  rows.push_back(UnassignedCategoryRow(now));
  rows.push_back(NotCoveredPolicyRow(now));
  return rows;
}

}  // namespace schema
