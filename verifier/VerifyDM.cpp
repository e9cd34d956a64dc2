#include "verifier/VerifyDM.h"

#include <deque>
#include <string_view>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/rtl/Format.h"
#include "schema/KeyName.h"

namespace verifier {

namespace {

using Names = std::vector<std::string_view>;

// "XX" + numbers from first to last in steps of 10, kept for the life of
// the process (the components hold views of them; a deque never moves its
// elements).
const std::vector<std::string>& Run(const char* prefix, int first, int last) {
  static std::deque<std::vector<std::string>> runs;
  std::vector<std::string> names;
  for (int n = first; n <= last; n += 10) names.push_back(rtl::Format("%s%.4d", {prefix, n}));
  runs.push_back(std::move(names));
  return runs.back();
}

Names Join(std::initializer_list<std::string_view> head, const std::vector<std::string>& run,
           std::initializer_list<std::string_view> tail = {}) {
  Names names(head);
  names.insert(names.end(), run.begin(), run.end());
  names.insert(names.end(), tail);
  return names;
}

Names BooksetFields() {
  static const std::vector<std::string>& statuses = Run("SC", 2180, 2340);
  // No SC0010: the file keeps the bookset's name as typed only.
  return Join({"SC0000", "SC0015", "SC0920", "SC0930", "SC0940", "SC0950", "SC0960", "SC0970",
               "SC0980", "SC0990", "SC1120", "SC1180", "SC1370", "SC1600", "SC1610", "SC1620",
               "SC1630", "SC1640", "SC1650", "SC1660", "SC2170", "SC2175"},
              statuses, {"SC2600", "SC3000", "SC3010"});
}

Names BooksFields() {
  static const std::vector<std::string>& statuses = Run("BK", 720, 880);
  return Join({"BK0000", "BK0005", "BK0010", "BK0020", "BK0060", "BK0260", "BK0330", "BK0340",
               "BK0370", "BK0380", "BK0460", "BK0710", "BK0715"},
              statuses, {"BK3000", "BK3010"});
}

Names ListsFields() {
  static const std::vector<std::string>& roles = Run("SR", 470, 660);
  static const std::vector<std::string>& moreRoles = Run("SR", 800, 910);
  Names names =
      Join({"SR0000", "SR0010", "SR0020", "SR0024", "SR0030", "SR0040", "SR0050", "SR0070",
            "SR0090", "SR0100", "SR0110", "SR0140", "SR0150", "SR0160", "SR0170", "SR0180",
            "SR0190", "SR0240", "SR0250", "SR0265", "SR0270", "SR0285", "SR0460"},
           roles);
  names.insert(names.end(), moreRoles.begin(), moreRoles.end());
  names.insert(names.end(), {"SR0960", "SR1110", "SR1120", "SR1130", "SR3000", "SR3010"});
  return names;
}

Names ItemsFields() {
  static const std::vector<std::string>& sizes = Run("IT", 230, 290);
  return Join({"IT0000", "IT0010", "IT0020", "IT0030", "IT0060", "IT0070", "IT0080", "IT0084",
               "IT0090", "IT0094", "IT0100", "IT0110", "IT0120", "IT0130", "IT0140", "IT0150",
               "IT0160", "IT0170", "IT0180"},
              sizes,
              {"IT0310", "IT0325", "IT0340", "IT0420", "IT0430", "IT0440", "IT0445", "IT0450",
               "IT0460", "IT0470", "IT0480", "IT0490", "IT0520", "IT0530", "IT0540", "IT0550",
               "IT0580", "IT0590", "IT0600", "IT0610", "IT0620", "IT0630", "IT0640", "IT0650",
               "IT0660", "IT0680", "IT0690", "IT0700", "IT0710", "IT0720", "IT0730", "IT0740",
               "IT0840", "IT0850", "IT1030", "IT3000", "IT3010"});
}

Names HistoryFields() {
  static const std::vector<std::string>& sizes = Run("XH", 220, 290);
  return Join(
      {"XH0010", "XH0020", "XH0030", "XH0035", "XH0110", "XH0120", "XH0130", "XH0140", "XH0150"},
      sizes);
}

Names SnapshotFields() {
  static const std::vector<std::string> months = [] {
    std::vector<std::string> names;
    for (int m = 0; m < 12; ++m) {
      const int base = 50 + 40 * m;
      for (int offset : {0, 10, 20, 30, 35})
        names.push_back(rtl::Format("XM%.4d", {base + offset}));
    }
    return names;
  }();
  return Join({"XM0010", "XM0020", "XM0024", "XM0025", "XM0030", "XM0040"}, months);
}

std::unique_ptr<zdb::TZDBDatabase> MakeDatabase(std::string fileName) {
  auto database = std::make_unique<zdb::TZDBDatabase>(nullptr);
  database->SetName("CorvaleDB");
  database->SetSessionName("Default");
  database->SetDatabaseName("corvale");
  database->SetDatabaseFileName(std::move(fileName));
  database->SetExclusive(true);
  database->SetMultiUser(false);
  database->SetMaxConnections(500);
  return database;
}

}  // namespace

TVerifyDM::TVerifyDM(rtl::TComponent* owner, std::string databaseFileName)
    : rtl::TComponent(owner),
      CorvaleDB(MakeDatabase(std::move(databaseFileName))),
      Bookset(*CorvaleDB, "Bookset", schema::kSystemTable, true, BooksetFields()),
      Books(*CorvaleDB, "Books", schema::kBooksTable, true, BooksFields()),
      Lists(*CorvaleDB, "Lists", schema::kListsTable, false, ListsFields()),
      Lists20(*CorvaleDB, "Lists20", schema::kListsTable, true,
              {"SR0000", "SR0010", "SR0020", "SR0024", "SR0030", "SR0040"}),
      Items(*CorvaleDB, "Items", schema::kItemsTable, true, ItemsFields()),
      CrossRef(*CorvaleDB, "CrossRef", schema::kCrossTable, true,
               {"XR0010", "XR0020", "XR0024", "XR0030", "XR0040", "XR0050", "XR0060"}),
      History(*CorvaleDB, "History", schema::kHistoryTable, true, HistoryFields()),
      Snapshot(*CorvaleDB, "Snapshot", schema::kSnapshotTable, true, SnapshotFields()),
      Address(*CorvaleDB, "Address", schema::kAddressTable, true,
              {"AD0010", "AD0020", "AD0030", "AD0085", "AD0370"}) {
  SetName("VerifyDM");
  CorvaleDB->SetConnected(true);
  // The engine opens a file it cannot have for writing read-only, as it
  // does when another program holds it; the verifier must have it alone.
  if (CorvaleDB->ReadOnly()) {
    CorvaleDB->SetConnected(false);
    db::DatabaseError("Cannot open database file '" + CorvaleDB->DatabaseFileName() +
                          "' exclusively: another program has it open, or it cannot be written",
                      CorvaleDB.get());
  }
}

TVerifyDM::~TVerifyDM() {
  // The tables close with the connection; the database component then
  // forgets them before they go.
  CorvaleDB.reset();
}

std::string BooksetKeyName(const VerifyTable& bookset) {
  return schema::KeyName(bookset.Text("SC0015"));
}

}  // namespace verifier
