// Covers: app/reports/ReportItems36, app/reports/DetailFields, app/reports/ReportPicture
// The detail of a single item (RP0500) as the print box asks for it, read
// from its pages by control name: the four layouts (light and heavy, with
// and without the picture) with their heights and fields, "No Image
// Exists" centred where the picture would be, an unreadable picture, the
// claim amounts, the status words, the date options, the notes under the
// fields, an item that is not found; a PDF of each kind and pages
// pictured.
#include "app/reports/ReportItems36.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/ReportPort.h"
#include "app/reports/PrintBox.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "schema/ItemsFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using Strings = std::vector<std::string>;
using ui::testing::Click;
using ui::testing::ModalScript;

// Where the page's body begins, and the page header's height.
constexpr int kBodyTop = 48;
constexpr int kHeader = 63;

class ReportItems36Test : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    AddReportServices();
  }

  // The lamp with notes; the saw on the claim without the repair flag,
  // with a beneficiary and a contingent one.
  Rows StartRows() override {
    Rows rows = ReportRows();
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                           {{schema::items::Notes, "Keep the shade dusted.\r\nBulb: 40 W."}});
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
                           {{schema::items::Claim, 1},
                            {schema::items::ClaimRepair, false},
                            {schema::items::Beneficiary, 1},
                            {schema::items::Beneficiary2, 2}});
    return rows;
  }

  struct TAsk {
    std::string item;
    bool heavy = true;
    bool picture = false;
    bool dayFirst = false;
    bool dash = false;
    std::string book = "Kitchen";
  };

  // The print box's detail for the item, previewed (or into `sink`).
  std::shared_ptr<const report::TPageList> Detail(const TAsk& ask, const std::string& sink = "") {
    TPrintBoxRequest r;
    r.ItemName = ask.item;
    r.BookName = ask.book;
    r.BookNo = ask.book == "Kitchen" ? 25 : 26;
    r.DayFirst = ask.dayFirst;
    r.DashDates = ask.dash;
    ModalScript script;
    script.Form<TfrmPrintBox>([&](TfrmPrintBox& f) {
      (ask.heavy ? f.rbtnHeavyDetail : f.rbtnLightDetail)->SetChecked(true);
      f.cbxPrimaryImage->SetChecked(ask.picture);
      if (sink.empty()) script.Form<report::TPreviewForm>(ui::mrOk);
      report::SetOutputSink(sink);
      Click(f.bbtnPrintDetail);
      report::SetOutputSink("");
      return ui::mrCancel;
    });
    const size_t before = report::testing::Runs().size();
    ReportPort().PrintBox(r);
    script.Verify();
    EXPECT_EQ(report::testing::Runs().size(), before + 1) << "one generation";
    return report::testing::Runs().size() > before ? report::testing::Runs().back() : nullptr;
  }

  // The detail band's height: where the notes' band begins under it.
  static int DetailHeight(const report::TPageList& pages) {
    const auto notes = pages.TextsOf("lblNotes");
    return notes.empty() ? -1 : notes[0]->Box.Top - 4 - kBodyTop - kHeader;
  }
};

