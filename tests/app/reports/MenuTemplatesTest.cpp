// Covers: app/reports/ReportBook1, app/reports/ReportBook3, app/reports/ReportList1,
//   app/reports/ReportList2, app/reports/ReportList4, app/reports/MenuTemplate,
//   app/reports/MenuUnit, app/reports/ReportPicture, app/reports/TemplateForm
// The pages of the report menu's five templates, each run as the user runs
// it (the menu opened through the report port, its choices made, View):
// the books' listing and detail with their totals, pictures and year end,
// the simple listing of each list type with the box location filter, the
// rooms one page a place, and the detail listing by type; the totals are
// checked against a query of the fixture's rows of their own. PDFs of
// every template and level, and pictures of a BOOK3 and a LIST2 page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/MenuTemplate.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateText.h"
#include "schema/AddressFields.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ListsFields.h"
#include "tests/app/reports/MenuFixture.h"

namespace app::test {
namespace {

using ui::testing::Choose;
using ui::testing::Click;
using verifier::test::Change;
using verifier::test::Entry;
using verifier::test::Make;
namespace ls = schema::lists;
namespace bk = schema::books;

// Positions in the menu's detail list. Position 0 is the simple listing, where the menu opens for
// a request without a book or entry; one that names a book or entry opens at kOne, so those tests
// choose no level.
constexpr int kListing = 1, kOne = 2;

// The fixture's boxes, one per kind of location, its second room in Shed,
// claims of every state, eight pictures of Garage.
//   Box A  House/Cellar        1 item   50.00
//   Box B  Shed/Loft/North     3 items  30.25
//   Box C  no place            2 items  10.00
//   Box D  House, no room      4 items   7.50
class MenuTemplatesTest : public MenuTest {
 protected:
  // Builds on MenuRows, whose rows hold Box A, House, Shed, Cellar, Loft and the rest. Much of
  // what the tests below expect is worked out by hand from these figures, so a changed count or
  // amount here must be followed through their case tables.
  Rows StartRows() override {
    Rows rows = MenuRows();
    // Room numbers count within their place: room 1 is Loft in Shed but Cellar in House. BoxRoom
    // therefore means something only together with BoxPlace.
    rows.push_back(Entry(0, "X", 0, 2, "Box B",
                         {{schema::lists::BoxPlace, 2},
                          {schema::lists::BoxRoom, 1},
                          {schema::lists::BoxZone, 1},
                          {schema::lists::ItemCount, 3},
                          {schema::lists::CurrentValue, 30.25}}));
    // No place field is set, and the filter tests count on an unset place reading as 0, which is
    // how the listing knows an unassigned box.
    rows.push_back(Entry(0, "X", 0, 3, "Box C",
                         {{schema::lists::ItemCount, 2}, {schema::lists::CurrentValue, 10}}));
    // A place without a room: the unset BoxRoom reads as 0, so this is the one box that the choice
    // of House with an unassigned room finds.
    rows.push_back(Entry(0, "X", 0, 4, "Box D",
                         {{schema::lists::BoxPlace, 1},
                          {schema::lists::ItemCount, 4},
                          {schema::lists::CurrentValue, 7.5}}));
    // Entry 2 of Shed, yet listed before Loft because the rooms print by name. It is full and at
    // 40 percent at once, to show that a full room prints 100 as its usage.
    rows.push_back(Entry(0, "R", 2, 2, "Attic",
                         {{schema::lists::RoomPlace, 2},
                          {schema::lists::ItemCount, 5},
                          {schema::lists::CurrentValue, 20},
                          {schema::lists::Full, true},
                          {schema::lists::UsagePercent, 40}}));
    // Fire closed with its refund, a paid claim, Flood open without dates.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 2}},
           {{schema::lists::RefundAmount, 12.5},
            {schema::lists::ClaimClosedAt, rtl::EncodeDate(2024, 5, 2)}});
    // Status 3 is a paid claim. Its refund of 55 differs from the 12.50 of the closed Fire, so a
    // total that mixed paid with closed claims would show.
    rows.push_back(Entry(0, "L", 0, 3, "Theft",
                         {{schema::lists::Status, "3"},
                          {schema::lists::ClaimAmount, 60},
                          {schema::lists::RefundAmount, 55},
                          {schema::lists::ItemCount, 0}}));
    // Set against the policy's replacement cost of 210.00, this gives the difference of 40.00 that
    // the detail listing must print.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::Coverage, 250}});
    // The books' volume and weight carry over in the grand totals.
    Change(rows, "Books", {{schema::books::Book, 26}},
           {{schema::books::CubicInches, 864},
            {schema::books::Ounces, 10},
            {schema::books::YearEndMonth, 13},
            {schema::books::PictureLayout, 0}});
    // One chain of pictures numbered 0 to 7: each row's Next names the following picture and the
    // last has 0, which ends the chain. The rows share one image file, so the tests tell pictures
    // apart by their count, not by their content.
    for (int i = 0; i < 8; ++i)
      rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                     {schema::images::Marker, 0},
                                     {schema::images::SubjectKind, "B"},
                                     {schema::images::SubjectParent, 0},
                                     {schema::images::SubjectNumber, 26},
                                     {schema::images::SubjectItem, ""},
                                     {schema::images::Picture, i},
                                     {schema::images::InPictureFolder, true},
                                     {schema::images::FolderFileName, "lamp.jpg"},
                                     {schema::images::Next, i < 7 ? i + 1 : 0}}));
    // The house's and Bob's addresses and contacts.
    for (const auto& [letter, entry, name] :
         {std::tuple{"P", 1, "HOUSE"}, std::tuple{"E", 2, "BOB"}})
      rows.push_back(Make("Address", {{schema::address::Bookset, 0},
                                      {schema::address::ListType, letter},
                                      {schema::address::Entry, entry},
                                      {schema::address::UpperName, name},
                                      {schema::address::Address1, "12 Long Meadow Road"},
                                      {schema::address::City, "Springfield"},
                                      {schema::address::State, "Ohio"},
                                      {schema::address::Zip, "45501"},
                                      {schema::address::Phone, "555-0100"},
                                      {schema::address::Fax, "555-0199"},
                                      {schema::address::Contact, "Ann Lee"}}));
    // Kitchen's two pictures, its chain ending at the second.
    for (int i = 0; i < 2; ++i)
      rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                     {schema::images::Marker, 0},
                                     {schema::images::SubjectKind, "B"},
                                     {schema::images::SubjectParent, 0},
                                     {schema::images::SubjectNumber, 25},
                                     {schema::images::SubjectItem, ""},
                                     {schema::images::Picture, i},
                                     {schema::images::InPictureFolder, true},
                                     {schema::images::FolderFileName, "lamp.jpg"},
                                     {schema::images::Next, i == 0 ? 1 : 0}}));
    return rows;
  }

  // The pictures a page printed.
  static size_t PicturesOn(const report::TPage& page) {
    // Counts image items by the start of the control's name, so an image printed by some other
    // control is left out, and a picture that was not drawn lowers the count.
    size_t n = 0;
    for (const report::TDisplayItem& item : page.Items)
      if (item.Kind == report::ikImage && item.Control.rfind("QRImage", 0) == 0) ++n;
    return n;
  }

  // The value printed in the detail band beside a caption (the captions
  // QRLabel10.. and their values QRLabel30..), on every page, joined.
  static std::string Beside(const report::TPageList& pages, const std::string& caption) {
    // The first caption that matches decides which value control is read. This relies on a type's
    // caption keeping the same control on each page, since the values are then gathered from the
    // whole report by that one name.
    for (const report::TPage& page : pages.Pages)
      for (const report::TDisplayItem& item : page.Items)
        if (item.Kind == report::ikText && item.Text == caption &&
            item.Control.rfind("QRLabel", 0) == 0) {
          // Seven is the length of "QRLabel"; what follows is the control's number.
          const int n = std::stoi(item.Control.substr(7));
          // The range keeps out the headings below 10 and the values from 30 on, whose text might
          // happen to equal a caption. A caption on QRLabel12, for example, has its value on
          // QRLabel32. The values come back one per entry, in the order printed, with "|" between
          // them.
          if (n >= 10 && n < 30) return All(pages, "QRLabel" + std::to_string(n + 20));
        }
    // A caption that was not found gives a text no expected value equals, so the failed comparison
    // names the missing caption.
    return "(no " + caption + ")";
  }
  // The grand total printed beside a caption (Total1.. and TotalValue1..).
  static std::string Total(const report::TPageList& pages, const std::string& caption) {
    // All joins the texts of every page, so a caption matches only if it was printed once in the
    // whole report. Grand totals printed a second time would be reported here as not found.
    for (int n = 1; n <= 8; ++n)
      if (All(pages, "Total" + std::to_string(n)) == caption)
        return All(pages, "TotalValue" + std::to_string(n));
    return "(no " + caption + ")";
  }

  // The money text of a sum of a Lists field over the bookset-level rows
  // of a type that `keep` keeps, read straight from the table.
  std::string ListSum(TListType letter, const schema::MoneyField& field,
                      const std::function<bool(zdb::TZDBTable&)>& keep) {
    // This is the data module's own table, not a copy, so the loop moves its cursor. The box test
    // calls this after the menu has closed, not while a report is running.
    zdb::TZDBTable& t = *dm().Lists20;
    TDataMod::OpenOnFirstUse(t, "idxPrimaryKey");
    rtl::Currency sum;
    // Entry 0 is the bookset's own unassigned row and is left out, as are rows of other books. The
    // type is compared as text, since that is how the table stores it.
    for (t.First(); !t.Eof(); t.Next())
      if (rowfields::Int(t, ls::Book) == 0 && rowfields::Text(t, ls::ListType) == ToText(letter) &&
          rowfields::Int(t, ls::Entry) > 0 && keep(t))
        sum = sum + rowfields::Money(t, field);
    // Formatted without a currency sign, as the simple listing prints its sum; a caller comparing
    // with the detail listing's total puts the "$" in front itself.
    return rtl::FormatCurr("#,##0.00", sum);
  }

  // The run of `request` previewed into PDF files; the text of the last.
  std::string Pdf(const TReportMenuRequest& request,
                  const std::function<void(TfrmReportMenu&)>& choose) {
    // The sink is a folder that must exist before the run writes into it.
    const std::string sink = folder_.File("pdf");
    std::filesystem::create_directories(sink);
    report::SetOutputSink(sink);
    // The sink takes the pages without a preview window.
    Open(request, [&](TfrmReportMenu& f) {
      choose(f);
      // A plain click instead of View: View scripts a preview window and expects one more recorded
      // run, and with a sink set no such window opens.
      Click(f.bbtnView);
    });
    // The sink is a setting shared by every report run, not part of this request, so it is changed
    // back as soon as the menu has closed.
    report::SetOutputSink("");
    // Without a file there is no last element to take. The empty text makes each of the caller's
    // searches fail with a message instead.
    if (report::testing::SinkFiles().empty()) return "";
    return reporttest::PdfText(report::testing::SinkFiles().back());
  }
};

