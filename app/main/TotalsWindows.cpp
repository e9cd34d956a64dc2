/*
 * Builds the totals windows and fills them from the shared data module. Each constructor lays out
 * its controls and binds its edits to the module's data sources, but reads no totals yet.
 * ShowTotalsWindow then sets the bookset and shows the window modally. FormShow finds that
 * bookset's System row, on which the bound edits and the helpers SystemText and SystemInt depend,
 * and calls ShowTotals for whatever must be worked out at that moment. The deletion statistics
 * also hold an edit open on the shared Books table, which has to be cancelled before the window
 * goes.
 */
#include "app/main/TotalsWindows.h"

#include <algorithm>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/MainState.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "schema/BooksFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace system = schema::system;
namespace books = schema::books;

namespace {

// Used for the step between rows and for the frame heights, so the two change together.
constexpr int kRowHeight = 28;

// The window's heading: "NOTE:" in bold, its lines to the right.
void Heading(TForm* form, std::initializer_list<const char*> lines, int textLeft = 62) {
  TLabel* note = parts::Label(form, form, "NOTE:", 12, 12);
  note->SetShowAccelChar(false);
  // The font is copied, made bold and set back, which leaves the font the label started with
  // untouched.
  TFont bold(*note->Font());
  bold.SetStyle({fsBold});
  note->SetFont(bold);
  int top = 12;
  for (const char* line : lines) {
    TLabel* text = parts::Label(form, form, line, textLeft, top);
    text->SetShowAccelChar(false);
    // One line of heading ends at 28 and two at 44; the windows put their frames at 40 and 56 to
    // clear them.
    top += 16;
  }
}

// Reads the row the System table stands on, so it is of use only after FormShow has found the
// bookset's row. The same holds for SystemInt.
AnsiString SystemText(const schema::TextField& field) {
  return rowfields::Text(*DataMod->System, field);
}

int32_t SystemInt(const schema::IntField& field) {
  return rowfields::Int(*DataMod->System, field);
}

}  // namespace

// ---- TTotalsWindow

TTotalsWindow::TTotalsWindow(TComponent* owner, const AnsiString& caption, int helpContext,
                             int left, int top, AnsiString notFound)
    : TForm(owner), left_(left), top_(top), notFound_(std::move(notFound)) {
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetPosition(poDesigned);
  SetHelpContext(helpContext);
  SetKeyPreview(true);
  // The frame and the two buttons get only provisional places here. The derived constructor gives
  // the frame its bounds and must call LayOut for the buttons and the window's size.
  gbxTotals = parts::Put<TGroupBox>(this, this, 0, 0, 10, 10);
  cmdClose = parts::Button(this, this, bkCustom, "&Close", 0, 0);
  cmdClose->SetModalResult(mrOk);
  cmdClose->SetDefault(true);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 0, 0);
  // The help number is captured by value, because the handler runs long after the constructor's
  // parameters are gone.
  cmdHelp->OnClick = [helpContext](TObject*) { Application->HelpContext(helpContext); };
  OnShow = [this](TObject*) { FormShow(); };
  // Sees the keys before the focused control does, thanks to the key preview set above. Setting
  // key to 0 marks it as used, so that it goes no further.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
      key = 0;
      SetModalResult(mrCancel);
    } else if (key == 'S' && shift.Contains(ssCtrl)) {
      key = 0;
      ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    }
  };
}

// Must run before FitCaption, which measures from the width kept here. The buttons are centred as
// a pair, counting both at Close's width: if that were 75 in a client width of 400, Close would
// stand at (400 - 150 - 24) / 2 = 113 and Help at 212.
void TTotalsWindow::LayOut(int clientWidth, int clientHeight, int buttonTop) {
  laidOutWidth_ = clientWidth;
  SetClientWidth(clientWidth);
  SetClientHeight(clientHeight);
  constexpr int kGap = 24;
  const int left = (clientWidth - 2 * cmdClose->Width() - kGap) / 2;
  cmdClose->SetBounds(left, buttonTop, cmdClose->Width(), cmdClose->Height());
  cmdHelp->SetBounds(left + cmdClose->Width() + kGap, buttonTop, cmdHelp->Width(),
                     cmdHelp->Height());
}