TEST_F(ReportItems36Test, EachLayoutPrintsItsFieldsAndPicture) {
  struct Case {
    const char* name;
    TAsk ask;
    int height;
    const char* layout;
    size_t pictures;
    bool noImage, acquiredHow, heavyFields;
  };
  const Case cases[] = {
      {"light", {"Lamp", false, false}, 92, "Light Detail w/o Image", 0, false, false, false},
      {"light_image", {"Lamp", false, true}, 177, "Light Detail w/Image", 1, false, true, false},
      {"heavy", {"Lamp", true, false}, 192, "Heavy Detail w/o Image", 0, false, true, true},
      {"heavy_image", {"Lamp", true, true}, 243, "Heavy Detail w/Image", 1, false, true, true},
      // The toaster's picture file is missing: an empty box.
      {"unreadable", {"Toaster", false, true}, 177, "Light Detail w/Image", 0, false, true, false},
      // The saw has no picture row.
      {"no_image",
       {"Saw", true, true, false, false, "Garage"},
       243,
       "Heavy Detail w/Image",
       0,
       true,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = Detail(c.ask);
    ASSERT_TRUE(pages);
    SavePage(*pages, 1, std::string("report_items36_") + c.name);
    // 63 + 243 + 654: the largest layout fills the page exactly.
    EXPECT_EQ(pages->Count(), 1);
    EXPECT_EQ(DetailHeight(*pages), c.height);
    EXPECT_EQ(pages->TextOf("ReportType"), c.layout);
    EXPECT_EQ(pages->TextOf("QRTitle1"), "Detail For A Single Item");
    EXPECT_EQ(pages->TextOf("QRTitle2"), rtl::AnsiUpperCase(c.ask.item));
    EXPECT_EQ(pages->TextOf("QRItemName"), c.ask.item);
    EXPECT_EQ(pages->TextOf("QRBookName"), c.ask.book);
    EXPECT_EQ(Pictures(*pages), c.pictures);
    EXPECT_EQ(!Texts(*pages, "QRAcquiredHow").empty(), c.acquiredHow);
    EXPECT_EQ(!Texts(*pages, "QRPounds").empty(), c.heavyFields);
    EXPECT_EQ(!Texts(*pages, "capHeight").empty(), c.heavyFields);
    const auto noImage = pages->TextsOf("QRNoImage");
    ASSERT_EQ(noImage.size(), c.noImage ? 1u : 0u);
    if (c.noImage) {
      // Centred in the picture's box (200 x 150 at 6, 7 of the band).
      const ui::TRect& box = noImage[0]->Box;
      EXPECT_NEAR(box.Left + box.Width() / 2.0, kBodyTop + 6 + 100, 1.0);
      EXPECT_NEAR(box.Top + box.Height() / 2.0, kBodyTop + kHeader + 7 + 75, 1.0);
      EXPECT_EQ(noImage[0]->Text, "No Image Exists");
    }
  }
}

TEST_F(ReportItems36Test, TheFieldsOfTheItemInHeavyDetail) {
  auto pages = Detail({"Lamp", true, false, true, true});
  ASSERT_TRUE(pages);
  const std::pair<const char*, const char*> fields[] = {
      {"MyDate", "15-06-2024"},
      {"QRStatus", "Own"},
      {"QRDescription", "Brass desk lamp with a green shade"},
      {"QRLabel140", "100.00"},
      {"QRLabel150", "80.00"},
      {"QRLabel160", "120.00"},
      {"capLabel160", "Replace Cost:"},
      {"QRLabel530", "0.00"},
      {"QRPlaceName", "House"},
      {"QRRoomName", "Cellar"},
      {"QRAcquiredDate", "02-03-2019"},
      {"QRAcquiredFrom", "Caf\xE9"},
      {"QRAcquiredHow", "Purchased"},
      {"capAcquiredHow", "Acq_How:"},
      {"QRCategory", "Tools"},
      {"QRModelNo", "L-200"},
      {"QRCondition", "Good"},
      {"QRPolicyName", "Home Policy"},
      {"QRWarranty", "Extended"},
      {"QRPounds", "10 lbs."},
      {"QROunces", "10 oz."},
      {"QRHeight", "1 Ft.  0 in."},
      {"QRWidth", "1 Ft.  6 in."},
  };
  for (const auto& [control, text] : fields) EXPECT_EQ(pages->TextOf(control), text) << control;
  // The notes under the fields, line by line.
  EXPECT_EQ(pages->TextOf("lblNotes"), "Notes:");
  EXPECT_EQ(Texts(*pages, "QRNotes"), (Strings{"Keep the shade dusted.", "Bulb: 40 W."}));
}

TEST_F(ReportItems36Test, ClaimAmountsStatusesAndNotesOfOtherItems) {
  struct Case {
    TAsk ask;
    const char *status, *claim, *beneficiary, *contingent;
  };
  const Case cases[] = {
      // On a claim that repairs it: the repair cost.
      {{"Drill", true, false, false, false, "Garage"}, "Claim", "30.00", "", ""},
      // On a claim without the repair flag: the replacement.
      {{"Saw", true, false, false, false, "Garage"}, "Gift", "25.00", "Caf\xE9", "Bob"},
      {{"Broken", true, false}, "*** Invalid Status ***", "0.00", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask.item);
    auto pages = Detail(c.ask);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->TextOf("QRStatus"), c.status);
    EXPECT_EQ(pages->TextOf("QRLabel530"), c.claim);
    EXPECT_EQ(pages->TextOf("QRBeneficiary"), c.beneficiary);
    EXPECT_EQ(pages->TextOf("QRContingent"), c.contingent);
    // Without notes only the caption prints.
    EXPECT_EQ(pages->TextOf("lblNotes"), "Notes:");
    EXPECT_TRUE(Texts(*pages, "QRNotes").empty());
  }
}

TEST_F(ReportItems36Test, AnItemNotFoundPrintsItsNameWithoutAnotherItemsNotes) {
  // The lamp first: Items stands on it, with its notes.
  ASSERT_TRUE(Detail({"Lamp", false, false}));
  auto pages = Detail({"Ghost", false, true});
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->TextOf("QRItemName"), "Ghost");
  EXPECT_EQ(pages->TextOf("QRDescription"), "*** ERROR: ITEM NOT FOUND ***");
  EXPECT_EQ(pages->TextOf("QRLabel140"), "");
  EXPECT_TRUE(Texts(*pages, "QRNotes").empty());
  EXPECT_EQ(pages->TextOf("QRNoImage"), "No Image Exists");
}

TEST_F(ReportItems36Test, ThePdfHoldsTheItemItsPictureOrItsAbsenceAndItsNotes) {
  const std::string sink = folder_.File("pdf");
  std::filesystem::create_directories(sink);
  struct Case {
    TAsk ask;
    Strings parts;
  };
  const Case cases[] = {
      {{"Lamp", true, true},
       {"Detail For A Single Item", "LAMP", "Heavy Detail w/Image", "Lamp", "Kitchen",
        "Brass desk lamp with a green shade", "Purchased", "Notes:", "Keep the shade dusted.",
        "Bulb: 40 W."}},
      {{"Saw", false, true, false, false, "Garage"},
       {"Detail For A Single Item", "SAW", "Light Detail w/Image", "Saw", "Garage",
        "No Image Exists", "Notes:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask.item);
    Detail(c.ask, sink);
    ASSERT_FALSE(report::testing::SinkFiles().empty());
    const std::string text = reporttest::PdfText(report::testing::SinkFiles().back());
    for (const std::string& part : c.parts)
      EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
}

}  // namespace
}  // namespace app::test