TEST_F(MenuTemplatesTest, TheBookListingAndDetailTotalTheBooksAboveTheReservedNumbers) {
  // An independent sum over the stored books, the reserved ones left out.
  zdb::TZDBTable& books = *dm().Books;
  // Only the order of reading depends on the index; the sums do not. The table is shared with the
  // report, and this loop is finished before the first run starts.
  books.SetIndexName("idxPrimaryKey");
  int items = 0;
  rtl::Currency value;
  int count = 0;
  for (books.First(); !books.Eof(); books.Next())
    if (rowfields::Int(books, bk::Book) > 24) {
      ++count;
      items += rowfields::Int(books, bk::ItemCount);
      value = value + rowfields::Money(books, bk::CurrentValue);
    }
  // Garage and Kitchen. The check keeps the comparisons below from passing on empty sums if the
  // fixture lost its books.
  ASSERT_EQ(count, 2);

  // No choice is made, so the menu's starting level, the simple listing, is what runs.
  const auto simple = Pages(Books());
  ASSERT_TRUE(simple);
  EXPECT_EQ(All(*simple, "BK0020"), "Garage|Kitchen");
  EXPECT_EQ(All(*simple, "DetailCount"), "2");
  EXPECT_EQ(All(*simple, "SumItems"), std::to_string(items));
  // The two listings use different money patterns. Optional digits that are not needed print
  // nothing, so both give the same text for the same value.
  EXPECT_EQ(All(*simple, "SumValue"), rtl::FormatCurr("$###,###,###,##0.00", value));
  EXPECT_EQ(All(*simple, "QRLabel1"), "Simple Listing");

  const auto detail = Pages(Books(), [](TfrmReportMenu& f) { Choose(f.cbxDetail, kListing); });
  ASSERT_TRUE(detail);
  EXPECT_EQ(All(*detail, "BK0020"), "Garage|Kitchen");
  // The blank at the end belongs to the printed title when several books are listed; the title for
  // one book is "Item Book" without it.
  EXPECT_EQ(All(*detail, "QRLabel2"), "Item Books ");
  EXPECT_EQ(All(*detail, "SumBooks"), "2");
  EXPECT_EQ(All(*detail, "SumValue"), rtl::FormatCurr("$#,##0.00", value));
  // 864 + 864 cubic inches make one more foot; 6 + 10 ounces one pound.
  EXPECT_EQ(All(*detail, "QRLabel4"), "2");
  // 1728 cubic inches are exactly one cubic foot, so no inches remain. Without the carry the
  // totals would read 1 foot and 1728 inches, and likewise 13 pounds and 16 ounces instead of 14
  // and 0.
  EXPECT_EQ(All(*detail, "QRLabel6"), "0");
  EXPECT_EQ(All(*detail, "QRLabel10"), "14");
  EXPECT_EQ(All(*detail, "QRLabel12"), "0");
  // No pictures asked for: none looked up, no page forced.
  EXPECT_EQ(Pictures(*detail), 0u);
  // With pictures requested the same two books take three pages, as the next test shows.
  EXPECT_EQ(detail->Count(), 1);
}

