/*
 * Builds the page header and the group headings shared by the two grouped report templates, and
 * turns a run's choices into what those bands show. The constructor creates the bands and labels
 * once and ends in ResetHeadings. For a run, ResetHeadings has to come before ApplyHeadings,
 * because ApplyHeadings mostly switches labels on or moves them and relies on the rest being in
 * the start state. ApplyHeadings keeps its results in titles_ and bands_, which the title's print
 * handler and the fill methods read later. The fill methods take their texts from the line being
 * printed.
 */
#include "app/reports/GroupedTemplate.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ReportWork.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using enum TItemReport;
using report::TReportLabel;
namespace rt = schema::reports;
namespace sr = schema::lists;

constexpr int kHeaderHeight = 68;
constexpr int kBoxHeadingHeight = 59;
constexpr int kHeadingHeight = 18;
constexpr int kNameLeft = 52;
constexpr const char* kBoxEmpty = "<> THIS BOX IS EMPTY <>";

// Where each template shows a box's empty mark.
struct TPoint {
  int Left, Top;
};
TPoint BoxEmptyPlace(TGroupedKind kind) {
  return kind == TGroupedKind::Listing ? TPoint{147, 28} : TPoint{200, 37};
}

// Replaces the whole style, so two false flags take off the bold and italic that an earlier run
// left on the label.
void Style(TReportLabel* label, bool bold, bool italic) {
  ui::TFontStyles style;
  if (bold) style << ui::fsBold;
  if (italic) style << ui::fsItalic;
  label->Font()->SetStyle(style);
}

// The key decides, not the name: an item with place number 0 has the unassigned key and may have
// an empty name, and its heading still reads "*Unassigned".
std::string Unassigned(const std::string& key, const std::string& name) {
  return key == kUnassignedKey ? std::string("*Unassigned") : name;
}

}  // namespace

// The kind picks the few places and names that differ between the templates. ResetHeadings runs
// last since it touches labels of all the groups, which must exist by then.
TGroupedTemplate::TGroupedTemplate(ui::TComponent* owner, const std::string& name,
                                   TGroupedKind kind)
    : TItemTemplate(owner, name), kind_(kind) {
  using namespace report;
  const bool listing = kind == TGroupedKind::Listing;
  PageHeaderBand1->SetHeight(kHeaderHeight);
  QRTitle1->SetTop(2);
  QRTitle2->SetTop(22);
  QRTitle3->SetTop(37);
  QRTitle4 = NewLabel(PageHeaderBand1, "QRTitle4", 0, 53, "QRTitle4", true);
  QRTitle4->SetAlignment(ui::taCenter);
  QRTitle4->SetAlignToBand(true);
  MyInfo = NewLabel(PageHeaderBand1, "MyInfo", 2, 34, "");
  ReportType->SetAlignment(ui::taLeftJustify);
  ReportType->SetAutoSize(true);
  ReportType->SetLeft(640);
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRTitle2Print(v); };

  // The book heading has no height of its own: it marks where RT0010 changes, and the book's name
  // appears through QRTitle2.
  QRBookGroup = NewGroup("QRBookGroup", rt::Group1, 0, "QRBookFooter", 26);
  QRBookFooter = QRBookGroup->FooterBand();

  QRGroup2Header = NewGroup("QRGroup2Header", rt::Group2, kBoxHeadingHeight, "QRGroup2Footer", 20);
  QRGroup2Footer = QRGroup2Header->FooterBand();
  QRLabel10 = NewLabel(QRGroup2Header, "QRLabel10", 14, 3, "QRLabel10");
  Style(QRLabel10, true, true);
  QRLabel11 = NewLabel(QRGroup2Header, "QRLabel11", kNameLeft, 3, "QRLabel11", true);
  lblBoxDesc = NewLabel(QRGroup2Header, "lblBoxDesc", kNameLeft, 20, "");
  QRLabel12 = NewLabel(QRGroup2Header, "QRLabel12", 336, 3, "Location >", true);
  lblPlace = NewLabel(QRGroup2Header, "lblPlace", 424, 3, "Place:");
  lblRoom = NewLabel(QRGroup2Header, "lblRoom", 424, 21, "Room:");
  lblZone = NewLabel(QRGroup2Header, "lblZone", 424, 39, "Zone:");
  BoxPlace = NewLabel(QRGroup2Header, "BoxPlace", 469, 3, "");
  BoxRoom = NewLabel(QRGroup2Header, "BoxRoom", 469, 21, "");
  BoxZone = NewLabel(QRGroup2Header, "BoxZone", 469, 39, "");
  const TPoint empty = BoxEmptyPlace(kind);
  QRBoxEmptyMsg = NewLabel(QRGroup2Header, "QRBoxEmptyMsg", empty.Left, empty.Top, kBoxEmpty, true);

  // Built by hand, as its expression joins two fields. The place is part of it so that a room is
  // closed when the place changes: going from HOME, KITCHEN to CABIN, KITCHEN leaves RT0030 the
  // same but changes the joined text.
  QRGroup3Header = new report::TReportGroup(this, QuickRep);
  QRGroup3Header->SetName("QRGroup3Header");
  QRGroup3Header->SetHeight(kHeadingHeight);
  QRGroup3Header->SetExpression(std::string(rt::Group2.Name) + "+" + std::string(rt::Group3.Name));
  QRGroup3Footer = NewBand(rbGroupFooter, "QRGroup3Footer", 20);
  QRGroup3Header->SetFooterBand(QRGroup3Footer);
  lblRoomRoom = NewLabel(QRGroup3Header, "lblRoomRoom", 24, 3, "ROOM:");
  Style(lblRoomRoom, true, true);
  RoomRoom = NewLabel(QRGroup3Header, "RoomRoom", 82, 3, "", true);
  RoomPrimaryCaption = NewLabel(QRGroup3Header, listing ? "QRLabel4A" : "lblRoomPlace",
                                listing ? 420 : 394, 3, "PLACE:");
  RoomPrimary = NewLabel(QRGroup3Header, listing ? "QRLabel4B" : "RoomPlace", 446, 3, "");
  if (listing) {
    Style(RoomPrimaryCaption, true, true);
    Style(RoomPrimary, true, false);
  }

  QRGroup4Header = new report::TReportGroup(this, QuickRep);
  QRGroup4Header->SetName("QRGroup4Header");
  QRGroup4Header->SetHeight(kHeadingHeight);
  QRGroup4Header->SetExpression(std::string(rt::Group2.Name) + "+" + std::string(rt::Group3.Name) +
                                "+" + std::string(rt::Group4.Name));
  QRGroup4Footer = NewBand(rbGroupFooter, "QRGroup4Footer", 20);
  QRGroup4Header->SetFooterBand(QRGroup4Footer);
  lblZoneZone = NewLabel(QRGroup4Header, "lblZoneZone", 34, 3, "ZONE:");
  Style(lblZoneZone, true, true);
  ZoneZone = NewLabel(QRGroup4Header, "ZoneZone", 86, 3, "", true);

  ResetHeadings();
}

