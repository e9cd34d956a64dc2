// The item reports' tests: the verifier's consistent inventory with a few
// more items written directly (no item editor), the data module over it on
// 15 June 2024, the name caches loaded, and the work table's lines read
// back in the order the templates read them.
//
//   Kitchen (25): LAMP     own, Tools, House/Cellar, value history (two
//                          changes), owner Café
//                 TOASTER  own, Tools, in Box A (House/Cellar),
//                          beneficiary Café
//                 VASE     sell, no category, House without a room, zone
//                          North
//                 BROKEN   status 9 (delete)
//   Garage (26):  DRILL    claim (repair 30.00), no place
//                 SAW      gift, nothing assigned
//                 RADIO    sold, Tools, Shed/Loft, on hold
//   book 30 (no Books row): ORPHAN own
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/reports/EntryLines.h"
#include "app/reports/ItemLines.h"
#include "app/reports/ReportChoices.h"
#include "app/reports/ReportPlan.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/ReportWork.h"
#include "platform/report/Painter.h"
#include "platform/report/Report.h"
#include "platform/report/Testing.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/common/JpegEncode.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/verifier/VerifierFixture.h"

namespace app::test {

using tallyo::test::CurrentFolder;
using verifier::test::Rows;

// A picture of a lamp (shade, stem, foot) as a JPEG file.
inline void WriteLampPicture(const std::string& file) {
  const int w = 160, h = 120;
  std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(w, h, false, 90, [](int x, int y, uint8_t* p) {
    const bool shade = y >= 14 && y < 52 && std::abs(x - 80) < 18 + (y - 14) / 2;
    const bool stem = y >= 52 && y < 100 && std::abs(x - 80) < 4;
    const bool foot = y >= 100 && y < 108 && std::abs(x - 80) < 30;
    if (shade)
      p[0] = 40, p[1] = 140, p[2] = 70;
    else if (stem || foot)
      p[0] = 181, p[1] = 148, p[2] = 60;
    else
      p[0] = 236, p[1] = 232, p[2] = 220;
  });
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

inline Rows ReportRows() {
  using verifier::test::Entry;
  using verifier::test::Item;
  using verifier::test::Make;
  Rows rows = verifier::test::ConsistentRows();
  rows.push_back(Entry(0, "P", 0, 2, "Shed", {}));
  rows.push_back(Entry(0, "R", 2, 1, "Loft", {}));
  rows.push_back(Entry(0, "Z", 0, 1, "North", {}));
  rows.push_back(Entry(0, "O", 0, 1, "Good", {}));
  rows.push_back(Entry(0, "W", 0, 1, "Extended", {}));
  rows.push_back(Entry(0, "E", 0, 2, "Bob",
                       {{schema::lists::IsBeneficiary, true}, {schema::lists::IsOwner, true}}));
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 1}},
      {{schema::lists::IsBeneficiary, true},
       {schema::lists::IsMerchant, true},
       {schema::lists::IsOwner, true}});
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ChangeApplied, true},
                          {schema::items::ValueType, 1},
                          {schema::items::Description, "Brass desk lamp with a green shade"},
                          {schema::items::PurchaseDate, rtl::EncodeDate(2019, 3, 2)},
                          {schema::items::Merchant, 1},
                          {schema::items::ModelNumber, "L-200"},
                          {schema::items::Condition, 1},
                          {schema::items::Warranty, 1}});
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                         {{schema::items::AcquiredDate, rtl::EncodeDate(2020, 11, 27)},
                          {schema::items::PurchaseDate, 0.0},
                          {schema::items::Benefactor, 2}});
  // The vase's date is unknown (a file of an older program).
  rows.push_back(Item(25, "Vase",
                      {{schema::items::Status, "5"},
                       {schema::items::PurchaseDate, 0.0},
                       {schema::items::Place, 1},
                       {schema::items::PlaceName, "House"},
                       {schema::items::Zone, 1},
                       {schema::items::ZoneName, "North"},
                       {schema::items::CurrentValue, 12.25},
                       {schema::items::ReplacementValue, 15}}));
  rows.push_back(
      Item(25, "Broken", {{schema::items::Status, "9"}, {schema::items::CurrentValue, 5}}));
  rows.push_back(Item(26, "Radio",
                      {{schema::items::Status, "6"},
                       {schema::items::Category, 1},
                       {schema::items::CategoryName, "Tools"},
                       {schema::items::Place, 2},
                       {schema::items::PlaceName, "Shed"},
                       {schema::items::Room, 1},
                       {schema::items::RoomName, "Loft"},
                       {schema::items::Hold, true},
                       {schema::items::CurrentValue, 30},
                       {schema::items::PaidAmount, 25},
                       {schema::items::ReplacementValue, 40}}));
  rows.push_back(
      Item(30, "Orphan", {{schema::items::Status, "1"}, {schema::items::CurrentValue, 1}}));
  // The consistent inventory leaves the category names of its items out.
  for (const char* item : {"LAMP", "TOASTER"})
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, item}},
                           {{schema::items::CategoryName, "Tools"}});
  // LAMP's value history: record 1 with slots 1 and 3 in use (slot 2 not),
  // record 3 that the walk never reaches (record 2 is missing).
  rows.push_back(
      Make("Values", {{schema::values::Bookset, 0},
                      {schema::values::ItemKey, "LAMP"},
                      {schema::values::Record, 1},
                      {schema::values::Slots[0].ChangeDate, rtl::EncodeDate(2023, 1, 31)},
                      {schema::values::Slots[0].ValueType, 1},
                      {schema::values::Slots[0].UpdateType, 2},
                      {schema::values::Slots[0].ValueBefore, 110},
                      {schema::values::Slots[0].ValueAfter, 105},
                      {schema::values::Slots[0].InUse, true},
                      {schema::values::Slots[1].ChangeDate, rtl::EncodeDate(2023, 6, 30)},
                      {schema::values::Slots[1].ValueBefore, 105},
                      {schema::values::Slots[1].ValueAfter, 103},
                      {schema::values::Slots[2].ChangeDate, rtl::EncodeDate(2024, 1, 31)},
                      {schema::values::Slots[2].ValueType, 1},
                      {schema::values::Slots[2].UpdateType, 2},
                      {schema::values::Slots[2].ValueBefore, 105},
                      {schema::values::Slots[2].ValueAfter, 100},
                      {schema::values::Slots[2].InUse, true}}));
  // Pictures: LAMP's file in the picture folder, TOASTER's missing, VASE's
  // named out of the folder.
  auto picture = [&](const char* item, const char* file) {
    rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                   {schema::images::Marker, 0},
                                   {schema::images::SubjectKind, "0"},
                                   {schema::images::SubjectItem, item},
                                   {schema::images::Picture, 0},
                                   {schema::images::InPictureFolder, true},
                                   {schema::images::FolderFileName, file},
                                   {schema::images::NextNumber, 1}}));
  };
  picture("LAMP", "lamp.jpg");
  picture("TOASTER", "toaster.jpg");
  picture("VASE", "..\\..\\vase.jpg");
  rows.push_back(
      Make("Values", {{schema::values::Bookset, 0},
                      {schema::values::ItemKey, "LAMP"},
                      {schema::values::Record, 3},
                      {schema::values::Slots[0].ChangeDate, rtl::EncodeDate(2024, 5, 31)},
                      {schema::values::Slots[0].InUse, true}}));
  return rows;
}