TEST_F(MenuTemplatesTest, OneBookPrintsItsEightPicturesAndItsYearEndWithoutGrandTotals) {
  // A book number above 0 makes this a request for a single book, and the menu then opens at the
  // detail for one.
  const auto pages = Pages(Books("Garage", 26), [](TfrmReportMenu& f) {
    f.ckbPrintImages->SetChecked(true);
    // The list counts from one picture at position 0, so position 7 asks for eight.
    Choose(f.cbxNumberOfImages, 7);
  });
  ASSERT_TRUE(pages);
  EXPECT_EQ(All(*pages, "BK0020"), "Garage");
  EXPECT_EQ(All(*pages, "QRLabel2"), "Item Book");
  EXPECT_EQ(All(*pages, "QRLabel1"), "Detail For One");
  // A control that printed nothing gives an empty text, which is how the tests check that a band
  // is absent.
  EXPECT_EQ(All(*pages, "lblGrandTotals"), "");
  EXPECT_EQ(All(*pages, "SumBooks"), "");
  // BK0080 13 counts as December.
  EXPECT_EQ(All(*pages, "YearEnd"), "December 31, 2024");
  // Counted over every page, so the check holds however the layout spreads the eight pictures.
  size_t pictures = 0;
  for (const report::TPage& page : pages->Pages)
    for (const report::TDisplayItem& item : page.Items)
      if (item.Kind == report::ikImage && item.Control.rfind("QRImage", 0) == 0) ++pictures;
  EXPECT_EQ(pictures, 8u);
  SavePage(*pages, 1, "report_book3_one_book");
  // Three chosen: the three-picture layout, three pictures.
  const auto three = Pages(Books("Garage", 26), [](TfrmReportMenu& f) {
    f.ckbPrintImages->SetChecked(true);
    // Position 2 asks for three pictures, although the book has eight.
    Choose(f.cbxNumberOfImages, 2);
  });
  ASSERT_TRUE(three);
  size_t shown = 0;
  // Only the first page is looked at: the three pictures must stand together with the book, not on
  // a page after it.
  for (const report::TDisplayItem& item : three->Pages[0].Items)
    if (item.Kind == report::ikImage && item.Control.rfind("QRImage", 0) == 0) ++shown;
  EXPECT_EQ(shown, 3u);
  // All books, eight asked for: Garage's eight on its page, Kitchen after it
  // on a new one with only its two, the grand totals on a page of their own.
  const auto all = Pages(Books(), [](TfrmReportMenu& f) {
    // Without a single book the menu opens at the simple listing, so the detail has to be chosen
    // before the picture choices can show in the report.
    Choose(f.cbxDetail, kListing);
    f.ckbPrintImages->SetChecked(true);
    Choose(f.cbxNumberOfImages, 7);
  });
  ASSERT_TRUE(all);
  // An assertion, not an expectation, because the checks below index the pages directly.
  ASSERT_EQ(all->Count(), 3);
  EXPECT_EQ(PicturesOn(all->Pages[0]), 8u);
  // Texts counts pages from 1 while the Pages vector counts from 0, so page 2 here and Pages[1]
  // below are the same page.
  EXPECT_EQ(Texts(*all, "BK0020", 2), Strings{"Kitchen"});
  EXPECT_EQ(PicturesOn(all->Pages[1]), 2u);
  EXPECT_EQ(Texts(*all, "lblGrandTotals", 3), Strings{"GRAND TOTALS"});
}