// Reads the caption's present width, so the caption's text and style must be set before the call.
// A caption at 14 that is 60 wide, with a gap of 8, puts the value at 82.
void TGroupedTemplate::After(TReportLabel* value, const TReportLabel* caption, int gap) {
  value->SetLeft(caption->Left() + caption->Width() + gap);
}

// Undoes what ApplyHeadings and ShowProviderLabels change, so that one run's settings do not carry
// over to the next on the same template.
void TGroupedTemplate::ResetHeadings() {
  PageHeaderBand1->SetHeight(kHeaderHeight);
  QRTitle4->SetEnabled(false);
  MyInfo->SetEnabled(false);
  for (report::TReportBand* band : std::initializer_list<report::TReportBand*>{
           QRBookGroup, QRBookFooter, QRGroup2Header, QRGroup2Footer, QRGroup3Header,
           QRGroup3Footer, QRGroup4Header, QRGroup4Footer}) {
    band->SetEnabled(true);
    band->SetForceNewPage(false);
  }
  for (report::TReportBand* band : std::initializer_list<report::TReportBand*>{
           QRGroup2Header, QRGroup3Header, QRGroup4Header}) {
    band->Frame()->DrawTop = false;
    band->Frame()->DrawBottom = false;
  }
  QRGroup2Header->SetHeight(kBoxHeadingHeight);
  QRGroup3Header->SetHeight(kHeadingHeight);
  QRGroup4Header->SetHeight(kHeadingHeight);
  QRLabel11->SetLeft(kNameLeft);
  for (TReportLabel* label : {lblBoxDesc, QRLabel12, lblPlace, lblRoom, lblZone, BoxPlace, BoxRoom,
                              BoxZone, QRBoxEmptyMsg, RoomPrimaryCaption, RoomPrimary})
    label->SetEnabled(false);
  QRLabel12->SetBounds(336, 3, QRLabel12->Width(), QRLabel12->Height());
  Style(QRLabel12, true, false);
  QRLabel12->SetCaption("Location >");
  lblPlace->SetLeft(424);
  Style(lblPlace, false, false);
  lblPlace->SetCaption("Place:");
  BoxPlace->SetLeft(469);
  Style(BoxPlace, false, false);
  const TPoint empty = BoxEmptyPlace(kind_);
  QRBoxEmptyMsg->SetBounds(empty.Left, empty.Top, QRBoxEmptyMsg->Width(), QRBoxEmptyMsg->Height());
  QRBoxEmptyMsg->SetCaption(kBoxEmpty);
  // The captions must go back here because ApplyHeadings leaves them alone when the run's bands
  // have none.
  lblRoomRoom->SetCaption("ROOM:");
  RoomRoom->SetLeft(82);
  lblZoneZone->SetCaption("ZONE:");
}