void TTotalsWindow::FitCaption() {
  const int frame = Width() - ClientWidth();
  // The title bar's need is a width of the whole window, so the frame is taken off to compare
  // client widths. The window never gets narrower than its layout.
  const int width = std::max(laidOutWidth_, TitleBarWidth(Caption()) - frame);
  const int shift = (width - laidOutWidth_) / 2;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    // Moves by the difference from the shift already applied, so repeated calls don't add up. With
    // a layout of 340 and a need of 400 the contents move 30 to the right; a second call with the
    // same caption moves them by 0, and a short caption brings them back by 30.
    control->SetLeft(control->Left() + shift - shift_);
  }
  shift_ = shift;
  SetClientWidth(width);
}

// The edit takes its component name from the field, so one window should not bind the same field
// twice through it. The label sits 4 lower than the edit to line up with its text.
TDBEdit* TTotalsWindow::Bound(db::TDataSource* source, const schema::FieldSpec& field,
                              const AnsiString& caption, int labelLeft, int editLeft, int top,
                              int width) {
  Text(gbxTotals, caption, labelLeft, top + 4);
  auto* edit = parts::Put<TDBEdit>(this, gbxTotals, editLeft, top, width, 23);
  edit->SetName("edt" + std::string(field.Name));
  edit->SetDataSource(source);
  edit->SetDataField(std::string(field.Name));
  // The edits show shared tables, so nothing typed here may reach a row.
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  return edit;
}

TLabel* TTotalsWindow::Text(TWinControl* parent, const AnsiString& caption, int left, int top) {
  TLabel* label = parts::Label(this, parent, caption, left, top);
  label->SetShowAccelChar(false);
  return label;
}

// Runs when the window shows, since BooksetNo is set only after construction. The row must be
// found before ShowTotals, which reads it. On either failure the modal result is set to mrCancel,
// which ends the modal display.
void TTotalsWindow::FormShow() {
  SetLeft(left_);
  SetTop(top_);
  if (!FindBooksetRecord(BooksetNo, "")) {
    ShowMsgBox(notFound_, "", msgkind::Warning, msgbuttons::Ok);
    SetModalResult(mrCancel);
    return;
  }
  if (!ShowTotals()) {
    SetModalResult(mrCancel);
    return;
  }
  // The edits are no tab stops, so the focus goes to Close.
  SetActiveControl(cmdClose);
}

// ---- TfrmItemTotals

TfrmItemTotals::TfrmItemTotals(TComponent* owner)
    : TTotalsWindow(owner, "Bookset Totals", 402, 313, 240,
                    "ERROR: Bookset record not found [118]") {
  Heading(this, {"The following shows the grand totals for all active items."});
  gbxTotals->SetCaption(" ALL ITEMS ");
  gbxTotals->SetBounds(12, 40, 376, 208);
  db::TDataSource* source = DataMod->dsSystem;
  // The top moves on inside the calls below: the edits stand at 24, 52, 80 and 108, and the volume
  // and weight rows follow at 136 and 164.
  int top = 24;
  edtItems = Bound(source, system::ItemCount, "Total Items", 16, 170, top);
  edtValue = Bound(source, system::CurrentValue, "Total Current Value", 16, 170, top += kRowHeight);
  edtPaid = Bound(source, system::PaidAmount, "Total Amount Paid", 16, 170, top += kRowHeight);
  edtReplacement =
      Bound(source, system::ReplacementValue, "Total Replacement", 16, 170, top += kRowHeight);
  // The inner parentheses move the top on for good, while the 4 only lowers this label, as Bound
  // does for its own. The value label on the next line uses the new top.
  Text(gbxTotals, "Total Volume", 16, (top += kRowHeight) + 4);
  lblVolume = Text(gbxTotals, "", 170, top + 4);
  Text(gbxTotals, "Total Weight", 16, (top += kRowHeight) + 4);
  lblWeight = Text(gbxTotals, "", 170, top + 4);
  LayOut(400, 300, 262);
}

