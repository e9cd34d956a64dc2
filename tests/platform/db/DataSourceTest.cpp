// Data sources and links: the record window seen through links of several
// sizes, what the links hear, disabled controls, master and detail.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/DataSource.h"
#include "tests/platform/db/DbTestSupport.h"

namespace dbtest {
namespace {

// Attaches data links to a dataset through a TDataSource and checks which records they see and
// which notices they get, in order. The link here writes each notice as a word into a log, and
// tests empty that log between steps so that an expectation covers one step. The window tests
// count the storage's fetches to show when moves read new records. Later classes add a step run in
// the middle of a notice, and a dataset that follows a master through its own link.
class RecordingLink : public TDataLink {
 public:
  std::string log;
  // Returns the log and empties it in one step, so the next call shows just what was heard since.
  std::string Take() { return std::exchange(log, {}); }
  // The IDs the link's view shows.
  std::string View() {
    std::string s;
    // SetActiveRecord changes which record of the window the fields read, without moving the
    // dataset. The old index must be put back, or the fields would go on reading another record
    // than the current one.
    int saved = ActiveRecord();
    for (int i = 0; i < RecordCount(); ++i) {
      SetActiveRecord(i);
      if (!s.empty()) s += ' ';
      s += DataSet()->FieldByName("ID")->AsString();
    }
    SetActiveRecord(saved);
    return s;
  }

