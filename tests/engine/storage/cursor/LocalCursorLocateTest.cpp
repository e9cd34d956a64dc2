// Locate through the local cursor held against brute force: one and two
// fields, with and without letter case, whole and partial values, and
// LocateByValue with each comparison operator over a number (NULLs below
// every value) and a text; over tables without a usable index, with an
// index on the text (either case option), on both fields together and on
// the number first; the cursor in storage order and in the order of each
// index, with and without a filter; rows deleted and their places taken
// again; on MEMORY and on a file.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::OpenCursor;
using test::OpenTableCursor;

struct IndexShape {
  const char* name;
  std::vector<std::string> fields;
  std::vector<std::string> caseOptions;
};

// "ByID" stays on every table; "ByName" is replaced by these.
const IndexShape kShapes[] = {
    {"none", {}, {}},
    {"name", {"NAME"}, {""}},
    {"name_nocase", {"NAME"}, {"NO_CASE"}},
    {"name_qty", {"NAME", "QTY"}, {"", ""}},
    {"name_qty_nocase", {"NAME", "QTY"}, {"NO_CASE", ""}},
    {"qty_name_nocase", {"QTY", "NAME"}, {"", "NO_CASE"}},
};

struct Row {
  int32_t id;
  std::string name;
  std::optional<int32_t> qty;
};

// Names that differ only in case, that begin one another, and others.
std::vector<Row> Rows(int32_t count) {
  static const char* const names[] = {"name 1",  "Name 2", "NAME 2",  "name 2",
                                      "name 20", "Nam",    "other 2", "NAME 2X"};
  std::vector<Row> rows;
  for (int32_t id = 1; id <= count; ++id) {
    std::optional<int32_t> qty;
    if (id % 5 != 0) qty = id % 3;
    rows.push_back({id, names[(id * 7) % 8], qty});
  }
  return rows;
}

struct Query {
  const char* fields;
  std::string name;
  std::optional<int32_t> qty;  // for the two-field forms
};

const Query kQueries[] = {
    {"NAME", "NAME 2", {}},
    {"NAME", "name 2", {}},
    {"NAME", "nAmE 20", {}},
    {"NAME", "nam", {}},
    {"NAME", "Nam", {}},
    {"NAME", "zed", {}},
    {"NAME;QTY", "NAME 2", 0},
    {"NAME;QTY", "name 2", 0},
    {"NAME;QTY", "Name 2", 1},
    {"NAME;QTY", "name 2", 2},
    {"NAME;QTY", "NAM", 1},
    {"NAME;QTY", "name 2", 9},
    {"NAME;QTY", "zed", 0},
    {"QTY;NAME", "name 2", 0},
    {"QTY;NAME", "NAME", 2},
    {"QTY;NAME", "name 20", 1},
    {"NAME", std::string(45, 'n'), {}},
};

bool NameMatches(const std::string& stored, const std::string& value, bool caseInsensitive,
                 bool partial) {
  std::string a = partial ? stored.substr(0, value.size()) : stored;
  std::string b = value;
  if (caseInsensitive) {
    a = rtl::AnsiUpperCase(a);
    b = rtl::AnsiUpperCase(b);
  }
  return a == b;
}

// The id of the first record in the cursor's order whose fields equal the
// query's values, found by reading every record.
std::optional<int32_t> BruteForce(OpenCursor& cursor, const Query& q, bool caseInsensitive,
                                  bool partial) {
  cursor->First();
  while (cursor.Next()) {
    if (!NameMatches(cursor.Text(1), q.name, caseInsensitive, partial)) continue;
    if (std::string(q.fields) != "NAME" && cursor.Int(2) != q.qty) continue;
    return *cursor.Int(0);
  }
  return std::nullopt;
}

rtl::Variant ValuesOf(const Query& q) {
  const std::string fields = q.fields;
  if (fields == "NAME") return rtl::Variant(q.name);
  if (fields == "NAME;QTY") return rtl::VarArrayOf({q.name, *q.qty});
  return rtl::VarArrayOf({*q.qty, q.name});
}

// LocateByValue's operator codes: 1 =, 2 <>, 3 >, 4 <, 5 >=, 6 <=, read
// on the sign of the field's value compared with the constant.
bool Holds(int sign, uint8_t op) {
  switch (op) {
    case 1:
      return sign == 0;
    case 2:
      return sign != 0;
    case 3:
      return sign > 0;
    case 4:
      return sign < 0;
    case 5:
      return sign >= 0;
    default:
      return sign <= 0;
  }
}

// The id of the first record in the cursor's order whose QTY (a NULL below
// every number) or NAME (in the collation's order) stands in relation op
// to the value.
std::optional<int32_t> BruteForceByValue(OpenCursor& cursor, const TZDBVariant& value, uint8_t op) {
  cursor->First();
  while (cursor.Next()) {
    int sign;
    if (value.IsString()) {
      sign = rtl::CompareStringAnsi(cursor.Text(1), value.GetAsString());
    } else {
      const std::optional<int32_t> qty = cursor.Int(2);
      sign = !qty ? -1 : (*qty > value.GetAsInteger()) - (*qty < value.GetAsInteger());
    }
    if (Holds(sign, op)) return *cursor.Int(0);
  }
  return std::nullopt;
}