// Volume and weight each join two fields in one text, which a bound edit can't show, so they are
// plain labels filled here.
bool TfrmItemTotals::ShowTotals() {
  lblVolume->SetCaption(
      rtl::Format("%d Cubic Ft.   %d Cubic In.",
                  {SystemInt(system::CubicFeet), SystemInt(system::CubicInches)}));
  lblWeight->SetCaption(rtl::Format("%d Pounds   %d Ounces.",
                                    {SystemInt(system::Pounds), SystemInt(system::Ounces)}));
  return true;
}

// ---- TfrmListTypes

TfrmListTypes::TfrmListTypes(TComponent* owner)
    : TTotalsWindow(owner, "List Type Totals: ", 403, 347, 195,
                    "ERROR: Bookset record not found [118]") {
  Heading(this, {"The following amounts show the total number of",
                 "list types that currently exist in this bookset."});
  gbxTotals->SetCaption(" Types ");
  // The height is the space above the first row, ten rows and a margin: 24 + 280 + 8 = 312. The
  // frame thus ends at 368, with the buttons at 382 and a client height of 422.
  gbxTotals->SetBounds(12, 56, 316, 24 + 10 * kRowHeight + 8);
  struct Row {
    const char* caption;
    const schema::IntField& field;
  };
  // The order here sets the meaning of each place in edtCounts, so the two must stay in step.
  const Row rows[10] = {
      {"Total Boxes", system::BoxCount},           {"Total Categories", system::CategoryCount},
      {"Total Claims", system::ClaimCount},        {"Total Conditions", system::ConditionCount},
      {"Total Entities", system::EntityCount},     {"Total Places", system::PlaceCount},
      {"Total Policies", system::PolicyCount},     {"Total Rooms", system::RoomCount},
      {"Total Warranties", system::WarrantyCount}, {"Total Zones", system::ZoneCount}};
  int top = 24;
  for (int i = 0; i < 10; ++i, top += kRowHeight)
    edtCounts[i] = Bound(DataMod->dsSystem, rows[i].field, rows[i].caption, 16, 170, top, 120);
  const int frameBottom = gbxTotals->Top() + gbxTotals->Height();
  LayOut(340, frameBottom + 54, frameBottom + 14);
}

bool TfrmListTypes::ShowTotals() {
  // The title comes from the System row and is therefore known only now. FitCaption measures the
  // caption, so it has to follow.
  SetCaption("List Type Totals: " + SystemText(system::BooksetTitle));
  FitCaption();
  return true;
}

// ---- TfrmStatusTotals

TfrmStatusTotals::TfrmStatusTotals(TComponent* owner)
    : TTotalsWindow(owner, "Active Status Totals", 404, 258, 212,
                    "ERROR: Bookset record not found [122]") {
  Heading(this,
          {"The following shows the total dollar amounts and total number of items for each item "
           "status.",
           "These amounts are valid for active items. They do not show amounts for items that "
           "have been archived."});
  gbxTotals->SetCaption(" Status Totals ");
  gbxTotals->SetBounds(12, 56, 596, 24 + 8 * kRowHeight + 8);
  struct Row {
    const char* amountCaption;
    const schema::MoneyField& amountField;
    const char* countCaption;
    const schema::IntField& countField;
  };
  // Each row pairs an amount with its count, so the same index in edtAmounts and edtCounts means
  // the same status. Everything shown is bound, which is why this window needs no ShowTotals of
  // its own.
  const Row rows[8] = {
      {"Total Claims", system::ClaimAmount, "Items Claimed", system::ClaimItems},
      {"Total Gifts", system::GiftAmount, "Items Given Away", system::GiftItems},
      {"Total Lost", system::LostAmount, "Items Lost", system::LostItems},
      {"Total Recycled", system::RecycleAmount, "Items Recycled", system::RecycleItems},
      {"Total to Sell", system::SellAmount, "Items To Sell", system::SellItems},
      {"Total Sold", system::SoldAmount, "Items Sold", system::SoldItems},
      {"Total Stolen", system::StolenAmount, "Items Stolen", system::StolenItems},
      {"Total Trash", system::TrashAmount, "Items Trashed", system::TrashItems}};
  int top = 24;
  for (int i = 0; i < 8; ++i, top += kRowHeight) {
    edtAmounts[i] =
        Bound(DataMod->dsSystem, rows[i].amountField, rows[i].amountCaption, 16, 130, top, 150);
    edtCounts[i] =
        Bound(DataMod->dsSystem, rows[i].countField, rows[i].countCaption, 316, 446, top, 130);
  }
  const int frameBottom = gbxTotals->Top() + gbxTotals->Height();
  LayOut(620, frameBottom + 54, frameBottom + 14);
}