 protected:
  void ActiveChanged() override { log += Active() ? "active " : "inactive "; }
  void DataSetChanged() override { log += "changed "; }
  void DataSetScrolled(int distance) override {
    log += "scrolled";
    log += std::to_string(distance);
    log += ' ';
  }
  void EditingChanged() override { log += Editing() ? "editing " : "browsing "; }
  void RecordChanged(TField* field) override {
    log += "record:";
    // A null field means that the whole record may have changed; the log shows it as "*".
    log += field ? field->FieldName() : std::string("*");
    log += ' ';
  }
  void UpdateData() override { log += "update "; }
  void CheckBrowseMode() override { log += "check "; }
};

// A field computed again while a record is edited (AutoCalcFields) tells
// the links, so that a control showing it follows what is typed.
TEST(DataLinks, ACalculatedFieldComputedAgainIsHeardAsChanged) {
  auto ds = MakeItems(2, false);
  auto* value = new TCurrencyField(ds.get());
  value->SetFieldName("VALUE");
  value->SetDataSet(ds.get());
  auto* doubled = new TCurrencyField(ds.get());
  doubled->SetFieldName("DOUBLED");
  doubled->SetFieldKind(fkCalculated);
  doubled->SetDataSet(ds.get());
  ds->OnCalcFields = [&](TDataSet*) { doubled->SetAsCurrency(value->AsCurrency() * 2); };
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  RecordingLink link;
  link.SetDataSource(&source);
  // Automatic calculation starts off, so the first change is heard for VALUE alone. Once it is on,
  // the same kind of change also reports DOUBLED, after the field that caused it.
  ds->SetAutoCalcFields(false);
  ds->Open();
  ds->Edit();
  // Throws away the notices from opening and from Edit.
  link.Take();
  value->SetAsString("7");
  EXPECT_EQ(link.Take(), "record:VALUE ");
  ds->SetAutoCalcFields(true);
  value->SetAsString("8");
  EXPECT_EQ(link.Take(), "record:VALUE record:DOUBLED ");
  EXPECT_EQ(doubled->AsString(), "16");
  ds->Cancel();
}

TEST(RecordWindow, ALinkSeesItsRecordsAndEachIsFetchedOnce) {
  auto ds = MakeItems(100, false);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  RecordingLink grid;
  // Set before Open, so that the first fill already reads five records.
  grid.SetBufferCount(5);
  grid.SetDataSource(&source);
  ds->Open();
  EXPECT_EQ(ds->fetches, 5) << "opening fills the window, no more";
  EXPECT_EQ(grid.View(), "10 20 30 40 50");
  // Four moves go from ID 10 to ID 50, the last record of the window.
  for (int i = 0; i < 4; ++i) ds->Next();
  EXPECT_EQ(ds->fetches, 5) << "moving inside the window fetches nothing";
  EXPECT_EQ(grid.ActiveRecord(), 4);
  grid.Take();
  // ID 60 lies just outside, so one record is read and the window shifts by one; the active index
  // stays 4.
  ds->Next();
  EXPECT_EQ(ds->fetches, 6);
  EXPECT_EQ(grid.View(), "20 30 40 50 60");
  EXPECT_EQ(grid.ActiveRecord(), 4);
  EXPECT_EQ(grid.Take(), "check scrolled1 ");
  // The move from 60 to 160 reads the ten records on the way, 6 + 10 = 16 in total, and the window
  // ends on the new record.
  EXPECT_EQ(ds->MoveBy(10), 10);
  EXPECT_EQ(ds->fetches, 16);
  EXPECT_EQ(grid.View(), "120 130 140 150 160");
  // From 160 back to 120 stays inside the window and reaches its top. The following Prior reads
  // one record, 110.
  ds->MoveBy(-4);
  EXPECT_EQ(grid.ActiveRecord(), 0);
  EXPECT_EQ(ds->fetches, 16);
  ds->Prior();
  EXPECT_EQ(ds->fetches, 17);
  EXPECT_EQ(grid.View(), "110 120 130 140 150");
  // Jumping to the end fills the window anew: 17 + 5 = 22.
  ds->Last();
  EXPECT_EQ(ds->fetches, 22);
  EXPECT_EQ(grid.View(), "960 970 980 990 1000");
  EXPECT_EQ(grid.ActiveRecord(), 4);

  // A search puts its record in the middle of the window, which stays full
  // near the ends of the data.
  for (auto [id, view, active] :
       {std::tuple{500, "480 490 500 510 520", 2}, std::tuple{990, "960 970 980 990 1000", 3},
        std::tuple{20, "10 20 30 40 50", 1}}) {
    SCOPED_TRACE(id);
    // Each search starts from the first record, so the earlier case has no influence on the
    // window. ID 500 lands at index 2, the middle; for 990 that would need a row 1010, so the
    // window ends at 1000 and the index is 3.
    ds->First();
    EXPECT_TRUE(ds->Locate("ID", rtl::Variant(int32_t{id})));
    EXPECT_EQ(grid.View(), view);
    EXPECT_EQ(grid.ActiveRecord(), active);
  }

  // A walk over every record fetches each one once.
  ds->First();
  // Counting starts after First has filled the window, so five of the hundred records are already
  // there and 95 remain to be read.
  ds->fetches = 0;
  int seen = 0;
  for (; !ds->Eof(); ds->Next()) ++seen;
  EXPECT_EQ(seen, 100);
  EXPECT_EQ(ds->fetches, 100 - 5);
  ds->Close();
}

TEST(RecordWindow, LinksOfSeveralSizesAndAResizedWindow) {
  auto ds = MakeItems(30);
  TDataSource source(nullptr);
  RecordingLink grid, edit;
  source.SetDataSet(ds.get());
  edit.SetDataSource(&source);
  grid.SetDataSource(&source);
  // Two links that each need one record share a window of one; the size is the largest need, not
  // the sum.
  EXPECT_EQ(ds->BufferCount(), 1);
  grid.SetBufferCount(8);
  EXPECT_EQ(ds->BufferCount(), 8) << "the window grows to the largest need";
  EXPECT_EQ(grid.View(), "10 20 30 40 50 60 70 80");
  // Ten moves go from ID 10 to ID 110. The one-record link shows the current record at its own
  // index 0 each time, whatever the position in the larger window.
  for (int i = 0; i < 10; ++i) {
    ds->Next();
    EXPECT_EQ(edit.RecordCount(), 1);
    EXPECT_EQ(edit.ActiveRecord(), 0);
    EXPECT_EQ(edit.View(), ds->FieldByName("ID")->AsString());
  }
  EXPECT_EQ(grid.View(), "40 50 60 70 80 90 100 110");
  // The current record is now 90, in the middle of the eight. Shrinking to three keeps it and the
  // two before it: 70 80 90.
  ds->MoveBy(-2);
  grid.SetBufferCount(3);
  EXPECT_EQ(ds->BufferCount(), 3);
  EXPECT_EQ(ds->FieldByName("ID")->AsString(), "90") << "a smaller window keeps the active record";
  EXPECT_EQ(grid.View(), "70 80 90");
  // A link that leaves takes its need with it, so the window falls back to one record, still the
  // current one.
  grid.SetDataSource(nullptr);
  EXPECT_EQ(ds->BufferCount(), 1);
  EXPECT_EQ(ds->FieldByName("ID")->AsString(), "90");

  // A window that grows at the end of the data fills backwards.
  ds->Last();
  grid.SetDataSource(&source);
  // The current record is 300, the last, so the three further records come from before it and it
  // ends up at index 3.
  grid.SetBufferCount(4);
  EXPECT_EQ(grid.View(), "270 280 290 300");
  EXPECT_EQ(grid.ActiveRecord(), 3);
}

TEST(DataLinks, WhatALinkHears) {
  auto ds = MakeItems(3, false);
  TDataSource source(nullptr);
  RecordingLink link;
  // The link joins before the source has a dataset, and that dataset is still closed, so neither
  // step is worth a notice.
  link.SetDataSource(&source);
  source.SetDataSet(ds.get());
  EXPECT_EQ(link.Take(), "");
  ds->Open();
  EXPECT_EQ(link.Take(), "active ");
  ds->Next();
  EXPECT_EQ(link.Take(), "check scrolled1 ");
  ds->Edit();
  EXPECT_EQ(link.Take(), "check editing record:* ");
  ds->FieldByName("NAME")->SetAsString("x");
  EXPECT_EQ(link.Take(), "record:NAME ");
  ds->Post();
  // The update comes first, so a control can hand its typed text to the field before the row is
  // stored. The change of state and of data is told afterwards.
  EXPECT_EQ(link.Take(), "update check browsing changed ");
  // Moves, an edit and a post up to EnableControls are held back and then summed up in a single
  // "changed".
  ds->DisableControls();
  ds->First();
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("y");
  ds->Post();
  ds->Last();
  EXPECT_EQ(link.Take(), "") << "disabled controls hear nothing";
  ds->EnableControls();
  EXPECT_EQ(link.Take(), "changed ") << "and then one change";
  ds->Close();
  EXPECT_EQ(link.Take(), "inactive ");
}

TEST(DataLinks, AutoEditReadOnlyAndDisabledSources) {
  auto ds = MakeItems(2);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  RecordingLink link;
  link.SetDataSource(&source);
  source.SetAutoEdit(false);
  // Edit through a link reports a refusal by returning false and leaves the dataset in browse
  // state. The source's AutoEdit and the link's own read-only flag can each cause it.
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(ds->State(), dsBrowse);
  source.SetAutoEdit(true);
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(ds->State(), dsBrowse);
  link.SetReadOnly(false);
  EXPECT_TRUE(link.Edit());
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
  // A disabled source looks inactive to its links although the dataset stays open, so enabling it
  // makes the link active again without a new Open.
  source.SetEnabled(false);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(source.State(), dsInactive);
  source.SetEnabled(true);
  EXPECT_TRUE(link.Active());
}

TEST(DataLinks, FreeingEitherSideDetaches) {
  // Declared first, so the link outlives both the sources and the dataset and can be asked about
  // them after they are gone.
  RecordingLink link;
  auto ds = MakeItems(2);
  {
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    link.SetDataSource(&source);
    EXPECT_TRUE(link.Active());
  }
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_FALSE(link.Active());
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  link.SetDataSource(&source);
  // Freeing the dataset clears the pointer in the source, which in turn makes the link inactive.
  ds.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
}

// A link that runs a step when it hears of a move.
class ActingLink : public RecordingLink {
 public:
  // Runs once: the step is taken out before it is called, so a later move, or one made by the step
  // itself, does not repeat it.
  std::function<void()> onScroll;