// The table of one index shape: every row inserted, every sixth deleted
// again and the last rows inserted into the holes.
void FillTable(OpenCursor& items, const IndexShape& shape, int32_t rowCount) {
  items->DeleteIndex("ByName");
  if (!shape.fields.empty()) {
    TZDBIndexDef def;
    def.Name = "Shape";
    def.SetColumns(shape.fields, std::vector<std::string>(shape.fields.size()), shape.caseOptions);
    items->AddIndex(def);
  }
  const std::vector<Row> rows = Rows(rowCount);
  const size_t late = rows.size() - 8;
  // One write of the file for all the rows.
  items->BeginBatchUpdate();
  for (size_t i = 0; i < late; ++i) {
    ASSERT_EQ(items.InsertItem(rows[i].id, rows[i].name, rows[i].qty), rcOK);
  }
  items->SetIndexName("ByID");
  for (int32_t id = 6; id <= static_cast<int32_t>(late); id += 6) {
    ASSERT_TRUE(items.Seek(0, id));
    items->DeleteRecord();
    ASSERT_EQ(items->ResultCode(), rcOK);
  }
  for (size_t i = late; i < rows.size(); ++i) {
    ASSERT_EQ(items.InsertItem(rows[i].id, rows[i].name, rows[i].qty), rcOK);
  }
  items->EndBatchUpdate();
}

// Every query in both case modes, whole and partial, on every index shape,
// cursor order and filter, against the brute-force answer.
void CheckLocateAgainstBruteForce(TZDBLocalSession& session, int32_t rowCount) {
  for (const IndexShape& shape : kShapes) {
    SCOPED_TRACE(::testing::Message() << shape.name << ", " << rowCount << " rows");
    test::CreateItemTable(session, shape.name);
    OpenCursor items = OpenTableCursor(session, shape.name);
    FillTable(items, shape, rowCount);
    for (const char* order : {"", "ByID", "Shape"}) {
      if (std::string(order) == "Shape" && shape.fields.empty()) continue;
      items->SetIndexName(order);
      for (const char* filter : {"", "ID > 20"}) {
        if (*filter)
          items->SetFilter(filter, false, false);
        else
          items->ClearFilter();
        for (const Query& q : kQueries) {
          for (const bool caseInsensitive : {false, true}) {
            for (const bool partial : {false, true}) {
              SCOPED_TRACE(::testing::Message()
                           << "order '" << order << "' filter '" << filter << "' " << q.fields
                           << " '" << q.name << "' " << (q.qty ? std::to_string(*q.qty) : "-")
                           << " ci " << caseInsensitive << " partial " << partial);
              const std::optional<int32_t> expected =
                  BruteForce(items, q, caseInsensitive, partial);
              items->First();
              std::optional<int32_t> found;
              if (items->Locate(q.fields, ValuesOf(q), caseInsensitive, partial)) {
                ASSERT_TRUE(items.Read(grmCurrent));
                found = *items.Int(0);
              }
              EXPECT_EQ(found, expected);
            }
          }
        }
        for (const char* text : {"", "name 2", "NAME 2", "Nam", "zed"}) {
          for (const int32_t number : {0, 1, 2}) {
            TZDBVariant value;
            if (*text)
              value.SetAsString(text);
            else
              value.SetAsInteger(number);
            for (uint8_t op = 1; op <= 6; ++op) {
              SCOPED_TRACE(::testing::Message()
                           << "order '" << order << "' filter '" << filter << "' by value '" << text
                           << "' " << number << " op " << int{op});
              const std::optional<int32_t> expected = BruteForceByValue(items, value, op);
              items->First();
              std::optional<int32_t> found;
              if (items->LocateByValue(*text ? "NAME" : "QTY", op, value)) {
                ASSERT_TRUE(items.Read(grmCurrent));
                found = *items.Int(0);
              }
              EXPECT_EQ(found, expected);
            }
            if (*text) break;
          }
        }
      }
    }
    items->CloseTable();
    items->DeleteTable();
  }
}

TEST(LocalCursorLocateTest, MemoryTablesAgreeWithBruteForce) {
  TZDBLocalSession session;
  session.DatabaseName = "MEMORY";
  session.SetConnected(true);
  for (const int32_t rows : {48, 700}) CheckLocateAgainstBruteForce(session, rows);
}

TEST(LocalCursorLocateTest, FileTablesAgreeWithBruteForce) {
  test::TempFolder folder;
  auto session = test::FileSession(folder.File("locate.dbo"));
  session->CreateDatabase();
  session->SetConnected(true);
  for (const int32_t rows : {48, 700}) CheckLocateAgainstBruteForce(*session, rows);
}

}  // namespace
}  // namespace zdb
