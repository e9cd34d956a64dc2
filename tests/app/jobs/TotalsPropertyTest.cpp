// The roads agree, by random: from an inventory the full recovery has made
// whole, a few hundred random item operations through the roll-ups (the
// item road's additions, changes of every kind, renames and deletions, half
// of them through the item record services themselves as the item editor
// calls them, and category and box moves on the job road), then the full
// recovery on a copy of the file: every row of every table agrees
// (date-time fields and the deletion counters aside), and the verifier
// passes on both. On a difference the operations are cut to the fewest that
// still show it, and printed.
//
// TALLYO_TOTALS_SEEDS (how many seeds, from TALLYO_TOTALS_FIRST_SEED, 1 by
// default) and TALLYO_TOTALS_OPS (operations per seed) run more than the
// suite's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/datamodel/LocationMoves.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/main/MainState.h"
#include "platform/rtl/DateText.h"
#include "platform/ui/Testing.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rowfields::Flag;
using rowfields::Int;
using rowfields::Money;
using rowfields::Text;

enum class OpKind : uint8_t {
  Add,
  Value,
  Status,
  Category,
  Policy,
  Box,
  Place,
  Room,
  Zone,
  Size,
  Weight,
  Claim,
  Others,  // condition, warranty, entity roles
  Rename,
  Delete,          // in the item editor
  DeleteFromList,  // from an item list
  MoveCategory,    // on the job road
  MoveBox,         // on the job road
  Later,           // the clock moves on some days
};

// One operation: its kind, which item it takes (Pick ranks the items there
// are then by their names) and the seed of the values it draws, so that any
// part of a sequence is a sequence too.
struct Op {
  OpKind Kind;
  uint32_t Pick;
  uint32_t Seed;
};

std::vector<Op> RandomOps(uint32_t seed, int count) {
  std::mt19937 random(seed);
  // Weights of the kinds, in their order.
  const std::vector<int> weights = {14, 8, 5, 6, 5, 6, 5, 4, 4, 5, 5, 5, 6, 4, 3, 3, 6, 4, 1};
  std::discrete_distribution<int> kind(weights.begin(), weights.end());
  std::vector<Op> ops;
  for (int i = 0; i < count; ++i)
    ops.push_back({static_cast<OpKind>(kind(random)), static_cast<uint32_t>(random()),
                   static_cast<uint32_t>(random())});
  return ops;
}

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

class TotalsPropertyTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    Restart(RollUpRows());
    ASSERT_TRUE(RunFullRecoveryWindow());
    KeepStartFolder();
  }

  // What a sequence does: "" when the roads agree and the verifier passes,
  // else what went wrong. `steps` receives a line per operation.
  std::string Run(const std::vector<Op>& ops, std::vector<std::string>* steps = nullptr) {
    clock_.SetNow(verifier::test::FixtureToday());
    BackToStartFolder();
    CurrentItem.Reset();
    DataMod->ItemDelta = TItemDelta{};
    std::string failure;
    ui::testing::SetFailureHandler([&](const std::string& message) { failure += message + "\n"; });
    for (size_t i = 0; i < ops.size() && failure.empty(); ++i) {
      std::string step;
      try {
        step = Apply(ops[i]);
      } catch (const std::exception& e) {
        failure += std::string("raised: ") + e.what() + "\n";
        step = "the next operation (kind " + std::to_string(static_cast<int>(ops[i].Kind)) +
               ") raised";
      }
      if (steps && !step.empty()) steps->push_back(step);
      if (!failure.empty()) failure = "during the operations: " + failure;
    }
    ui::testing::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    ui::testing::Reset();
    if (!failure.empty()) return failure;
    const TRecoveredCopy copy = RecoverCopy();
    return copy.Failures + copy.Differences;
  }

  // What a failure is about: each row and field that differs (without the
  // values), each verifier line, each message.
  static std::set<std::string> Signatures(const std::string& failure) {
    std::set<std::string> marks;
    std::istringstream in(failure);
    for (std::string line; std::getline(in, line);) {
      const size_t colon = line.find(": ");
      if (line.empty() || line[0] != '~' || colon == std::string::npos) {
        marks.insert(line);
        continue;
      }
      std::istringstream fields(line.substr(colon + 2));
      for (std::string field; fields >> field;)
        marks.insert(line.substr(0, colon) + " " + field.substr(0, field.find('=')));
    }
    return marks;
  }

  // The fewest operations of a failing sequence that still fail in a way
  // the failure did.
  std::vector<Op> Shrink(std::vector<Op> ops, const std::string& failure) {
    const std::set<std::string> marks = Signatures(failure);
    auto stillFails = [&](const std::vector<Op>& candidate) {
      for (const std::string& mark : Signatures(Run(candidate)))
        if (marks.count(mark)) return true;
      return false;
    };
    size_t parts = 2;
    while (ops.size() >= 2) {
      const size_t chunk = (ops.size() + parts - 1) / parts;
      bool cut = false;
      for (size_t from = 0; from < ops.size() && !cut; from += chunk) {
        std::vector<Op> candidate(ops.begin(), ops.begin() + static_cast<ptrdiff_t>(from));
        candidate.insert(candidate.end(),
                         ops.begin() + static_cast<ptrdiff_t>(std::min(ops.size(), from + chunk)),
                         ops.end());
        if (stillFails(candidate)) {
          ops = candidate;
          parts = std::max<size_t>(parts - 1, 2);
          cut = true;
        }
      }
      if (cut) continue;
      if (parts >= ops.size()) break;
      parts = std::min(ops.size(), parts * 2);
    }
    return ops;
  }

  // Runs the seeds; answers how many operations did something (an
  // operation on an item that cannot take it, say a zone for a boxed item,
  // does nothing).
  int64_t RunSeeds(uint32_t first, int seeds, int count) {
    int64_t done = 0;
    for (uint32_t seed = first; seed < first + static_cast<uint32_t>(seeds); ++seed) {
      const std::vector<Op> ops = RandomOps(seed, count);
      std::vector<std::string> ran;
      const std::string failure = Run(ops, &ran);
      done += static_cast<int64_t>(ran.size());
      if (std::getenv("TALLYO_TOTALS_SHOW"))
        std::printf("seed %u: %zu of %d operations did something, %zu items at the end\n", seed,
                    ran.size(), count, ItemsThere().size());
      if (failure.empty()) continue;
      const std::vector<Op> fewest = Shrink(ops, failure);
      std::vector<std::string> steps;
      const std::string shown = Run(fewest, &steps);
      std::string text;
      for (const std::string& step : steps) text += "  " + step + "\n";
      ADD_FAILURE() << "seed " << seed << ": " << ops.size()
                    << " operations fail; the fewest of them that show it (" << fewest.size()
                    << "):\n"
                    << text << shown;
    }
    return done;
  }

 private:
  struct Stored {
    int32_t Book;
    std::string Key;
  };

  // The items of the item books, in key order.
  std::vector<Stored> ItemsThere() {
    zdb::TZDBTable& t = *dm().Items;
    TDataMod::OpenOnFirstUse(t, "idxPrimaryKey");
    t.SetIndexName("idxPrimaryKey");
    std::vector<Stored> found;
    t.LocateNearestKey({0, 25});
    for (; !t.Eof() && Int(t, items::Bookset) == 0; t.Next())
      if (Int(t, items::Book) > 24)
        found.push_back({Int(t, items::Book), Text(t, items::UpperName)});
    return found;
  }

  // The item as its row holds it.
  TestItem ItemOf(const Stored& s) {
    zdb::TZDBTable& r = At(dm().Items, {0, s.Book, s.Key});
    TestItem t;
    t.Book = s.Book;
    t.Name = Text(r, items::ItemName);
    t.Status = Text(r, items::Status);
    t.Category = Int(r, items::Category);
    t.Condition = Int(r, items::Condition);
    t.Policy = Int(r, items::Policy);
    t.Claim = Int(r, items::Claim);
    t.Warranty = Int(r, items::Warranty);
    t.Box = Int(r, items::Box);
    t.Place = Int(r, items::Place);
    t.Room = Int(r, items::Room);
    t.Zone = Int(r, items::Zone);
    t.Roles = {Int(r, items::Benefactor), Int(r, items::Beneficiary), Int(r, items::Beneficiary2),
               Int(r, items::Borrower),   Int(r, items::Buyer),       Int(r, items::MadeBy),
               Int(r, items::Merchant),   Int(r, items::Owner)};
    t.Value = Money(r, items::CurrentValue).ToDouble();
    t.Paid = Money(r, items::PaidAmount).ToDouble();
    t.Replacement = Money(r, items::ReplacementValue).ToDouble();
    t.Repair = Money(r, items::RepairCost).ToDouble();
    t.ClaimRepair = Flag(r, items::ClaimRepair);
    t.HeightFeet = Int(r, items::HeightFeet);
    t.HeightInches = Int(r, items::HeightInches);
    t.LengthFeet = Int(r, items::LengthFeet);
    t.LengthInches = Int(r, items::LengthInches);
    t.WidthFeet = Int(r, items::WidthFeet);
    t.WidthInches = Int(r, items::WidthInches);
    t.Pounds = Int(r, items::Pounds);
    t.Ounces = Int(r, items::Ounces);
    return t;
  }

  // ---- The item record services, as the item editor calls them.

  // Half of the additions, changes and deletions go through them.
  static bool InTheEditor(const Op& op) { return (op.Seed >> 7) % 2 == 0; }

  std::string NameOrNone(const char* letter, int32_t parent, int32_t number) {
    const std::string name = NameOf(letter, parent, number);
    return name.empty() ? std::string(NoSelectionText) : name;
  }
  // The item's New values as the editor's pages leave them: names chosen,
  // the data-aware fields on Items20.
  void EnterInEditor(const TestItem& t) {
    TCurrentItem& c = CurrentItem;
    zdb::TZDBTable& row = *dm().Items20;
    c.ItemName.New = t.Name;
    c.Status.New = t.Status;
    c.CategoryName.New = NameOrNone("C", 0, t.Category);
    c.ConditionName.New = NameOrNone("O", 0, t.Condition);
    c.PolicyName.New = NameOrNone("I", 0, t.Policy);
    c.ClaimName.New = NameOrNone("L", 0, t.Claim);
    c.WarrantyName.New = NameOrNone("W", 0, t.Warranty);
    c.BoxName.New = NameOrNone("X", 0, t.Box);
    c.PlaceName.New = NameOrNone("P", 0, t.Place);
    c.RoomName.New = NameOrNone("R", t.Place, t.Room);
    c.ZoneName.New = NameOrNone("Z", 0, t.Zone);
    TTextPair* roles[8] = {&c.BenefactorName, &c.BeneficiaryName, &c.Beneficiary2Name,
                           &c.BorrowerName,   &c.BuyerName,       &c.MadeByName,
                           &c.MerchantName,   &c.OwnerName};
    for (size_t i = 0; i < 8; ++i) roles[i]->New = NameOrNone("E", 0, t.Roles[i]);
    c.RepairCost.New = rtl::Currency::FromDouble(t.Repair);
    c.ClaimRepair.New = t.ClaimRepair;
    rowfields::SetMoney(row, items::CurrentValue, rtl::Currency::FromDouble(t.Value));
    rowfields::SetMoney(row, items::PaidAmount, rtl::Currency::FromDouble(t.Paid));
    rowfields::SetMoney(row, items::ReplacementValue, rtl::Currency::FromDouble(t.Replacement));
    rowfields::SetInt(row, items::HeightFeet, t.HeightFeet);
    rowfields::SetInt(row, items::HeightInches, t.HeightInches);
    rowfields::SetInt(row, items::LengthFeet, t.LengthFeet);
    rowfields::SetInt(row, items::LengthInches, t.LengthInches);
    rowfields::SetInt(row, items::WidthFeet, t.WidthFeet);
    rowfields::SetInt(row, items::WidthInches, t.WidthInches);
    rowfields::SetInt(row, items::Pounds, t.Pounds);
    rowfields::SetInt(row, items::Ounces, t.Ounces);
  }
  // Nothing left pending on the editor's cursor for the next operation.
  void LeaveEditor() {
    zdb::TZDBTable& row = *dm().Items20;
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
  }
  // The editor's cursor with nothing pending, the editor in `mode` on `book`.
  zdb::TZDBTable& EditorOn(TEditorMode mode, int32_t book) {
    zdb::TZDBTable& row = *dm().Items20;
    LeaveEditor();
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    ItemEditorShown.CurrentBookNo = book;
    ItemEditorShown.ItemEditorMode = mode;
    return row;
  }
  void AddInEditor(const TestItem& t) {
    EditorOn(TEditorMode::Add, t.Book).Insert();
    CurrentItem.Reset();
    PrepareNewItem();
    EnterInEditor(t);
    CurrentItem.PurchaseDate.New = "01/01/2024";
    app::AddItem();
    LeaveEditor();
  }
  // The editor in edit mode on the stored item `was`.
  void OpenInEditor(const TestItem& was) {
    zdb::TZDBTable& row = EditorOn(TEditorMode::Edit, was.Book);
    if (!row.LocateKey({0, was.Book, schema::KeyName(was.Name)}))
      throw std::runtime_error("no item " + was.Name);
    LoadCurrentItem();
    row.Edit();
  }
  void ChangeInEditor(const TestItem& was, const TestItem& t) {
    OpenInEditor(was);
    EnterInEditor(t);
    app::ChangeItem();
    LeaveEditor();
  }
  void DeleteInEditor(const TestItem& was) {
    OpenInEditor(was);
    app::DeleteItem();
    LeaveEditor();
  }

  // The item editor's record of the item, as after it was loaded.
  void Load(const TestItem& t) {
    CurrentItem.Reset();
    book_ = t.Book;
    FillNew(t);
    Reload();
  }

  static uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
  }
  static int Draw(std::mt19937& random, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  }
  static double Amount(std::mt19937& random) { return Draw(random, 50001) / 100.0; }

  // A box's location, from its row.
  void PutInBox(TestItem& t, int32_t box) {
    zdb::TZDBTable& b = At(dm().Lists20, {0, 0, "X", 0, box});
    t.Box = box;
    t.Place = Int(b, schema::lists::BoxPlace);
    t.Room = Int(b, schema::lists::BoxRoom);
    t.Zone = Int(b, schema::lists::BoxZone);
  }
  // Loose at a place (or none), one of its rooms (or none), a zone (or
  // none): House 1 with Cellar 1, Shed 2 with Loft 2, zone North 1.
  static void PutLoose(TestItem& t, std::mt19937& random) {
    t.Box = 0;
    t.Place = Draw(random, 3);
    t.Room = t.Place > 0 && Draw(random, 2) ? t.Place : 0;
    t.Zone = Draw(random, 2);
  }
  void Locate(TestItem& t, std::mt19937& random) {
    const int32_t box = Draw(random, 4);
    if (box == 1 || box == 2)
      PutInBox(t, box);
    else
      PutLoose(t, random);
  }
  static void Price(TestItem& t, std::mt19937& random) {
    t.Value = Amount(random);
    t.Paid = Amount(random);
    t.Replacement = Amount(random);
    t.Repair = Amount(random);
  }
  static void Measure(TestItem& t, std::mt19937& random) {
    int32_t* parts[] = {&t.HeightFeet,   &t.HeightInches, &t.LengthFeet,
                        &t.LengthInches, &t.WidthFeet,    &t.WidthInches};
    for (size_t i = 0; i < 6; i += 2) {
      *parts[i] = Draw(random, 4);
      *parts[i + 1] = Draw(random, 12);
    }
    if (Draw(random, 3) == 0) *parts[2 * Draw(random, 3)] = *parts[2 * Draw(random, 3) + 1] = 0;
  }
  static void Weigh(TestItem& t, std::mt19937& random) {
    t.Pounds = Draw(random, 21);
    t.Ounces = Draw(random, 16);
  }
  static void OnClaim(TestItem& t, std::mt19937& random, bool on) {
    t.Claim = on ? 1 : 0;  // Flood, the open claim
    t.Status = on ? "C" : std::string(1, static_cast<char>('1' + Draw(random, 8)));
    t.ClaimRepair = Draw(random, 2) == 1;
  }
  static void Others(TestItem& t, std::mt19937& random) {
    t.Condition = Draw(random, 2);
    t.Warranty = Draw(random, 2);
    for (int32_t& role : t.Roles) role = Draw(random, 5) < 3 ? 0 : 1 + Draw(random, 2);
  }

  std::string Describe(const TestItem& t) {
    std::ostringstream s;
    s << t.Name << " (" << t.Book << ") status " << t.Status << " C" << t.Category << " I"
      << t.Policy << " L" << t.Claim << (t.ClaimRepair ? "r" : "") << " O" << t.Condition << " W"
      << t.Warranty << " X" << t.Box << " P" << t.Place << " R" << t.Room << " Z" << t.Zone
      << " roles";
    for (int32_t r : t.Roles) s << ' ' << r;
    s << " value " << t.Value << "/" << t.Paid << "/" << t.Replacement << "/" << t.Repair
      << " size " << t.HeightFeet << "'" << t.HeightInches << " " << t.LengthFeet << "'"
      << t.LengthInches << " " << t.WidthFeet << "'" << t.WidthInches << " weight " << t.Pounds
      << "-" << t.Ounces;
    return s.str();
  }

  // The category move of the job road as the mover makes it: the row, the
  // item out of its category and into the new one, its link.
  void MoveCategory(const TestItem& t, int32_t target) {
    const std::string key = schema::KeyName(t.Name);
    zdb::TZDBTable& row = At(dm().Items20, {0, t.Book, key});
    row.Edit();
    rowfields::SetInt(row, items::Category, target);
    rowfields::SetText(row, items::CategoryName,
                       target ? ListEntryName(TListType::Category, target) : "");
    row.Post();
    const int32_t cubic = ItemCubicInches(t.HeightFeet, t.HeightInches, t.LengthFeet,
                                          t.LengthInches, t.WidthFeet, t.WidthInches);
    for (const int sign : {-1, 1}) {
      ClearItemDelta();
      TItemDelta& d = DataMod->ItemDelta;
      d.ItemName = key;
      d.Book = t.Book;
      d.ItemCount = sign;
      d.Value = rtl::Currency::FromDouble(t.Value) * sign;
      d.Paid = rtl::Currency::FromDouble(t.Paid) * sign;
      d.Replacement = rtl::Currency::FromDouble(t.Replacement) * sign;
      d.CubicInches = sign * cubic;
      d.Ounces = sign * (t.Pounds * 16 + t.Ounces);
      d.Status = static_cast<TItemStatus>(t.Status[0]);
      d.Category = sign < 0 ? t.Category : target;
      d.Backdate = false;
      d.Year = d.Month = 0;
      PostItemDelta(Today.Year, Today.Month, Today.Day);
    }
    zdb::TZDBTable& cross = *dm().Cross;
    TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
    cross.SetIndexName("idxPrimaryKey");
    if (t.Category > 0) {
      if (!cross.LocateKey({0, "C", 0, t.Category, t.Book, key}))
        throw std::runtime_error("the category link of " + key + " is missing");
      if (target != 0) {
        cross.Edit();
        rowfields::SetInt(cross, schema::cross::Entry, target);
        cross.Post();
      } else {
        cross.Delete();
      }
    } else if (target > 0) {
      InsertItemLink(cross, TListType::Category, 0, target, t.Book, key, t.Name, rtl::Now());
    }
  }

  // The box move of the job road as the mover makes it: the item out of
  // its location's totals and links, its location fields those of the new
  // box (none out of every box), back into them.
  void MoveBox(const TestItem& t, int32_t target) {
    ShiftItemLocationTotals(t.Name, TShiftPhase::TakeOut);
    TestItem moved = t;
    if (target > 0) {
      PutInBox(moved, target);
    } else {
      moved.Box = moved.Place = moved.Room = moved.Zone = 0;
    }
    zdb::TZDBTable& row = At(dm().Items20, {0, t.Book, schema::KeyName(t.Name)});
    row.Edit();
    rowfields::SetInt(row, items::Box, moved.Box);
    rowfields::SetText(row, items::BoxName, NameOf("X", 0, moved.Box));
    rowfields::SetInt(row, items::Place, moved.Place);
    rowfields::SetText(row, items::PlaceName, NameOf("P", 0, moved.Place));
    rowfields::SetInt(row, items::Room, moved.Room);
    rowfields::SetText(row, items::RoomName, NameOf("R", moved.Place, moved.Room));
    rowfields::SetInt(row, items::Zone, moved.Zone);
    rowfields::SetText(row, items::ZoneName, NameOf("Z", 0, moved.Zone));
    row.Post();
    ShiftItemLocationTotals(t.Name, TShiftPhase::PutIn);
  }

  // Applies the operation; answers what it did.
  std::string Apply(const Op& op) {
    std::mt19937 random(op.Seed);
    TakeToday();
    if (op.Kind == OpKind::Later) {
      const rtl::TDateTime later = clock_.Now() + 1 + Draw(random, 20);
      if (later >= rtl::EncodeDateTime(2024, 12, 31, 0, 0, 0, 0)) return {};
      clock_.SetNow(later);
      return "the clock moves on to " + rtl::FormatDateTime("yyyy-mm-dd", later);
    }
    const std::vector<Stored> there = ItemsThere();
    if (op.Kind == OpKind::Add || there.empty()) {
      TestItem t;
      t.Book = 25 + Draw(random, 2);
      t.Name = "Item" + std::to_string(op.Seed % 100000);
      for (const Stored& s : there)
        if (s.Key == schema::KeyName(t.Name)) return {};
      t.Category = Draw(random, 3);
      t.Policy = Draw(random, 3);
      Locate(t, random);
      Price(t, random);
      Measure(t, random);
      Weigh(t, random);
      OnClaim(t, random, Draw(random, 4) == 0);
      Others(t, random);
      if (InTheEditor(op)) {
        AddInEditor(t);
        return "add " + Describe(t) + " in the editor";
      }
      AddItem(t);
      return "add " + Describe(t);
    }
    // The item the operation names: the one whose name mixed with Pick
    // ranks first, so that the operations on other items, taken away or
    // added, change nothing of which item it is.
    const Stored* chosen = nullptr;
    uint64_t best = 0;
    for (const Stored& s : there) {
      const uint64_t rank =
          Mix(std::hash<std::string>()(s.Key) ^ op.Pick ^ (uint64_t(s.Book) << 40));
      if (!chosen || rank < best) {
        chosen = &s;
        best = rank;
      }
    }
    const Stored& stored = *chosen;
    TestItem t = ItemOf(stored);
    const TestItem was = t;
    Load(t);
    std::string what;
    switch (op.Kind) {
      case OpKind::Value:
        Price(t, random);
        what = "value";
        break;
      case OpKind::Status:
        if (t.Claim > 0) return {};
        t.Status = std::string(1, static_cast<char>('1' + Draw(random, 8)));
        what = "status";
        break;
      case OpKind::Category:
        t.Category = Draw(random, 3);
        what = "category";
        break;
      case OpKind::Policy:
        t.Policy = Draw(random, 3);
        what = "policy";
        break;
      case OpKind::Box:
        Locate(t, random);
        what = "box";
        break;
      case OpKind::Place:
        PutLoose(t, random);
        what = "place";
        break;
      case OpKind::Room:
        if (t.Box > 0 || t.Place == 0) return {};
        t.Room = t.Room > 0 ? 0 : t.Place;
        what = "room";
        break;
      case OpKind::Zone:
        if (t.Box > 0) return {};
        t.Zone = 1 - (t.Zone > 0 ? 1 : 0);
        what = "zone";
        break;
      case OpKind::Size:
        Measure(t, random);
        what = "size";
        break;
      case OpKind::Weight:
        Weigh(t, random);
        what = "weight";
        break;
      case OpKind::Claim:
        OnClaim(t, random, t.Claim == 0);
        what = "claim";
        break;
      case OpKind::Others:
        Others(t, random);
        what = "condition, warranty and roles";
        break;
      case OpKind::Rename: {
        // Now and then a new case only.
        std::string name = "Renamed" + std::to_string(op.Seed % 100000);
        if (Draw(random, 4) == 0) {
          name = t.Name;
          for (char& c : name)
            c = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 32)
                : c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32)
                                       : c;
        }
        for (const Stored& s : there)
          if (s.Key == schema::KeyName(name) && s.Key != stored.Key) return {};
        t.Name = name;
        what = "rename";
        break;
      }
      case OpKind::Delete:
        if (InTheEditor(op)) {
          DeleteInEditor(was);
          return "delete " + Describe(t) + " through DeleteItem";
        }
        DeleteItem();
        return "delete " + Describe(t) + " in the editor";
      case OpKind::DeleteFromList:
        DeleteFromList(t.Book, t.Name);
        return "delete " + Describe(t) + " from its list";
      case OpKind::MoveBox: {
        const int32_t target = Draw(random, 3);
        MoveBox(t, target);
        return "move " + Describe(t) + " to box " + std::to_string(target) + " (job road)";
      }
      case OpKind::MoveCategory: {
        const int32_t target = (t.Category + 1 + Draw(random, 2)) % 3;
        MoveCategory(t, target);
        return "move " + Describe(t) + " to category " + std::to_string(target) + " (job road)";
      }
      default:
        return {};
    }
    if (InTheEditor(op)) {
      ChangeInEditor(was, t);
      return what + " through ChangeItem: " + Describe(t);
    }
    ChangeItem(t);
    return what + ": " + Describe(t);
  }
};

TEST_F(TotalsPropertyTest, RandomItemOperationsLeaveWhatAFullRecoveryRebuilds) {
  const int seeds = EnvInt("TALLYO_TOTALS_SEEDS", 6);
  const int count = EnvInt("TALLYO_TOTALS_OPS", 400);
  const uint32_t first = static_cast<uint32_t>(EnvInt("TALLYO_TOTALS_FIRST_SEED", 1));
  const int64_t done = RunSeeds(first, seeds, count);
  RecordProperty("operations", std::to_string(done));
}

}  // namespace
}  // namespace app::test