// ---- TfrmDeletions

namespace {

// Ties one line of the statistics to its two fields. The Books field merely lends a place for a
// whole number, so its name need not fit the caption: the total of addresses goes into ClaimItems.
struct DeletionRow {
  const char* caption;
  const schema::IntField& recordsField;    // of the Books control row, the scratch
  const schema::IntField& deletionsField;  // of the System row
};
// The order must match the totals array in ShowTotals, which is read with the same index.
const DeletionRow kDeletionRows[6] = {{"Addresses", books::ClaimItems, system::AddressesDeleted},
                                      {"Books", books::GiftItems, system::BooksDeleted},
                                      {"Image Pointers", books::LostItems, system::PicturesDeleted},
                                      {"Items", books::OwnItems, system::ItemsDeleted},
                                      {"Item Pointers", books::RecycleItems, system::LinksDeleted},
                                      {"List Types", books::SellItems, system::EntriesDeleted}};

// Opens a table that isn't open yet, because the count needs an active one, and leaves it open
// afterwards.
int32_t RowsOf(zdb::TZDBTable& table) {
  if (!table.Active()) TDataMod::OpenOnFirstUse(table, schema::kPrimaryIndexName);
  return table.RecordCount();
}

}  // namespace

AnsiString DeletionPercent(int32_t deletions, int32_t total) {
  // Also keeps the division below from meeting a zero.
  if (total <= 0) return "0.0%";
  // Works in floating point before multiplying, since deletions x 100 would overflow 32 bits above
  // 21,474,836. One deletion in a total of 3 gives 33.3%.
  const double percent = static_cast<double>(deletions) * 100.0 / total;
  return rtl::FloatToStrF(percent, rtl::TFloatFormat::ffFixed, 4, 1) + "%";
}