// YearEndText is called directly with a date of its own, so these cases need neither a menu nor
// today's date.
TEST_F(MenuTemplatesTest, TheYearEndIsTheLastDayOfItsMonthNotYetPast) {
  struct Case {
    int month;
    rtl::TDateTime today;
    bool dayFirst;
    const char* text;
  };
  // The last day itself still belongs to the running year: on February 29, 2024 the answer is that
  // day, and on March 1 it moves on to 2025, where the month has only 28 days. Months 0 and 13
  // stand for values outside 1 to 12 and are taken as December. The flag changes the order of day
  // and month, not the date.
  const Case cases[] = {
      {2, rtl::EncodeDate(2024, 3, 1), false, "February 28, 2025"},
      {2, rtl::EncodeDate(2024, 2, 29), false, "February 29, 2024"},
      {2, rtl::EncodeDate(2023, 2, 1), false, "February 28, 2023"},
      {12, rtl::EncodeDate(2024, 12, 31), true, "31 December 2024"},
      {6, rtl::EncodeDate(2024, 7, 1), true, "30 June 2025"},
      {0, rtl::EncodeDate(2024, 7, 1), false, "December 31, 2024"},
      {13, rtl::EncodeDate(2024, 7, 1), false, "December 31, 2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(YearEndText(c.month, c.today, c.dayFirst), c.text) << c.month;
}

TEST_F(MenuTemplatesTest, AClaimsStatusPrintsItsWord) {
  // Both 4 and 5 print as closed. A character outside 1 to 5, the blank included, prints the error
  // word instead of leaving the column empty.
  const std::pair<char, const char*> cases[] = {{'1', "Open"},   {'2', "Filed"},  {'3', "Paid"},
                                                {'4', "Closed"}, {'5', "Closed"}, {'0', "*Error"},
                                                {'6', "*Error"}, {' ', "*Error"}};
  for (const auto& [status, word] : cases) EXPECT_EQ(ClaimStatusWord(status), word) << status;
}

TEST_F(MenuTemplatesTest, TheBoxListingPrintsCountsAndSumsOnlyTheBoxesOfItsLocation) {
  struct Case {
    const char* name;
    int place, room, zone;  // the menu's box lists
    const char* line;
    const char* boxes;
    std::function<bool(zdb::TZDBTable&)> keep;
  };
  // Builds a filter on stored numbers, not on list positions: -1 accepts any value, while 0
  // accepts only rows where the number is unassigned. The inner lambda copies its three numbers
  // because it is kept in the case table after this call has returned.
  auto at = [](int place, int room, int zone) {
    return [=](zdb::TZDBTable& t) {
      return (place < 0 || rowfields::Int(t, ls::BoxPlace) == place) &&
             (room < 0 || rowfields::Int(t, ls::BoxRoom) == room) &&
             (zone < 0 || rowfields::Int(t, ls::BoxZone) == zone);
    };
  };
  // The menu's positions are not entry numbers: 0 is all, 1 is unassigned, and the names follow
  // from 2 in alphabetical order. In Shed, Attic stands at 2 and Loft at 3, though Loft is room 1,
  // so positions 3, 3, 2 select place 2, room 1, zone 1. Choosing no place also makes room and
  // zone unassigned in the title.
  const Case cases[] = {
      {"all places", 0, 0, 0, "ALL PLACES > ALL ROOMS > ALL ZONES", "Box A|Box B|Box C|Box D",
       at(-1, -1, -1)},
      {"unassigned", 1, 0, 0, "Place: UNASSIGNED > Room: UNASSIGNED > Zone: UNASSIGNED", "Box C",
       at(0, -1, -1)},
      {"a place", 2, 0, 0, "Place: HOUSE > ALL ROOMS > ALL ZONES", "Box A|Box D", at(1, -1, -1)},
      {"a place without a room", 2, 1, 0, "Place: HOUSE > Room: UNASSIGNED > Zone: UNASSIGNED",
       "Box D", at(1, 0, -1)},
      {"a room", 2, 2, 0, "Place: HOUSE > Room: CELLAR > Zone: ALL ZONES", "Box A", at(1, 1, -1)},
      {"a room without a zone", 3, 3, 1, "Place: SHED > Room: LOFT > Zone: UNASSIGNED", "",
       at(2, 1, 0)},
      {"a zone", 3, 3, 2, "Place: SHED > Room: LOFT > Zone: NORTH", "Box B", at(2, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pages = Pages(List(TListType::Box), [&](TfrmReportMenu& f) {
      // The order matters: the room list holds the rooms of the chosen place, so position 3 means
      // Loft only once Shed is chosen, and the zone comes last for the same reason. A position of
      // 0 is not chosen but left as the menu set it.
      Choose(f.cbxPlacesBX, c.place);
      if (c.room) Choose(f.cbxRooms, c.room);
      if (c.zone) Choose(f.cbxZones, c.zone);
    });
    ASSERT_TRUE(pages);
    EXPECT_EQ(All(*pages, "QRTitle2"), c.line);
    EXPECT_EQ(All(*pages, "QRLabel10"), c.boxes);
    // Summed from the stored rows through the case's own filter, not through the report's. For
    // House this adds Box A's 50.00 and Box D's 7.50 to 57.50.
    const std::string expected = ListSum(TListType::Box, ls::CurrentValue, c.keep);
    EXPECT_EQ(All(*pages, "SumValue"), expected);
    int count = 0;
    // An empty name is not counted, so a location without boxes expects a count of 0 even if the
    // listing prints a blank line for it.
    for (const std::string& box : Texts(*pages, "QRLabel10")) count += box.empty() ? 0 : 1;
    EXPECT_EQ(All(*pages, "DetailCount"), std::to_string(count));
    // The detail listing filters the same way.
    const auto detail = Pages(List(TListType::Box), [&](TfrmReportMenu& f) {
      Choose(f.cbxDetail, kListing);
      Choose(f.cbxPlacesBX, c.place);
      if (c.room) Choose(f.cbxRooms, c.room);
      if (c.zone) Choose(f.cbxZones, c.zone);
    });
    ASSERT_TRUE(detail);
    // The detail listing prints its names in capitals, the simple listing as they are stored.
    std::string upper = rtl::AnsiUpperCase(c.boxes);
    EXPECT_EQ(All(*detail, "ListName"), upper);
    EXPECT_EQ(All(*detail, "EntryCount"), std::to_string(count));
    EXPECT_EQ(Total(*detail, "Total Value:"), "$" + expected);
  }
}

TEST_F(MenuTemplatesTest, EachTypesSimpleListingHasItsColumns) {
  struct Case {
    TListType letter;
    const char* names;
    const char* description;
    const char* status;
    const char* value;
    bool sums;
  };
  // Names and statuses are in the order printed, by name, so Closed, Open and Paid belong to Fire,
  // Flood and Theft. \xE9 is a single byte, not UTF-8, and must reach the page unchanged. The
  // bookset's unassigned place is stored as a place too, but must not be listed beside House and
  // Shed.
  const Case cases[] = {
      {TListType::Claim, "Fire|Flood|Theft", "Description", "Closed|Open|Paid", "Value Claimed",
       true},
      {TListType::Entity, "Bob|Caf\xE9", "Name", "", "", false},
      {TListType::Zone, "North", "Description", "", "", false},
      {TListType::Condition, "Good", "Description", "", "", false},
      {TListType::Category, "Tools", "Description", "", "Value of Items", true},
      {TListType::Place, "House|Shed", "Description", "", "Value of Items", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.letter));
    const auto pages = Pages(List(c.letter));
    ASSERT_TRUE(pages);
    EXPECT_EQ(All(*pages, "QRLabel10"), c.names);
    EXPECT_EQ(All(*pages, "lblDescription"), c.description);
    EXPECT_EQ(All(*pages, "Status"), c.status);
    EXPECT_EQ(All(*pages, "lblValue"), c.value);
    // Only the types with a value column have something to add up; for the others the grand total
    // band must be absent.
    EXPECT_EQ(!All(*pages, "lblGrandTotals").empty(), c.sums);
    // The plural is taken from the menu's own table, so the title is checked to match the menu,
    // not to have a particular spelling.
    EXPECT_EQ(All(*pages, "lblType"),
              std::string("List of ") + kMenuListTypes[MenuListTypeIndex(c.letter)].Plural + ":");
    EXPECT_EQ(!All(*pages, "lblPlaceMsg").empty(), c.letter == TListType::Place);
  }
}

TEST_F(MenuTemplatesTest, TheRoomsPrintOnePageAPlaceEachWithItsCountAndTotal) {
  // Rooms have a simple listing of their own, grouped by place, and it runs here without any
  // choice made.
  const auto pages = Pages(List(TListType::Room));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 2);
  struct Page {
    const char* place;
    const char* rooms;
    const char* count;
    const char* items;
  };
  // Attic comes before Loft by name. Shed's 5 items are Attic's alone, and each page's count and
  // total must start afresh: a total carried over from House would print 7.
  const Page expected[] = {{"House", "Cellar", "1", "2"}, {"Shed", "Attic|Loft", "2", "5"}};
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    const Page& e = expected[p - 1];
    std::string rooms;
    // Joined by hand because All would gather the rooms of both pages into one text.
    for (const std::string& t : Texts(*pages, "SR0050", p)) rooms += (rooms.empty() ? "" : "|") + t;
    // Comparing with a list of one also proves that the name is printed once on the page, not once
    // a room.
    EXPECT_EQ(Texts(*pages, "PlaceName", p), Strings{e.place});
    EXPECT_EQ(rooms, e.rooms);
    EXPECT_EQ(Texts(*pages, "RoomCount", p), Strings{e.count});
    EXPECT_EQ(Texts(*pages, "QRLabel4", p), Strings{e.items});
  }
}

TEST_F(MenuTemplatesTest, TheDetailListingOfEachTypePrintsItsOwnFigures) {
  // A text in beside holds one value per entry in listing order, joined by "|"; a text in totals
  // is a single figure from the grand totals.
  struct Case {
    TListType letter;
    std::vector<std::pair<std::string, std::string>> beside;
    std::vector<std::pair<std::string, std::string>> totals;
  };
  // An unset date prints no text at all, so Date Closed has one value for three claims, without
  // separators for the others. The refunds are split by status: 55.00 paid, 12.50 closed. The
  // usage of 100 is Attic's, stored as 40 but full. Shed shows 0 rooms despite Attic and Loft, so
  // that figure is not a count of the room rows.
  const Case cases[] = {
      {TListType::Entity, {{"FULL NAME:", ""}}, {}},
      {TListType::Policy,
       {{"Coverage Amount:", "250.00"}, {"Replacement Cost:", "210.00"}, {"Difference:", "40.00"}},
       {{"Total Coverage Amount:", "$250.00"}}},
      {TListType::Claim,
       {{"Amt Received:", "12.50|0.00|55.00"},
        {"Date Closed:", "05/02/2024"},
        {"Event Date:", ""},
        {"Claim Filed:", ""}},
       {{"Claims Open:", "1"},
        {"Claims Paid:", "1"},
        {"Claims Closed:", "1"},
        {"Amount Received On Paid Claims:", "55.00"},
        {"Amount Received On Closed Claims:", "12.50"}}},
      {TListType::Room, {{"Usage %:", "0|100|0"}, {"Room is Full:", "NO|YES|NO"}}, {}},
      {TListType::Place,
       {{"Total Rooms:", "1|0"}, {"Total Paid:", "120.00|0.00"}},
       {{"Total Rooms:", "1"}, {"Total Boxes:", "1"}, {"Total Amount Paid:", "120.00"}}},
      {TListType::Category,
       {{"Total Ounces:", "6"}},
       {{"Total Amount Paid:", "$120.00"}, {"Total Pounds:", "11"}, {"Total Ounces:", "6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.letter));
    const auto pages =
        Pages(List(c.letter), [](TfrmReportMenu& f) { Choose(f.cbxDetail, kListing); });
    ASSERT_TRUE(pages);
    for (const auto& [caption, value] : c.beside)
      EXPECT_EQ(Beside(*pages, caption), value) << caption;
    for (const auto& [caption, value] : c.totals)
      EXPECT_EQ(Total(*pages, caption), value) << caption;
  }
  // Entities print their roles.
  const auto entities =
      Pages(List(TListType::Entity), [](TfrmReportMenu& f) { Choose(f.cbxDetail, kListing); });
  ASSERT_TRUE(entities);
  // One text per entity, Bob's first: the roles are separated by commas and closed with a full
  // stop, and only those the entity has are named.
  EXPECT_EQ(All(*entities, "QRLabel35"),
            "TYPE:  Beneficiary, Owner.|TYPE:  Beneficiary, Merchant, Owner.");
}

// Where the detail listing's values stand on the page: every value after
// its caption, and ended before the caption of the next column on its row
// (so that no value reads as another caption's), in the details of every
// type and in the grand totals. A caption without a value (the places'
// note under their totals) does not push its column's values right.
TEST_F(MenuTemplatesTest, EachDetailValueStandsBesideItsCaptionWithinItsColumn) {
  using report::TDisplayItem;
  // The number of a control "<prefix>N", or -1.
  auto numberOf = [](const TDisplayItem& item, const std::string& prefix) {
    // What follows the prefix must be digits only. "TotalValue3" also begins with "Total", but its
    // rest "Value3" gives -1, so a value is not taken for a caption. The check also keeps
    // std::stoi from throwing on a name without a number.
    if (item.Control.rfind(prefix, 0) != 0) return -1;
    const std::string digits = item.Control.substr(prefix.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
  };
  // Describes how value controls are numbered from their captions, so one loop serves both the
  // entry details and the grand totals.
  struct TPair {
    const char* CaptionPrefix;
    const char* ValuePrefix;
    int First, Last, ValueOffset;  // captions First..Last, value n + offset
  };
  // In the details both sides are called QRLabel and only the number tells them apart: captions 10
  // to 29, values 30 to 49. In the totals the prefixes differ and the numbers agree, so the offset
  // is 0.
  const TPair pairs[] = {{"QRLabel", "QRLabel", 10, 29, 20}, {"Total", "TotalValue", 1, 8, 0}};
  const TListType letters[] = {TListType::Box,    TListType::Category, TListType::Claim,
                               TListType::Entity, TListType::Place,    TListType::Policy,
                               TListType::Room,   TListType::Warranty};
  for (TListType letter : letters) {
    SCOPED_TRACE(ToText(letter));
    const auto pages =
        Pages(List(letter), [](TfrmReportMenu& f) { Choose(f.cbxDetail, kListing); });
    ASSERT_TRUE(pages);
    if (letter == TListType::Place) SavePage(*pages, 1, "report_list2_places_detail");
    // Counts the pairs actually compared. If the controls were renamed or moved off a common row,
    // no pair would be found and the loops would pass without having checked anything.
    int checked = 0;
    for (const report::TPage& page : pages->Pages)
      for (const TPair& pair : pairs)
        for (const TDisplayItem& caption : page.Items) {
          const int n = numberOf(caption, pair.CaptionPrefix);
          if (caption.Kind != report::ikText || n < pair.First || n > pair.Last ||
              caption.Text.empty())
            continue;
          // The captions to its right on its row, the nearest first.
          int next = INT32_MAX;
          // Looks for the nearest filled caption to the right on the same row, where the next
          // column begins. If there is none, next stays at INT32_MAX and the value's right edge is
          // unlimited.
          for (const TDisplayItem& other : page.Items) {
            const int m = numberOf(other, pair.CaptionPrefix);
            if (other.Kind == report::ikText && m >= pair.First && m <= pair.Last &&
                other.Box.Top == caption.Box.Top && other.Box.Left > caption.Box.Left &&
                !other.Text.empty())
              next = std::min(next, other.Box.Left);
          }
          // A page can hold several entries that print through the same controls, so the number
          // alone is not enough; the equal top edge pairs a caption with the value of its own
          // entry.
          for (const TDisplayItem& value : page.Items) {
            if (value.Kind != report::ikText || value.Box.Top != caption.Box.Top ||
                numberOf(value, pair.ValuePrefix) != n + pair.ValueOffset || value.Text.empty())
              continue;
            SCOPED_TRACE(std::string(caption.Text) + " " + std::string(value.Text));
            // The three limits work together: the value starts no earlier than its caption ends,
            // at most 160 units after it, and ends no later than the next caption begins.
            EXPECT_GE(value.Box.Left, caption.Box.Right);
            EXPECT_LE(value.Box.Left - caption.Box.Right, 160) << "far from its caption";
            EXPECT_LE(value.Box.Right, next) << "into the next column";
            ++checked;
          }
        }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(MenuTemplatesTest, OneEntryPrintsNoGrandTotals) {
  struct Case {
    TListType letter;
    const char* entry;
    const char* name;
  };
  // Each request names its entry, so the menu opens at the detail for one without a choice being
  // made.
  const Case cases[] = {
      {TListType::Category, "Tools", "TOOLS"},
      {TListType::Claim, "Fire", "FIRE"},
      {TListType::Box, "Box B", "BOX B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto pages = Pages(List(c.letter, c.entry));
    ASSERT_TRUE(pages);
    EXPECT_EQ(All(*pages, "ListName"), c.name);
    EXPECT_EQ(All(*pages, "ReportType"), "Detail For One");
    EXPECT_EQ(All(*pages, "lblGrandTotals"), "");
    // The count belongs to the grand totals, so it must be missing along with their heading.
    EXPECT_EQ(All(*pages, "EntryCount"), "");
  }
  // A room of a place: its own place in the title.
  TReportMenuRequest rooms = List(TListType::Room, "Loft");
  // For rooms the request's book fields carry the place: its name for the title and its number to
  // find the room, since room numbers and names belong to a place.
  rooms.BookName = "Shed";
  rooms.BookNo = 2;
  const auto room = Pages(rooms);
  ASSERT_TRUE(room);
  EXPECT_EQ(All(*room, "ListName"), "LOFT");
  EXPECT_EQ(All(*room, "QRLabel1"), "Room For Shed");
}

TEST_F(MenuTemplatesTest, AnEntryWithPicturesHasPagesOfItsOwn) {
  // Box A's picture: Box A alone on its page, Box B after it on a new one;
  // the grand totals follow Box D, which has none.
  zdb::TZDBTable& images = *dm().Images;
  // The rows are added to the live table before the menu opens, not in StartRows, so the other
  // tests keep boxes without pictures and their page counts.
  TDataMod::OpenOnFirstUse(images, "idxPrimaryKey");
  images.Insert();
  // Kind X with number 1 is Box A, and a box has parent 0. Picture 0 with Next 0 is a chain of a
  // single picture.
  for (const auto& [field, value] : std::vector<std::pair<schema::FieldSpec, rtl::Variant>>{
           {schema::images::Bookset, 0},
           {schema::images::Marker, 0},
           {schema::images::SubjectKind, "X"},
           {schema::images::SubjectParent, 0},
           {schema::images::SubjectNumber, 1},
           {schema::images::SubjectItem, ""},
           {schema::images::Picture, 0},
           {schema::images::InPictureFolder, true},
           {schema::images::FolderFileName, "lamp.jpg"},
           {schema::images::Next, 0}})
    images.FieldByName(field.Name)->SetAsVariant(value);
  // The row counts as stored only once posted; the report run afterwards must find it.
  images.Post();
  const auto pages = Pages(List(TListType::Box), [](TfrmReportMenu& f) {
    Choose(f.cbxDetail, kListing);
    f.ckbPrintImages->SetChecked(true);
  });
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(Texts(*pages, "ListName", 1), Strings{"BOX A"});
  // The outer parentheses are needed: the preprocessor would otherwise take the commas inside the
  // braces as further macro arguments.
  EXPECT_EQ(Texts(*pages, "ListName", 2), (Strings{"BOX B", "BOX C", "BOX D"}));
  EXPECT_EQ(Texts(*pages, "lblGrandTotals", 2), Strings{"GRAND TOTALS"});
  SavePage(*pages, 1, "report_list2_box_picture");

  // A room's picture is found under its place: Loft on a page of its own
  // after Shed's Attic, which started a page as the first room of Shed.
  images.Insert();
  // Number 1 under parent 2 is Loft. Cellar is also room 1, but of House, so the parent alone
  // keeps this picture from being found for Cellar too.
  for (const auto& [field, value] : std::vector<std::pair<schema::FieldSpec, rtl::Variant>>{
           {schema::images::Bookset, 0},
           {schema::images::Marker, 0},
           {schema::images::SubjectKind, "R"},
           {schema::images::SubjectParent, 2},
           {schema::images::SubjectNumber, 1},
           {schema::images::SubjectItem, ""},
           {schema::images::Picture, 0},
           {schema::images::InPictureFolder, true},
           {schema::images::FolderFileName, "lamp.jpg"},
           {schema::images::Next, 0}})
    images.FieldByName(field.Name)->SetAsVariant(value);
  images.Post();
  const auto rooms = Pages(List(TListType::Room), [](TfrmReportMenu& f) {
    Choose(f.cbxDetail, kListing);
    f.ckbPrintImages->SetChecked(true);
  });
  ASSERT_TRUE(rooms);
  // Cellar is on page 1, Attic on page 2 as a new place begins, and Loft on page 3 because of its
  // picture.
  ASSERT_EQ(rooms->Count(), 3);
  EXPECT_EQ(Texts(*rooms, "ListName", 1), Strings{"CELLAR"});
  EXPECT_EQ(Texts(*rooms, "ListName", 2), Strings{"ATTIC"});
  EXPECT_EQ(Texts(*rooms, "ListName", 3), Strings{"LOFT"});
  EXPECT_EQ(PicturesOn(rooms->Pages[2]), 1u);
  // The listing's title names the place of the rooms on that page and uses the plural, unlike the
  // "Room For Shed" printed for one room.
  EXPECT_EQ(Texts(*rooms, "QRLabel1", 3), Strings{"Rooms For Shed"});
}

TEST_F(MenuTemplatesTest, APictureNamedOutOfThePictureFolderStaysEmptyAndTheRestPrint) {
  // Box D's first picture names a file beside the data folder (it exists);
  // its second is in the folder.
  ASSERT_TRUE(std::filesystem::exists(folder_.File("vase.jpg")));
  zdb::TZDBTable& images = *dm().Images;
  TDataMod::OpenOnFirstUse(images, "idxPrimaryKey");
  // A chain of two: picture 0 leads on to picture 1, which ends it. The refused picture comes
  // first, so the test also shows that the chain is followed past it.
  for (int i = 0; i < 2; ++i) {
    images.Insert();
    for (const auto& [field, value] : std::vector<std::pair<schema::FieldSpec, rtl::Variant>>{
             {schema::images::Bookset, 0},
             {schema::images::Marker, 0},
             {schema::images::SubjectKind, "X"},
             {schema::images::SubjectParent, 0},
             {schema::images::SubjectNumber, 4},
             {schema::images::SubjectItem, ""},
             {schema::images::Picture, i},
             {schema::images::InPictureFolder, true},
             {schema::images::FolderFileName, i == 0 ? "..\\..\\vase.jpg" : "lamp.jpg"},
             {schema::images::Next, i == 0 ? 1 : 0}})
      images.FieldByName(field.Name)->SetAsVariant(value);
    images.Post();
  }
  const auto pages = Pages(List(TListType::Box, "Box D"), [](TfrmReportMenu& f) {
    f.ckbPrintImages->SetChecked(true);
    // Position 1 asks for two pictures, so both rows of the chain are tried.
    Choose(f.cbxNumberOfImages, 1);
  });
  ASSERT_TRUE(pages);
  EXPECT_EQ(All(*pages, "ListName"), "BOX D");
  size_t drawn = 0;
  for (const report::TPage& page : pages->Pages) drawn += PicturesOn(page);
  // Exactly one: two would mean that the outside file was drawn, none that it had stopped the
  // picture after it.
  EXPECT_EQ(drawn, 1u);
}

TEST_F(MenuTemplatesTest, EveryTemplateAndLevelMakesItsPdf) {
  // A detail of 0 means that no level is chosen; parts are texts that must occur somewhere in the
  // extracted PDF text, in any order.
  struct Case {
    const char* name;
    TReportMenuRequest request;
    int detail;
    std::vector<std::string> parts;
  };
  // The parts show which template ran: the detail listings print names in capitals, as in SHED and
  // TOOLS, the simple ones as stored, as in Theft and Attic.
  const Case cases[] = {
      {"BOOK1", Books(), 0, {"Item Books", "Simple Listing", "Garage", "Kitchen", "GRAND TOTAL"}},
      {"BOOK3", Books(), kListing, {"Detail Listing", "Total Cubic Feet:", "GRAND TOTALS"}},
      {"BOOK3 one", Books("Kitchen", 25), kOne, {"Item Book", "Detail For One", "Kitchen"}},
      {"LIST1", List(TListType::Claim), 0, {"List of Claims", "Value Claimed", "Theft"}},
      {"LIST2", List(TListType::Place), kListing, {"List of Places", "Total Rooms:", "SHED"}},
      {"LIST2 one", List(TListType::Category, "Tools"), kOne, {"Detail For One", "TOOLS"}},
      {"LIST4", List(TListType::Room), 0, {"List of Rooms", "Total rooms for place:", "Attic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Pdf(c.request, [&](TfrmReportMenu& f) {
      // The level is chosen only where the menu does not already stand at it, as it does for a
      // request with one book or entry.
      if (c.detail && f.cbxDetail->ItemIndex() != c.detail) Choose(f.cbxDetail, c.detail);
    });
    for (const std::string& part : c.parts)
      EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
}

}  // namespace
}  // namespace app::test