 protected:
  void DataSetScrolled(int distance) override {
    RecordingLink::DataSetScrolled(distance);
    if (auto step = std::exchange(onScroll, nullptr)) step();
  }
};

TEST(DataLinks, LinksThatLeaveOrJoinWhileANoticeGoesRound) {
  // The first link frees the second and the third and adds a fourth, and
  // frees the data source of a fifth, while the dataset tells them of a move.
  auto ds = MakeItems(3);
  TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  ActingLink first;
  auto second = std::make_unique<RecordingLink>();
  auto third = std::make_unique<RecordingLink>();
  RecordingLink fourth;
  auto otherSource = std::make_unique<TDataSource>(nullptr);
  otherSource->SetDataSet(ds.get());
  RecordingLink fifth;
  // The links are attached in this order, with the acting one at the front, so the others are
  // still waiting for the notice when it frees them.
  for (TDataLink* link : {static_cast<TDataLink*>(&first), static_cast<TDataLink*>(second.get()),
                          static_cast<TDataLink*>(third.get())})
    link->SetDataSource(&source);
  fifth.SetDataSource(otherSource.get());
  // Changes both lists while they are being walked: the source's list of links and the dataset's
  // list of sources.
  first.onScroll = [&] {
    second.reset();
    third.reset();
    fourth.SetDataSource(&source);
    otherSource.reset();
  };
  first.Take();
  fifth.Take();
  ds->Next();
  EXPECT_EQ(first.Take(), "check scrolled1 ");
  EXPECT_EQ(fourth.Take(), "active ") << "a link that joins hears the next notice";
  // The check went round before the scroll notice began. The fifth link then lost its source and
  // so never heard of the move.
  EXPECT_EQ(fifth.Take(), "check inactive ") << "its source left the dataset's list";
  ds->Next();
  EXPECT_EQ(first.Take(), "check scrolled1 ");
  EXPECT_EQ(fourth.Take(), "check scrolled1 ");
  EXPECT_EQ(fifth.Take(), "");
}

// A dataset that follows a master through a master link, as a table does.
class DetailSet : public MemDataSet {
 public:
  DetailSet() : link(this) {}
  // Hands the dataset layer the source that this set's link follows.
  TDataSource* GetMasterSource() const override { return link.DataSource(); }
  TMasterDataLink link;
};

TEST(MasterDetail, TheDetailFollowsTheMastersFields) {
  auto master = MakeItems(3);
  TDataSource masterSource(nullptr);
  masterSource.SetDataSet(master.get());
  DetailSet detail;
  detail.AddColumn("ITEM", ftInteger);
  detail.Open();
  // These names are looked up in the master, not in the detail, which has just an ITEM column.
  detail.link.SetFieldNames("ID");
  std::vector<std::string> followed;
  int disabled = 0;
  detail.link.OnMasterChange = [&](rtl::TObject*) {
    followed.push_back(master->FieldByName("ID")->AsString());
  };
  detail.link.OnMasterDisable = [&](rtl::TObject*) { ++disabled; };
  // Attached after the handlers are set, so the first call, for the master's current ID 10, is
  // recorded too.
  detail.link.SetDataSource(&masterSource);
  EXPECT_EQ(followed, std::vector<std::string>({"10"}));
  ASSERT_EQ(detail.link.Fields().size(), 1u);
  master->Next();
  master->Edit();
  master->FieldByName("NAME")->SetAsString("x");
  master->FieldByName("ID")->SetAsInteger(25);
  // Next gives the first 20, Edit gives the second because it reports the whole record, and
  // writing ID gives 25. Writing NAME adds nothing.
  EXPECT_EQ(followed, std::vector<std::string>({"10", "20", "20", "25"}))
      << "a scroll, the master's edit and a change of a master field; not other fields";
  master->Cancel();
  master->Close();
  // Closing the master calls the disable handler once, in place of another change.
  EXPECT_EQ(disabled, 1);

  // Following itself, directly or through another dataset, is refused.
  TDataSource detailSource(nullptr);
  detailSource.SetDataSet(&detail);
  TMasterDataLink self(&detail);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { self.SetDataSource(&detailSource); }),
            "Circular datalinks are not allowed");
  DetailSet other;
  other.link.SetDataSource(&detailSource);  // other follows detail
  TDataSource otherSource(nullptr);
  otherSource.SetDataSet(&other);
  // Detached first, so that the next refusal rests on the longer chain alone: detail would follow
  // other, which already follows detail.
  detail.link.SetDataSource(nullptr);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { detail.link.SetDataSource(&otherSource); }),
            "Circular datalinks are not allowed");
  // The same loop closed from the source's side: other follows this source, so showing other in it
  // would make other its own master.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { detailSource.SetDataSet(&other); }),
            "Circular datalinks are not allowed")
      << "a source may not show a dataset that follows it";
}

}  // namespace
}  // namespace dbtest