void TGroupedTemplate::ApplyHeadings() {
  const TReportChoices& c = Choices();
  const TItemReport type = c.ReportType;
  titles_ = GroupedTitles(c, kind_, LineText(rt::Group2));
  bands_ = GroupedBands(c, kind_);
  // The titles and the lines the page header shows.
  QRTitle1->SetCaption(titles_.Title1);
  QRTitle2->SetCaption(titles_.Title2);
  QRTitle3->SetCaption(titles_.Title3);
  QRTitle4->SetCaption(titles_.Title4);
  QRTitle4->SetEnabled(!titles_.Title4.empty());
  MyInfo->SetEnabled(titles_.ShowInfo);
  PageHeaderBand1->SetHeight(titles_.HeaderHeight);
  // The bands of the type.
  QRBookGroup->SetEnabled(bands_.Book);
  // A footer goes with its heading; one left on alone would print for a group that the run does
  // not have.
  QRBookFooter->SetEnabled(bands_.Book);
  QRGroup3Header->SetEnabled(bands_.Group3);
  QRGroup3Footer->SetEnabled(bands_.Group3);
  QRGroup4Header->SetEnabled(bands_.Group4);
  QRGroup4Footer->SetEnabled(bands_.Group4);
  QRGroup2Header->SetHeight(bands_.Group2Height);
  QRGroup2Header->Frame()->DrawTop = bands_.Lines;
  QRGroup3Header->Frame()->DrawTop = bands_.Lines;
  QRGroup3Header->Frame()->DrawBottom = bands_.Lines;
  QRGroup4Header->Frame()->DrawBottom = bands_.Group4;
  // The captions and where the names begin.
  QRLabel10->SetCaption(bands_.Group2Caption);
  // A gap of 0 asks for the fixed column at 52, so names line up whatever the caption; another gap
  // follows the end of the caption, whose text is set just above.
  if (bands_.NameGap == 0)
    QRLabel11->SetLeft(kNameLeft);
  else
    After(QRLabel11, QRLabel10, bands_.NameGap);
  if (!bands_.Group3Caption.empty()) lblRoomRoom->SetCaption(bands_.Group3Caption);
  if (!bands_.Group4Caption.empty()) lblZoneZone->SetCaption(bands_.Group4Caption);
  // The type 11 heading holds two names. RoomRoom moves because "CONTINGENT:" is longer than the
  // "ROOM:" that its place at 82 allows for.
  if (!bands_.Group3Primary.empty()) {
    After(RoomRoom, lblRoomRoom, 8);
    RoomPrimaryCaption->SetCaption(bands_.Group3Primary);
    RoomPrimaryCaption->SetLeft(420);
    RoomPrimaryCaption->SetEnabled(true);
    After(RoomPrimary, RoomPrimaryCaption, 8);
    RoomPrimary->SetEnabled(true);
  }
  if (bands_.BoxHeading) {
    for (TReportLabel* label :
         {lblBoxDesc, QRLabel12, lblPlace, lblRoom, lblZone, BoxPlace, BoxRoom, BoxZone})
      label->SetEnabled(true);
  }
  if (!bands_.Partner.empty()) ShowProviderLabels();
  // The place labels are borrowed for the claim's state, whose word FillGroup2Heading puts into
  // BoxPlace for the group.
  if (type == Claims) {
    lblPlace->SetCaption("Claim Status:");
    Style(lblPlace, true, true);
    lblPlace->SetLeft(584);
    lblPlace->SetEnabled(true);
    Style(BoxPlace, true, false);
    After(BoxPlace, lblPlace, 8);
    BoxPlace->SetEnabled(true);
  }
}

// QRBoxEmptyMsg doubles as the partner's name label. It starts empty and is filled per group by
// FillGroup2Heading. The caption and style of QRLabel12 come first because After measures its
// width.
void TGroupedTemplate::ShowProviderLabels() {
  QRLabel12->SetCaption(bands_.Partner);
  Style(QRLabel12, true, true);
  QRLabel12->SetLeft(300);
  QRLabel12->SetEnabled(true);
  QRBoxEmptyMsg->SetTop(3);
  After(QRBoxEmptyMsg, QRLabel12, 8);
  QRBoxEmptyMsg->SetCaption("");
  QRBoxEmptyMsg->SetEnabled(true);
}