TfrmDeletions::TfrmDeletions(TComponent* owner)
    : TTotalsWindow(owner, "Bookset Deletion Totals: ", 401, 273, 211,
                    "ERROR: Bookset record not found [119]") {
  Heading(this,
          {"The following shows the total number of records existing in each database file, the "
           "total",
           "number of deleted records, and the percentage of the file the deleted records "
           "occupy."});
  gbxTotals->SetCaption(" Database Statistics ");
  gbxTotals->SetBounds(12, 56, 516, 48 + 6 * kRowHeight + 8);
  Text(gbxTotals, "Total Records", 150, 22);
  Text(gbxTotals, "Total Deletions", 280, 22);
  Text(gbxTotals, "Percentage", 410, 22);
  int top = 44;
  for (int i = 0; i < 6; ++i, top += kRowHeight) {
    const DeletionRow& row = kDeletionRows[i];
    // The totals show through the Books source and the deletions through the System source, so
    // each line follows two tables.
    edtRecords[i] = Bound(DataMod->dsBooks, row.recordsField, row.caption, 16, 150, top, 110);
    // Built by hand and not through Bound, which would add a second caption label to the line.
    edtDeletions[i] = parts::Put<TDBEdit>(this, gbxTotals, 280, top, 110, 23);
    edtDeletions[i]->SetName("edt" + std::string(row.deletionsField.Name));
    edtDeletions[i]->SetDataSource(DataMod->dsSystem);
    edtDeletions[i]->SetDataField(std::string(row.deletionsField.Name));
    edtDeletions[i]->SetReadOnly(true);
    edtDeletions[i]->SetTabStop(false);
    lblPercent[i] = Text(gbxTotals, "", 410, top + 4);
  }
  const int frameBottom = gbxTotals->Top() + gbxTotals->Height();
  LayOut(540, frameBottom + 54, frameBottom + 14);
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

// A window freed without closing (an exception) leaves no edit behind.
TfrmDeletions::~TfrmDeletions() {
  // The data module may be gone, or the table closed, by the time the window is freed; there is
  // then no edit to cancel. After a normal close FormClose returns at once.
  if (DataMod && DataMod->Books->Active()) FormClose();
}

bool TfrmDeletions::ShowTotals() {
  SetCaption("Bookset Deletion Totals: " + SystemText(system::BooksetTitle));
  FitCaption();
  zdb::TZDBTable& bookRows = *DataMod->Books;
  // LocateKey searches by the current index, so the primary one is chosen before the two-part key
  // is looked up.
  bookRows.SetIndexName(schema::books::PrimaryIndex);
  if (!bookRows.LocateKey({0, 0})) {
    ShowMsgBox("ERROR: Zero book record not found [120]", "", msgkind::Warning, msgbuttons::Ok);
    return false;
  }
  // The record counts are of every bookset; two leave out the table's
  // control row. The Images table has none (a subject's picture 0 is one of
  // its pictures, and no file holds a row for the table as a whole): taking
  // one off there showed -1 records on every file without a picture.
  const int32_t totals[6] = {
      RowsOf(*DataMod->Address) + SystemInt(system::AddressesDeleted) - 1,
      SystemInt(system::BookCount) + SystemInt(system::BooksDeleted),
      RowsOf(*DataMod->Images) + SystemInt(system::PicturesDeleted),
      SystemInt(system::ItemCount) + SystemInt(system::ItemsDeleted),
      RowsOf(*DataMod->Cross) + SystemInt(system::LinksDeleted),
      RowsOf(*DataMod->Lists) + SystemInt(system::EntriesDeleted) - 1,
  };
  // Fields can be written only in edit state. The totals are worked out before this, so a failure
  // while counting leaves no edit open.
  bookRows.Edit();
  // Set only once the edit has begun, so that FormClose cancels nothing this window did not start.
  editing_ = true;
  for (int i = 0; i < 6; ++i) {
    // Writes to the row's edit buffer, from which the bound edits take their text.
    rowfields::Field(bookRows, kDeletionRows[i].recordsField)->SetAsInteger(totals[i]);
    // The total includes the deleted records, so the percentage is their share of both together:
    // 95 records present and 5 deleted make a total of 100 and show 5.0%.
    lblPercent[i]->SetCaption(
        DeletionPercent(SystemInt(kDeletionRows[i].deletionsField), totals[i]));
  }
  return true;
}

// Reached from OnClose and again from the destructor. The flag is cleared first, so the second
// call does nothing.
void TfrmDeletions::FormClose() {
  if (!editing_) return;
  editing_ = false;
  // Cancels only if the table is still out of browse state, as the edit may have ended in another
  // way.
  if (DataMod->Books->State() != db::dsBrowse) DataMod->Books->Cancel();
}

// ---- Opening

void ShowTotalsWindow(const TTotalsRequest& request) {
  // Owns the window, so it is freed on return and also when an exception leaves this function. For
  // the deletion statistics, that is when the destructor drops an edit still open.
  std::unique_ptr<TTotalsWindow> window;
  // A new kind needs its case here, because the window is used right after the switch.
  switch (request.Which) {
    case TTotalsKind::Bookset:
      window.reset(Create<TfrmItemTotals>(Application));
      break;
    case TTotalsKind::ListTypes:
      window.reset(Create<TfrmListTypes>(Application));
      break;
    case TTotalsKind::Statuses:
      window.reset(Create<TfrmStatusTotals>(Application));
      break;
    case TTotalsKind::Deletions:
      window.reset(Create<TfrmDeletions>(Application));
      break;
  }
  // Must come before ShowModal, since FormShow looks the row up by this number.
  window->BooksetNo = request.BooksetNo;
  window->ShowModal();
}

}  // namespace app