// The unit state of the report options as a run leaves it, put back for
// every test.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    verifier::test::WriteRows(data_, StartRows());
    current_ = std::make_unique<CurrentFolder>(data_);
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    ASSERT_TRUE(dataMod_->DataModCreate());
    DataMod = dataMod_.get();
    CurrentBookset = 0;
    ResetMainState();
    StartUp.StartFolder = data_;
    StartUp.PictureFolder = data_ + "/Images/";
    WriteLampPicture(StartUp.PictureFolder + "lamp.jpg");
    // What the out-of-folder name would reach.
    WriteLampPicture(folder_.File("vase.jpg"));
    ReloadNameCaches();
    ReportUnit.Reset();
    report::testing::Reset();
  }
  void TearDown() override {
    FreeReportTemplates();
    if (dataMod_) dataMod_->DataModDestroy();
    dataMod_.reset();
    DataMod = nullptr;
    current_.reset();
    ResetProgramState();
  }

  virtual Rows StartRows() { return ReportRows(); }

  TDataMod& dm() { return *dataMod_; }

  // Choices of a report as the form would give them: every status, all
  // item books, the first entry of every list.
  static TReportChoices Choices(TItemReport type) {
    TReportChoices c;
    c.ReportType = type;
    c.BooksetNo = 0;
    c.MinBookNo = 25;
    c.Statuses.fill(true);
    return c;
  }

  // The lines of Reports in the order the templates read them, each its
  // texts joined by "|" (trailing empty texts left out).
  std::vector<std::string> Lines(const std::vector<const char*>& fields = {
                                     "RT0010", "RT0020", "RT0030", "RT0040", "RT0050"}) {
    zdb::TZDBTable& reports = *dm().Reports;
    if (!reports.Active()) reports.Open();
    reports.SetIndexName("idxPrimaryKey");
    std::vector<std::string> lines;
    for (reports.First(); !reports.Eof(); reports.Next()) {
      std::string line;
      for (const char* field : fields) {
        if (field != fields.front()) line += "|";
        line += reports.FieldByName(field)->AsString();
      }
      while (!line.empty() && line.back() == '|') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The run's set-up and lines as View makes them, without the form.
  TItemReportPlan Fill(const TReportChoices& c) {
    ReportUnit.Choices = c;
    ReportUnit.ReportSetupPending = true;
    ReportUnit.ReportDateText = "06/15/2024";
    ReportUnit.ReportTimeText = "12:00 pm";
    ReportUnit.ReportPictureFolder = StartUp.PictureFolder;
    const TItemReportPlan plan = PlanItemReport(c);
    switch (plan.Filler) {
      case TReportFiller::LocationLines:
        FillLocationLinesFromItems(c);
        break;
      case TReportFiller::EntryLines:
        FillEntryLines(c);
        break;
      case TReportFiller::ItemLines:
        FillReportLines(c);
        break;
    }
    return plan;
  }
  // The plan's template bound to its data set.
  report::TReport* Bind(const TItemReportPlan& plan) {
    report::TReport* report = CreateReportForm(plan.Template);
    EXPECT_NE(report, nullptr) << plan.Template;
    if (!report) return nullptr;
    report->SetDataSet(plan.PrintsItems ? static_cast<db::TDataSet*>(dm().Items)
                                        : static_cast<db::TDataSet*>(dm().Reports));
    if (dm().Items->IndexName() != "ByItemAll") dm().Items->SetIndexName("ByItemAll");
    return report;
  }
  // A run's pages; `between` acts after the fill, before the pages.
  std::shared_ptr<const report::TPageList> Generate(const TReportChoices& c,
                                                    const std::function<void()>& between = {}) {
    const TItemReportPlan plan = Fill(c);
    if (between) between();
    report::TReport* report = Bind(plan);
    return report ? report->Prepare() : nullptr;
  }

  // The run previewed into the report layer's output sink: the PDF's text,
  // as pdftotext reads it, holds every part.
  void ExpectPdf(const TReportChoices& c, const std::vector<std::string>& parts) {
    report::TReport* report = Bind(Fill(c));
    ASSERT_NE(report, nullptr);
    const std::string sink = folder_.File("pdf");
    std::filesystem::create_directories(sink);
    report::SetOutputSink(sink);
    report->Preview();
    report::SetOutputSink("");
    ASSERT_FALSE(report::testing::SinkFiles().empty());
    const std::string text = reporttest::PdfText(report::testing::SinkFiles().back());
    for (const std::string& part : parts)
      EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }

  // The pictures the item detail drew.
  static size_t Pictures(const report::TPageList& pages) {
    size_t count = 0;
    for (const report::TPage& page : pages.Pages)
      for (const report::TDisplayItem& item : page.Items)
        if (item.Kind == report::ikImage && item.Control == "QRImage1") ++count;
    return count;
  }

  // The texts of a control on every page, in order.
  static std::vector<std::string> Texts(const report::TPageList& pages, const std::string& control,
                                        int page = 0) {
    std::vector<std::string> texts;
    for (const report::TDisplayItem* item : pages.TextsOf(control, page))
      texts.push_back(item->Text);
    return texts;
  }

  // The picture of a page beside the test program, for a person to look at.
  static void SavePage(const report::TPageList& pages, int page, const std::string& name) {
    ASSERT_GE(pages.Count(), page);
    EXPECT_TRUE(report::SavePng(pages.Pages[static_cast<size_t>(page - 1)],
                                tallyo::test::ScreenshotFile(name), 1.5));
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  rtl::TManualClock clock_{verifier::test::FixtureToday()};
  rtl::TScopedClock scopedClock_{clock_};
  std::unique_ptr<CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
};

}  // namespace app::test