std::string TGroupedTemplate::LineItemKey() const {
  return LineText(*GroupedItemKeyColumn(Type()).Key);
}

std::string TGroupedTemplate::LineItemName() const {
  return LineText(*GroupedItemKeyColumn(Type()).Name);
}

// The type is tested too, because RT0030 can hold kNothingKey in other reports:
// FillValueHistoryLines writes it for an item without value changes.
bool TGroupedTemplate::EmptyBoxLine() const {
  return Type() == BoxesByLocation && LineText(rt::Group3) == kNothingKey;
}

// Leaving value untouched prints the QRTitle2 caption from ApplyHeadings, which happens when the
// run has no book line or BookLine answers false.
void TGroupedTemplate::QRTitle2Print(ui::AnsiString& value) {
  if (!titles_.BookLine) return;
  std::string line;
  if (BookLine(Choices(), LineText(rt::Group1), LineInt(rt::Number1), line)) value = line;
}

void TGroupedTemplate::FillGroup2Heading() {
  const TItemReport type = Type();
  const std::string key = LineText(rt::Group2);
  std::string name = LineText(rt::Text2);
  if (IsType(type, {Categories, Locations, LocationsUnboxed, LocationsBoxed}))
    name = Unassigned(key, name);
  QRLabel11->SetCaption(name);
  if (type == Claims) BoxPlace->SetCaption(ClaimStateWord(LineText(rt::Text5)));
  if (!bands_.Partner.empty()) QRBoxEmptyMsg->SetCaption(LineText(rt::Text4));
  if (bands_.BoxHeading) FillBoxHeading();
}

void TGroupedTemplate::FillBoxHeading() {
  // Cleared first, since the labels keep their texts between groups: a box that is not found, or
  // has no place, would otherwise show the details of the one before it.
  for (TReportLabel* label : {lblBoxDesc, BoxPlace, BoxRoom, BoxZone}) label->SetCaption("");
  zdb::TZDBTable& lists40 = *DataMod->Lists40;
  TDataMod::OpenOnFirstUse(lists40, sr::ByNameIndex);
  if (lists40.LocateKey({Choices().BooksetNo, 0, std::string(1, static_cast<char>(TListType::Box)),
                         0, LineText(rt::Group2)})) {
    lblBoxDesc->SetCaption(rowfields::Text(lists40, sr::Description));
    const int32_t place = rowfields::Int(lists40, sr::BoxPlace);
    const int32_t room = rowfields::Int(lists40, sr::BoxRoom);
    const int32_t zone = rowfields::Int(lists40, sr::BoxZone);
    // Each level needs the one above it: a box with place 3, room 0 and zone 5 shows only its
    // place.
    if (place > 0) {
      BoxPlace->SetCaption(ListEntryName(TListType::Place, place));
      if (room > 0) {
        BoxRoom->SetCaption(RoomNameOf(place, room));
        BoxZone->SetCaption(ListEntryName(TListType::Zone, zone));
      }
    }
  }
  // Set for both outcomes, so the mark of an empty box goes off again at the next filled one.
  QRBoxEmptyMsg->SetEnabled(LineText(rt::Group3) == kNothingKey);
}

void TGroupedTemplate::FillGroup3Heading() {
  if (Type() != Beneficiaries) {
    RoomRoom->SetCaption(Unassigned(LineText(rt::Group3), LineText(rt::Text3)));
    return;
  }
  // The contingent and primary names of the line are 24 "z" when none.
  auto shown = [](const std::string& name) {
    // Here the name itself carries the unassigned mark, so the name is compared and not a key as
    // in Unassigned.
    return name == kUnassignedKey ? std::string("*Unassigned") : name;
  };
  const bool unassigned = Choices().NineIndex == 1;
  RoomRoom->SetCaption(unassigned ? "*Unassigned" : shown(LineText(rt::Text3)));
  RoomPrimary->SetCaption(unassigned ? "*Unassigned" : shown(LineText(rt::Text2)));
}

void TGroupedTemplate::FillGroup4Heading() {
  // For zone number 0 FillLocationLinesFromItems writes the unassigned key and an empty name,
  // which prints as "*Unassigned".
  ZoneZone->SetCaption(Unassigned(LineText(rt::Group4), LineText(rt::Text4)));
}

}  // namespace app
