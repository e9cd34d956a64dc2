/*
 * Runs the insurance claim editor on its own cursor, Lists30, and takes a claim through open,
 * filed, paid and closing. A status button changes nothing in the table: StatusClick has the
 * request checked, keeps it in claimUnit as a waiting change and locks the window until the change
 * is saved. Saving goes through the checks, PrepareSave and ChangeWritten, which makes the waiting
 * status the stored one and, for a closing, runs the closing job. Dates, number and choices are
 * held in plain controls and copied to records_.Details, while amounts live in the row's buffer,
 * so TakeTypedAmounts has to come before they are read.
 */
#include "app/lists/Claim.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorListSync.h"
#include "app/lists/ClaimClosingRun.h"
#include "app/lists/ClaimLists.h"
#include "app/lists/ClaimStatus.h"
#include "app/lists/ClaimStatusRequest.h"
#include "app/lists/EntryBoxes.h"
#include "app/lists/ListEditors.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;
using S = TClaimStatus;

// The unit's values, kept for the run.
struct TClaimUnit : TListEditorUnit {
  // What RecordOwnSaved noted for the claim; AnyEntryMade and EntryChanged compare the controls
  // and the row with these to find out whether there is anything to save or lose.
  std::string SavedPolicy, SavedNumber, SavedAdjuster, SavedFiled, SavedEvent, SavedReceived;
  rtl::Currency SavedValue, SavedReceivedAmount;
  // SR0070 of the claim shown, the status the editor works with (the
  // target of a waiting change), and the change waiting (None: none).
  char StoredStatus = '1';
  S EditStatus = S::Open;
  S Pending = S::None;
  // The list position cbxPolicyChange returns to when it refuses a choice; -1 stands for no
  // policy.
  int SavedPolicyIndex = -1;
};
// One copy serves every TfrmClaim, so the show handler has to clear the status values an earlier
// window left.
TClaimUnit claimUnit;
const TStateReset kUnitReset([] { claimUnit = {}; });

// The frames start at 16 and are 520 - 32 = 488 wide, which leaves 16 free on the right as well.
constexpr int kWidth = 520;
constexpr int kGroupWidth = kWidth - 32;

// A read-only grey figure bound to a field of the claim's row.
void ShowsFigure(TDBEdit* edit, const schema::FieldSpec& field) {
  edit->SetDataSource(DataMod->dsLists30);
  edit->SetDataField(std::string(field.Name));
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  edit->SetColor(clBtnFace);
}

// Read-only state and tab stop change together, so that Tab passes over a box that takes no
// typing.
void Editable(TEdit* edit, bool on) {
  edit->SetReadOnly(!on);
  edit->SetTabStop(on);
}
// A data-aware box: its link too.
void Editable(TDBEdit* edit, bool on) {
  edit->SetReadOnly(!on);
  edit->SetTabStop(on);
}

bool Asked(const std::string& question) {
  return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

}  // namespace

TfrmClaim::TfrmClaim(TComponent* owner)
    : TListEditor(owner, ClaimEditorTexts(), claimUnit, records_) {
  edtClaim = edtName;
  // The figures and the amount received are bound to dsLists30, so the editor's own reads and
  // writes must use the matching cursor.
  UseCursor(*DataMod->Lists30);
  SetCaption("Insurance Claim");
  SetPosition(poDesktopCenter);
  BuildControls();
  // The handler set by the base is copied first and called from the new one; assigning OnShow
  // without that copy would lose the family's show.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    focusMoved_ = false;
    claimUnit.Pending = S::None;
    claimUnit.EditStatus = S::Open;
    claimUnit.StoredStatus = '1';
    // The table is opened and both drop-downs are filled before the family's show, because showing
    // a claim reads its row and selects lines in those lists.
    TDataMod::OpenOnFirstUse(*DataMod->Lists30, lists::PrimaryIndex);
    FillPolicyList();
    FillAdjusterList();
    familyShow(sender);
    // The family's show can end with the window hidden or a modal result set; FormShown would then
    // move the focus in a window that is on its way out.
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
}

void TfrmClaim::BuildControls() {
  SetClientWidth(kWidth);
  lblName->SetBounds(16, 12, 100, 16);
  edtName->SetBounds(16, 28, 200, 23);
  lblCreated->SetBounds(232, 12, 80, 16);
  lblCreateDate->SetBounds(232, 32, 90, 16);
  lblStatus = parts::Label(this, this, "Status", 330, 12);
  txtStatus = parts::Put<TEdit>(this, this, 330, 28, 80, 23);
  txtStatusDate = parts::Put<TEdit>(this, this, 412, 28, 92, 23);
  for (TEdit* e : {txtStatus, txtStatusDate}) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
  }
  sbtnHelp->SetLeft(kWidth - 38);
  sbtnHelp->SetTop(4);

  gbxInsurance = parts::Put<TGroupBox>(this, this, 16, 60, kGroupWidth, 54);
  gbxInsurance->SetCaption(" Insurance ");
  cbxPolicy = LabelledBox<TComboBox>(this, gbxInsurance, lblPolicy, "Po&licy", 116, 20, 190, 12);
  cbxPolicy->SetStyle(csDropDownList);
  PolicyInfo = GlyphButton(this, gbxInsurance, "sbtnLookUp", "Policy Info", 310, 20);
  DBCoverage = LabelledBox<TDBEdit>(this, gbxInsurance, lblCoverage, "Coverage", 400, 20, 76, 342);
  ShowsFigure(DBCoverage, lists::PolicyCoverage);

  gbxClaim = parts::Put<TGroupBox>(this, this, 16, 122, kGroupWidth, 188);
  gbxClaim->SetCaption(" Claim ");
  edtNumber = LabelledBox<TEdit>(this, gbxClaim, lblNumber, "&Number", 116, 20, 190, 12, 24);
  DBItems = LabelledBox<TDBEdit>(this, gbxClaim, lblItems, "Items", 400, 20, 76, 342);
  ShowsFigure(DBItems, lists::ItemCount);
  // The base's description box moves into the claim frame. Its parent is set before its bounds,
  // since the positions count from the frame's corner and not from the window's.
  edtDescription->SetParent(gbxClaim);
  edtDescription->SetBounds(116, 48, kGroupWidth - 128, 23);
  lblDescription->SetParent(gbxClaim);
  lblDescription->SetBounds(12, 51, 100, 16);
  cbxAdjuster = LabelledBox<TComboBox>(this, gbxClaim, lblAdjuster, "Adj&uster", 116, 76, 190, 12);
  cbxAdjuster->SetStyle(csDropDownList);
  AdjusterInfo = GlyphButton(this, gbxClaim, "sbtnLookUp", "Adjuster Info", 310, 76);
  DBAmount = LabelledBox<TDBEdit>(this, gbxClaim, lblAmount, "Amount", 400, 76, 76, 342);
  ShowsFigure(DBAmount, lists::ClaimAmount);
  edtEventDate =
      LabelledBox<TEdit>(this, gbxClaim, lblEventDate, "E&vent Date", 116, 104, 90, 12, 10);
  EventCalendar = GlyphButton(this, gbxClaim, "sbtnCalendar", "Calendar", 208, 104);
  edtDateFiled =
      LabelledBox<TEdit>(this, gbxClaim, lblDateFiled, "Da&te Filed", 116, 132, 90, 12, 10);
  FiledCalendar = GlyphButton(this, gbxClaim, "sbtnCalendar", "Calendar", 208, 132);
  edtRefundDate =
      LabelledBox<TEdit>(this, gbxClaim, lblRefundDate, "Date &Received", 116, 160, 90, 12, 10);
  RefundCalendar = GlyphButton(this, gbxClaim, "sbtnCalendar", "Calendar", 208, 160);
  DBRefundAmount =
      LabelledBox<TDBEdit>(this, gbxClaim, lblRefundAmount, "Amo&unt Received", 400, 160, 76, 272);
  // Unlike the grey figures this box can be typed in, so it is bound without ShowsFigure;
  // SetFieldsForStatus and LockClaimFields decide when it is open.
  DBRefundAmount->SetDataSource(DataMod->dsLists30);
  DBRefundAmount->SetDataField(std::string(lists::RefundAmount.Name));
  DBRefundAmount->OnKeyPress = [this](TObject*, char& key) { AmountKeyPress(DBRefundAmount, key); };
  for (TEdit* date : {edtEventDate, edtDateFiled, edtRefundDate}) MakeDateBox(date, false);
  EventCalendar->OnClick = [this](TObject*) {
    CalendarClick(TClaimDateBox::EventDate, edtEventDate, *EventCalendar);
  };
  FiledCalendar->OnClick = [this](TObject*) {
    CalendarClick(TClaimDateBox::DateFiled, edtDateFiled, *FiledCalendar);
  };
  RefundCalendar->OnClick = [this](TObject*) {
    CalendarClick(TClaimDateBox::DateReceived, edtRefundDate, *RefundCalendar);
  };
  PolicyInfo->OnClick = [this](TObject*) {
    ShowInfo(TListType::Policy, PolicyText(), "No Insurance Policy selected");
  };
  AdjusterInfo->OnClick = [this](TObject*) {
    // No adjuster yet (the separator line alone): the entity editor adds
    // one, with the adjuster's role, and the drop-down chooses it.
    if (cbxAdjuster->Items()->Count() <= 1 &&
        (EditorMode == TListEditorMode::Add || EditorMode == TListEditorMode::Edit)) {
      const std::string added = AddListEntry(TListType::Entity, 0, &lists::IsAdjuster);
      // An empty name means no entity was added, and the list stays as it is. Otherwise the list
      // is read again first, or the new adjuster would have no line to select.
      if (added.empty()) return;
      FillAdjusterList();
      ShowProvider(cbxAdjuster, ListEntryNumber(TListType::Entity, added));
      return;
    }
    ShowInfo(TListType::Entity, AdjusterText(), "No adjuster selected");
  };
  cbxPolicy->OnChange = [this](TObject*) { cbxPolicyChange(); };

  // The status row starts at 122 + 188 + 10 = 320. Four buttons of 92 leave 152 of the 520, so
  // each gap is 152 / 5 = 30 in whole numbers and the buttons stand at 30, 152, 274 and 396.
  const int statusTop = gbxClaim->Top() + gbxClaim->Height() + 10;
  constexpr int kButton = 92;
  const int gap = (kWidth - 4 * kButton) / 5;
  int left = gap;
  // Each call moves left on for the next button. The click handler takes its target by value
  // because it runs long after this function's locals are gone. Buttons start disabled;
  // SetFieldsForStatus enables those the claim's status allows.
  auto statusButton = [&](const char* caption, S target) {
    TBitBtn* b =
        parts::Button(this, this, TBitBtnKind::bkCustom, caption, left, statusTop, kButton, 25);
    b->SetEnabled(false);
    b->OnClick = [this, target](TObject*) { StatusClick(target); };
    left += kButton + gap;
    return b;
  };
  cmdOpen = statusButton("Op&en", S::Open);
  cmdFiled = statusButton("&Filed", S::Filed);
  cmdPaid = statusButton("&Paid", S::Paid);
  // Asks for Closing, not Closed: the button only requests the closing, and the job started by
  // RunClosing writes the final status.
  cmdClosed = statusButton("Cl&osed", S::Closing);

  // Every box reports its entry to FieldEntered, the grey ones too, since a mouse click can focus
  // a box that has no tab stop. The list's type is spelled out because the controls are of
  // different classes.
  for (TWinControl* field : std::initializer_list<TWinControl*>{
           edtName, cbxPolicy, edtNumber, edtDescription, cbxAdjuster, edtEventDate, edtDateFiled,
           DBRefundAmount, edtRefundDate, txtStatus, txtStatusDate, DBItems, DBCoverage, DBAmount})
    field->OnEnter = [this, field](TObject*) { FieldEntered(field); };
  ClearMessageOnPress(*this, {edtName, edtNumber, edtDescription, edtEventDate, edtDateFiled,
                              edtRefundDate, DBRefundAmount, DBAmount, DBCoverage});
  // The common buttons begin at 320 + 36 = 356, just below the status buttons, which end at 345.
  LayOutButtonRows(statusTop + 36, kWidth, true);
}

TClaimStatus TfrmClaim::ClaimEditStatus() const {
  return claimUnit.EditStatus;
}
TClaimStatus TfrmClaim::PendingStatusChange() const {
  return claimUnit.Pending;
}

// These captions have no "&", so in view mode the labels give no access keys to boxes that cannot
// be changed.
void TfrmClaim::ApplyViewLabels() {
  lblName->SetCaption("Claim");
  lblPolicy->SetCaption("Policy");
  lblNumber->SetCaption("Number");
  lblDescription->SetCaption("Description");
  lblAdjuster->SetCaption("Adjuster");
  lblAmount->SetCaption("Amount");
  lblDateFiled->SetCaption("Date Filed");
  lblEventDate->SetCaption("Event Date");
  lblRefundAmount->SetCaption("Amount Reimbursed");
  lblRefundDate->SetCaption("Date Reimbursed");
}

// After the family's show: the claim's layout and lines by mode.
void TfrmClaim::FormShown() {
  // A new claim has no items and no amount yet, so those figures and their labels are hidden.
  if (EditorMode == TListEditorMode::Add) {
    for (TControl* c : {static_cast<TControl*>(DBItems), static_cast<TControl*>(lblItems),
                        static_cast<TControl*>(DBAmount), static_cast<TControl*>(lblAmount)})
      c->SetVisible(false);
    Say(" Enter new insurance claim now.");
    edtName->SetFocus();
    return;
  }
  if (Viewing()) {
    SetHelpContext(636);
    ApplyViewLabels();
    // Viewing must not start a status change, whatever the claim's status would allow.
    for (TBitBtn* b : {cmdOpen, cmdFiled, cmdPaid, cmdClosed}) b->SetEnabled(false);
    cmdCancel->SetFocus();
    return;
  }
  // Mode E, when the claim was found.
  if (Entry().Name.empty()) return;
  SetMessageInfo();
  // The focus goes to the first thing the status leaves to do: the name while open, the amount
  // received once filed, OK after that. Any other stored character ends in the abort box,
  // including the blank that ShowOwnFields puts in for an empty status.
  switch (claimUnit.StoredStatus) {
    case '1':
      Say(" This claim remains open.");
      edtName->SetFocus();
      break;
    case '2':
      Say(" This claim has been filed.");
      DBRefundAmount->SetFocus();
      break;
    case '3':
      Say(" This claim has been paid.");
      cmdOkay->SetFocus();
      break;
    case '5':
      Say(" The claim has been closed -- no further changes are allowed.");
      cmdOkay->SetFocus();
      break;
    default:
      ShowAbortBox("0196", "CLAIM HAS A BAD STATUS.", "OOPS!");
  }
}

// ---- The lists.

void TfrmClaim::FillPolicyList() {
  TStrings& lines = *cbxPolicy->Items();
  lines.Clear();
  for (const std::string& name : ClaimPolicyNames()) lines.Add(name);
  // Selects the first policy, or none if there are no policies. ShowOwnFields and ResetOwnFields
  // set their own selection after this, so a claim never keeps this default by accident.
  cbxPolicy->SetItemIndex(lines.Count() > 0 ? 0 : -1);
}

void TfrmClaim::FillAdjusterList() {
  TStrings& lines = *cbxAdjuster->Items();
  lines.Clear();
  for (const std::string& line : AdjusterLines()) lines.Add(line);
  cbxAdjuster->SetItemIndex(0);
}

// The policy list has no separator, so position 0 is a real policy and only a negative position
// gives an empty text.
std::string TfrmClaim::PolicyText() const {
  return cbxPolicy->ItemIndex() < 0 ? std::string() : std::string(cbxPolicy->Text());
}

// Both -1 and the separator at 0 count as no adjuster, so callers need to test only for an empty
// text.
std::string TfrmClaim::AdjusterText() const {
  return cbxAdjuster->ItemIndex() <= 0 ? std::string() : std::string(cbxAdjuster->Text());
}

// ---- The claim shown.

void TfrmClaim::ShowOwnFields() {
  const zdb::TZDBTable& row = Cursor();
  const TClaimDetails d = ReadClaimDetails(row);
  TClaimUnit& u = claimUnit;
  FillPolicyList();
  // A policy no longer there selects none: a change then asks for one
  // instead of filing the claim on the first policy of the list.
  cbxPolicy->SetItemIndex(cbxPolicy->Items()->IndexOf(ListEntryName(TListType::Policy, d.Policy)));
  // Noted after the claim's policy is selected; taken earlier it would be the first line that
  // FillPolicyList chooses.
  u.SavedPolicyIndex = cbxPolicy->ItemIndex();
  edtNumber->SetText(d.ClaimNumber);
  FillAdjusterList();
  // Numbers below 1 mean no adjuster, matching the 0 that PrepareSave stores. If the adjuster's
  // line is not found and the selection ends below 0, it falls back to the separator.
  if (d.Adjuster >= 1) ShowProvider(cbxAdjuster, d.Adjuster);
  if (cbxAdjuster->ItemIndex() < 0) cbxAdjuster->SetItemIndex(0);
  const std::string stored = rowfields::Text(row, lists::Status);
  u.StoredStatus = stored.empty() ? ' ' : stored[0];
  u.EditStatus = ClaimStatusOf(stored);
  // A claim just read has no waiting change, so ApplyFieldStates below sets the fields from the
  // stored status alone.
  u.Pending = S::None;
  txtStatus->SetText(std::string(ClaimStatusWord(u.StoredStatus)));
  edtEventDate->SetText(DateBoxText(d.EventDate));
  edtDateFiled->SetText(DateBoxText(d.Filed));
  edtRefundDate->SetText(DateBoxText(d.Received));
  // The date beside the status is the day it was reached: creation for open, filing for filed,
  // receipt for paid and the closing date for the rest.
  switch (u.StoredStatus) {
    case '1':
      txtStatusDate->SetText("   " + DateToOptionText(Entry().CreatedAt));
      break;
    case '2':
      txtStatusDate->SetText("   " + edtDateFiled->Text());
      break;
    case '3':
      txtStatusDate->SetText("   " + edtRefundDate->Text());
      break;
    default: {
      // A closing date not kept (0) shows none.
      const rtl::TDateTime closed = rowfields::Date(row, lists::ClaimClosedAt);
      txtStatusDate->SetText(closed > 0 ? DateToOptionText(closed) : std::string());
    }
  }
  if (EditorMode == TListEditorMode::Edit) {
    // EnableMoves(true) leaves Delete alone; ApplyFieldStates then sets it from the claim's
    // status.
    EnableMoves(true);
    ApplyFieldStates();
  }
}

// Not symmetrical: switching off also disables Delete, but switching on does not bring it back,
// because whether a claim may be deleted depends on its status.
void TfrmClaim::EnableMoves(bool on) {
  for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext}) b->SetEnabled(on);
  if (!on) cmdDelete->SetEnabled(false);
}

// A waiting change is tested first. EditStatus already holds the target by then, so with a waiting
// reopening the test for Open alone would unlock the fields before the change is saved.
void TfrmClaim::ApplyFieldStates() {
  if (claimUnit.Pending != S::None)
    LockClaimFields();
  else if (claimUnit.EditStatus == S::Open)
    UnlockClaimFields();
  else
    SetFieldsForStatus();
}

// SetFieldsForStatus does not touch the name box, so a name that LockClaimFields closed has to be
// opened again here.
void TfrmClaim::UnlockClaimFields() {
  SetFieldsForStatus();
  Editable(edtName, true);
}

// Asks for the field states with a change waiting, the true argument. The status buttons are left
// as they are; StatusClick disables them itself.
void TfrmClaim::LockClaimFields() {
  const TClaimFieldStates s = ClaimFieldStates(claimUnit.EditStatus, true);
  Editable(edtName, false);
  for (TEdit* e : {edtNumber, edtDescription, edtEventDate, edtDateFiled}) Editable(e, s.Details);
  Editable(DBRefundAmount, s.Received);
  Editable(edtRefundDate, s.Received);
  for (TSpeedButton* c : {EventCalendar, FiledCalendar, RefundCalendar})
    c->SetVisible(s.CalendarsShown);
}

void TfrmClaim::SetFieldsForStatus() {
  const S status = claimUnit.EditStatus;
  const TClaimFieldStates s = ClaimFieldStates(status, false);
  for (TEdit* e : {edtNumber, edtDescription, edtEventDate, edtDateFiled}) Editable(e, s.Details);
  Editable(DBRefundAmount, s.Received);
  Editable(edtRefundDate, s.Received);
  // LockClaimFields may have hidden the calendars, so all three are shown again before each is
  // enabled or disabled for the status.
  for (TSpeedButton* c : {EventCalendar, FiledCalendar, RefundCalendar}) c->SetVisible(true);
  EventCalendar->SetEnabled(s.EventCalendar);
  FiledCalendar->SetEnabled(s.FiledCalendar);
  RefundCalendar->SetEnabled(s.ReceivedCalendar);
  const TClaimButtons b = ClaimStatusButtons(status);
  cmdOpen->SetEnabled(b.Open);
  cmdFiled->SetEnabled(b.Filed);
  cmdPaid->SetEnabled(b.Paid);
  cmdClosed->SetEnabled(b.Closed);
  cmdDelete->SetEnabled(b.Delete);
}

// Works in one direction: a call with false does nothing, and the fields are opened through
// ApplyFieldStates or ResetOwnFields. The drop-downs just leave the tab order; a policy chosen
// while viewing is turned back by cbxPolicyChange.
void TfrmClaim::LockOwnFields(bool locked) {
  if (!locked) return;
  for (TEdit* e : {edtNumber, edtEventDate, edtDateFiled, edtRefundDate}) Editable(e, false);
  for (TDBEdit* e : {DBRefundAmount, DBAmount}) Editable(e, false);
  for (TComboBox* c : {cbxPolicy, cbxAdjuster}) c->SetTabStop(false);
}

void TfrmClaim::StartOwnFields() {
  ResetOwnFields();
  txtStatus->SetText("  OPEN");
}

// Empties the window for a new claim: open, nothing waiting, no policy or adjuster, and today as
// the status date.
void TfrmClaim::ResetOwnFields() {
  TClaimUnit& u = claimUnit;
  u.EditStatus = S::Open;
  u.StoredStatus = '1';
  u.Pending = S::None;
  for (TEdit* e : {edtNumber, edtEventDate, edtDateFiled, edtRefundDate}) e->SetText("");
  cbxPolicy->SetItemIndex(-1);
  cbxAdjuster->SetItemIndex(-1);
  u.SavedPolicyIndex = -1;
  txtStatusDate->SetText("  " + DateToOptionText(rtl::Now()));
  UnlockClaimFields();
  // Must come after UnlockClaimFields, which enables the buttons an open claim may use; a claim
  // not yet written has no status to change and nothing to delete.
  for (TBitBtn* b : {cmdOpen, cmdFiled, cmdPaid, cmdClosed, cmdDelete}) b->SetEnabled(false);
}

// Gives a new row its list type and sets its four amounts, so that later reads and comparisons do
// not meet unset fields.
void TfrmClaim::SetOwnDefaults(zdb::TZDBTable& row) {
  rowfields::SetText(row, lists::ListType, ToText(TListType::Claim));
  for (const schema::MoneyField& amount :
       {lists::RefundAmount, lists::PolicyCoverage, lists::CurrentValue, lists::ClaimAmount})
    rowfields::SetMoney(row, amount, {});
}

// Takes the values the change tests compare with, so it has to run after the claim's fields are
// filled.
void TfrmClaim::RecordOwnSaved() {
  TClaimUnit& u = claimUnit;
  u.SavedPolicy = PolicyText();
  u.SavedNumber = std::string(edtNumber->Text());
  u.SavedAdjuster = AdjusterText();
  u.SavedFiled = std::string(edtDateFiled->Text());
  u.SavedEvent = std::string(edtEventDate->Text());
  u.SavedReceived = std::string(edtRefundDate->Text());
  u.SavedValue = RowMoney(lists::CurrentValue);
  u.SavedReceivedAmount = RowMoney(lists::RefundAmount);
  // The coverage follows the policy while the claim is shown.
  zdb::TZDBTable& row = Cursor();
  // Writes to the row only while it is being edited. The coverage is not among the values
  // EntryChanged compares here, so bringing it up to date does not make the claim look changed.
  if (EditorMode == TListEditorMode::Edit && row.State() == db::dsEdit)
    CopyPolicyCoverage(row, PolicyText());
}

void TfrmClaim::TrimOwnFields() {
  for (TEdit* e : {edtNumber, edtEventDate, edtDateFiled, edtRefundDate}) parts::TrimText(e);
}

// Moves text still standing in the data-aware boxes into the row's buffer. Without it an amount
// typed just before a button or key acts would be read with its old value. Outside insert and edit
// there is no buffer to fill, so nothing happens.
void TfrmClaim::TakeTypedAmounts() const {
  zdb::TZDBTable& row = Cursor();
  if (row.State() == db::dsInsert || row.State() == db::dsEdit) row.UpdateRecord();
}

// Gives the empty amount when the table is closed or has no rows. A row being inserted is readable
// even while the table is still empty, hence the exception for dsInsert.
rtl::Currency TfrmClaim::RowMoney(const schema::MoneyField& field) const {
  const zdb::TZDBTable& row = Cursor();
  if (!row.Active() || (row.IsEmpty() && row.State() != db::dsInsert)) return {};
  return rowfields::Money(row, field);
}

int32_t TfrmClaim::RowInt(const schema::IntField& field) const {
  const zdb::TZDBTable& row = Cursor();
  if (!row.Active() || (row.IsEmpty() && row.State() != db::dsInsert)) return 0;
  return rowfields::Int(row, field);
}

// ---- Changes.

bool TfrmClaim::AnyEntryMade() const {
  // Name, number and description count as soon as they hold any text; policy, dates and amounts
  // count when they differ from the saved ones, since they may start out filled.
  TakeTypedAmounts();
  const TClaimUnit& u = claimUnit;
  return !edtName->Text().empty() || PolicyText() != u.SavedPolicy || !edtNumber->Text().empty() ||
         !edtDescription->Text().empty() || std::string(edtDateFiled->Text()) != u.SavedFiled ||
         std::string(edtEventDate->Text()) != u.SavedEvent ||
         std::string(edtRefundDate->Text()) != u.SavedReceived ||
         RowMoney(lists::CurrentValue) != u.SavedValue ||
         RowMoney(lists::RefundAmount) != u.SavedReceivedAmount;
}

// Dates are compared with dashes turned to slashes, so retyping 01/02/2020 as 01-02-2020 is no
// change. A waiting status change counts by itself: with '1' stored and Filed as the target the
// test is true although no box was touched.
bool TfrmClaim::EntryChanged() const {
  TakeTypedAmounts();
  const TClaimUnit& u = claimUnit;
  return TListEditor::EntryChanged() || RowMoney(lists::CurrentValue) != u.SavedValue ||
         PolicyText() != u.SavedPolicy || std::string(edtNumber->Text()) != u.SavedNumber ||
         AdjusterText() != u.SavedAdjuster || u.EditStatus != ClaimStatusOf({u.StoredStatus}) ||
         RowMoney(lists::RefundAmount) != u.SavedReceivedAmount ||
         DashesToSlashes(edtEventDate->Text()) != DashesToSlashes(u.SavedEvent) ||
         DashesToSlashes(edtDateFiled->Text()) != DashesToSlashes(u.SavedFiled) ||
         DashesToSlashes(edtRefundDate->Text()) != DashesToSlashes(u.SavedReceived);
}

// ---- Checks.

TClaimEntry TfrmClaim::CheckedEntry() const {
  // Has to come first, because the amounts below are read from the row and not from their boxes.
  TakeTypedAmounts();
  TClaimEntry e;
  e.Mode = EditorMode;
  e.Name = std::string(edtName->Text());
  // The name and policy are given twice, as typed and as loaded, so the checks can tell a kept
  // value from a new one. UpperName is made from the loaded name, not from the typed one.
  e.LoadedName = Entry().Name;
  e.PolicyName = PolicyText();
  e.LoadedPolicyName = claimUnit.SavedPolicy;
  e.EventDate = std::string(edtEventDate->Text());
  e.DateFiled = std::string(edtDateFiled->Text());
  e.DateReceived = std::string(edtRefundDate->Text());
  e.ClaimNumber = std::string(edtNumber->Text());
  e.Status = claimUnit.EditStatus;
  e.Number = Entry().Number;
  e.UpperName = schema::KeyName(Entry().Name);
  e.Items = RowInt(lists::ItemCount);
  e.ClaimAmount = RowMoney(lists::ClaimAmount);
  e.AmountReceived = RowMoney(lists::RefundAmount);
  return e;
}

// A refusal without a line just moves the focus, and the message already shown stays. Refusals
// that are not errors are shown as information.
void TfrmClaim::ApplyRefusal(const TClaimRefusal& refusal) {
  if (!refusal.Line.empty()) {
    if (refusal.Error) {
      SayError(refusal.Line);
    } else {
      SetMessageInfo();
      Say(refusal.Line);
    }
  }
  FocusField(refusal.Focus);
}

void TfrmClaim::FocusField(TClaimField field) {
  TWinControl* to = nullptr;
  switch (field) {
    case TClaimField::Name:
      to = edtName;
      break;
    case TClaimField::Policy:
      to = cbxPolicy;
      break;
    case TClaimField::EventDate:
      to = edtEventDate;
      break;
    case TClaimField::DateFiled:
      to = edtDateFiled;
      break;
    case TClaimField::DateReceived:
      to = edtRefundDate;
      break;
    case TClaimField::Number:
      to = edtNumber;
      break;
    case TClaimField::AmountReceived:
      to = DBRefundAmount;
      break;
    case TClaimField::Okay:
      to = cmdOkay;
      break;
    case TClaimField::FiledButton:
      to = cmdFiled;
      break;
    case TClaimField::OpenButton:
      to = cmdOpen;
      break;
    case TClaimField::ChangeButton:
      to = cmdChange;
      break;
    case TClaimField::None:
      return;
  }
  // Set even if the control cannot take the focus at the moment; TClaimField::None returns earlier
  // and leaves the flag as it was.
  focusMoved_ = true;
  if (to->CanFocus()) to->SetFocus();
}

// The entry checked is a local copy that is dropped afterwards, unlike in StatusClick, which takes
// the status back from it.
bool TfrmClaim::CheckOwnNewEntry() {
  focusMoved_ = false;
  TClaimEntry entry = CheckedEntry();
  TClaimRefusal refusal;
  if (ValidateClaim(entry, refusal)) return true;
  ApplyRefusal(refusal);
  return false;
}

// A change goes through the same checks as a new claim; the entry carries the editor's mode and
// the loaded name to tell the two apart.
bool TfrmClaim::CheckChangedName() {
  return CheckOwnNewEntry();
}

// ---- Saving.

void TfrmClaim::PrepareSave(TListEntry&) {
  // The amount received and the coverage are taken from the row further down, so typed text has to
  // reach it first.
  TakeTypedAmounts();
  TClaimDetails& d = records_.Details;
  d.Status = claimUnit.EditStatus;
  d.Policy = ListEntryNumber(TListType::Policy, PolicyText());
  d.ClaimNumber = std::string(edtNumber->Text());
  // An empty box becomes date 0, meaning no date. Other text has its dashes turned to slashes and
  // is read in the order set by DayFirstOption.
  auto date = [](const TEdit* box) {
    const std::string text = DashesToSlashes(box->Text());
    return text.empty() ? rtl::TDateTime(0) : UserTextToDate(DayFirstOption, text);
  };
  d.EventDate = date(edtEventDate);
  d.Filed = date(edtDateFiled);
  d.Received = date(edtRefundDate);
  const std::string adjuster = AdjusterText();
  // No adjuster is stored as 0 without a lookup; ShowOwnFields reads 0 back as the separator line.
  d.Adjuster = adjuster.empty() ? 0 : ListEntryNumber(TListType::Entity, adjuster);
  d.AmountReceived = RowMoney(lists::RefundAmount);
  d.Coverage = RowMoney(lists::PolicyCoverage);
}

void TfrmClaim::NamesAdded(const TListEntry& entry) {
  SyncEditorClaimStatus(TClaimStatusAction::Added, entry.Name, PolicyText());
}

void TfrmClaim::NamesChanged(const TListEntry& before, const TListEntry& after) {
  // The item editor needs the new name only while it is open and only if the name's key has
  // changed.
  if (schema::KeyName(before.Name) != schema::KeyName(after.Name) && ItemEditorShown.ItemEditorOpen)
    RenameEditorListEntry(before.Name, after.Name, TNameCacheKind::Claim);
}

void TfrmClaim::NamesDeleted(const TListEntry& entry) {
  // Uses the policy saved with the claim, because the drop-down may show another choice that was
  // never written.
  SyncEditorClaimStatus(TClaimStatusAction::Deleted, entry.Name, claimUnit.SavedPolicy);
}

// Runs after the row is written and makes the waiting status the stored one. Example: '1' is
// stored and Filed waits; afterwards '2' is stored, nothing waits, and ApplyFieldStates opens the
// fields of a filed claim.
void TfrmClaim::ChangeWritten(bool fromOk) {
  // The browser reads its grid again after the editor: a closing writes
  // the claim's status once more, after this write's refresh.
  EditorChangedFlag = true;
  TClaimUnit& u = claimUnit;
  // Kept before Pending is cleared, as the status word is written again only if a change was
  // waiting.
  const S waited = u.Pending;
  u.StoredStatus = ToChar(u.EditStatus);
  u.Pending = S::None;
  if (u.EditStatus == S::Closing) {
    const bool closed = RunClosing(fromOk);
    // After OK the window's message, fields and focus are no longer brought up to date; the rest
    // is for CHANGE, which stays on the claim.
    if (fromOk) return;
    SetMessageInfo();
    // A job that did not reach its end leaves the claim closing for the
    // next start, which finishes it.
    Say(closed ? " Claim closing successful."
               : " Claim closing did not finish - it is finished at the next start.");
  } else if (!fromOk && waited != S::None) {
    txtStatus->SetText(std::string(ClaimStatusWord(u.StoredStatus)));
  }
  if (fromOk) return;
  EnableMoves(true);
  ApplyFieldStates();
  cmdOkay->SetFocus();
}

bool TfrmClaim::RunClosing(bool fromOk) {
  zdb::TZDBTable& row = Cursor();
  // The job writes the claim's totals and status on other cursors.
  if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
  // A copy, because showing the entry again below may replace what Entry() returns. The claim is
  // then located afresh, so that the item count comes from its own row wherever the cancel left
  // the cursor.
  const TListEntry claim = Entry();
  LocateListEntry(row, TListType::Claim, 0, claim.Name);
  const int32_t items = rowfields::Int(row, lists::ItemCount);
  const bool closed = RunClaimClosing(claim.Number, items);
  // Reads the claim again to show the totals and status the job wrote. After OK this is left out,
  // and if the claim is not found the old figures stay.
  if (!fromOk && LocateListEntry(row, TListType::Claim, 0, claim.Name)) ShowEntry();
  return closed;
}

// ---- Cancel.

bool TfrmClaim::CancelConfirmed() {
  return Asked(EditorMode == TListEditorMode::Add ? "Data entered will be lost. Continue?"
                                                  : "Changes entered will be lost. Continue?");
}

// Puts the line of the waiting change back and sends the focus to Change, the way to save it.
// Without a waiting change, or outside Edit, nothing happens. The default line is the one for a
// closing.
void TfrmClaim::CancelKept() {
  if (EditorMode != TListEditorMode::Edit || claimUnit.Pending == S::None) return;
  SetMessageInfo();
  switch (claimUnit.Pending) {
    case S::Open:
      Say(" Claim will be reopened - select CHANGE or OK to save.");
      break;
    case S::Filed:
      Say(" Claim will be set to FILED - select CHANGE or OK to save.");
      break;
    case S::Paid:
      Say(" Claim has been set to PAID - select CHANGE or OKAY to save.");
      break;
    default:
      Say(" Claim set to close - select change or okay to close the claim.");
  }
  cmdChange->SetFocus();
}

// True while a status change waits, so the line telling the user how to save it can stay.
bool TfrmClaim::KeepsMessage() const {
  return claimUnit.Pending != S::None;
}

// ---- Fields, keys and buttons.

void TfrmClaim::FieldEntered(TWinControl* field) {
  if (Viewing()) return;
  if (claimUnit.Pending != S::None) {
    if (cmdChange->CanFocus()) cmdChange->SetFocus();
    return;
  }
  const bool received = field == DBRefundAmount || field == edtRefundDate;
  const bool figure = field == txtStatus || field == txtStatusDate || field == DBItems;
  switch (claimUnit.EditStatus) {
    case S::Open:
      if (figure)
        cbxPolicy->SetFocus();
      else if (field == DBCoverage)
        edtNumber->SetFocus();
      else if (field == DBAmount)
        edtEventDate->SetFocus();
      break;
    case S::Filed:
      if (!received) DBRefundAmount->SetFocus();
      break;
    default:
      cmdOkay->SetFocus();
  }
}

// Gives the control that Enter moves to, or null for none. From the name it depends on the status,
// since the boxes that come next may be closed.
TWinControl* TfrmClaim::EnterTarget(const TControl* from) const {
  const S status = claimUnit.EditStatus;
  if (from == edtName) {
    switch (status) {
      case S::Open:
        return cbxPolicy;
      case S::Filed:
        return DBRefundAmount;
      case S::Paid:
        return cmdOpen;
      default:
        return cmdOkay;
    }
  }
  // The null entry cuts the chain between the boxes and the status buttons; the way on from the
  // date received depends on the status and is decided just below.
  const TWinControl* chain[] = {cbxPolicy,    edtNumber,    edtDescription, cbxAdjuster,
                                edtEventDate, edtDateFiled, DBRefundAmount, edtRefundDate,
                                nullptr,      cmdOpen,      cmdFiled,       cmdPaid,
                                cmdClosed,    cmdOkay};
  if (from == edtRefundDate) return status == S::Open ? cmdFiled : cmdOpen;
  // Looks up the control after the given one: the adjuster gives the event date, cmdClosed gives
  // OK. OK is last and has no successor, so it ends in the null result.
  for (size_t i = 0; i + 1 < std::size(chain); ++i)
    if (chain[i] && from == chain[i] && chain[i + 1]) return const_cast<TWinControl*>(chain[i + 1]);
  return nullptr;
}

bool TfrmClaim::OwnKeyDown(uint16_t& key, TShiftState) {
  // F7 passes; the other function keys beep (the family's).
  if (key == VK_F2 + 5) return true;
  return MoveFocusOnEnter(key, EnterTarget(ActiveControl()));
}

void TfrmClaim::StatusClick(S target) {
  // With a change waiting, the line that tells how to save it must not be wiped.
  if (claimUnit.Pending == S::None) ClearMessage();
  TClaimEntry entry = CheckedEntry();
  TClaimRefusal refusal;
  const TClaimStatusChange change =
      RequestClaimStatus(target, entry, DateToOptionText(Entry().CreatedAt), refusal, this);
  // Taken over before the answer is tested, so a status that the request set in the entry counts
  // after a refusal too.
  claimUnit.EditStatus = entry.Status;
  if (!change.Accepted) {
    ApplyRefusal(refusal);
    return;
  }
  txtStatus->SetText(change.StatusWord);
  txtStatusDate->SetText(change.StatusDate);
  SetMessageInfo();
  Say(change.Line);
  // From here the change waits and nothing is written yet. The status buttons and the moves to
  // other claims are closed, so a second request or another claim cannot replace it; ChangeWritten
  // clears it.
  claimUnit.Pending = target;
  for (TBitBtn* b : {cmdOpen, cmdFiled, cmdPaid, cmdClosed}) b->SetEnabled(false);
  EnableMoves(false);
  if (change.LockFields) LockClaimFields();
  // Comes last, when buttons and fields have their final state. Since Pending is set, a box
  // focused here would pass the focus on to Change through FieldEntered.
  FocusField(change.Focus);
}

void TfrmClaim::CalendarClick(TClaimDateBox box, TEdit* edit, const TSpeedButton& button) {
  ClearMessage();
  // The rules for the calendars are given the amount received, so a typed amount must be in the
  // row before it is passed on.
  TakeTypedAmounts();
  const TClaimCalendar pick =
      ClaimCalendarClick(box, button, std::string(edit->Text()), EditorMode, claimUnit.EditStatus,
                         RowMoney(lists::RefundAmount));
  if (!pick.ErrorLine.empty()) SayError(pick.ErrorLine);
  // The box is written only when the answer asks for it; otherwise the date typed there stays.
  if (pick.Write) edit->SetText(pick.Text);
  FocusField(pick.Focus);
}

void TfrmClaim::cbxPolicyChange() {
  if (claimUnit.Pending == S::None) ClearMessage();
  // Returns the drop-down to the policy the claim was shown with, then says why. SavedPolicyIndex
  // is not moved by an accepted choice, so it still names the loaded policy.
  const auto back = [this](const std::string& line) {
    cbxPolicy->SetItemIndex(claimUnit.SavedPolicyIndex);
    SayError(line);
  };
  if (Viewing()) return back(" Changes not allowed in VIEW mode.");
  switch (claimUnit.EditStatus) {
    case S::Open:
      // The policy is fixed as soon as the claim holds one item, even while it is open.
      if (RowInt(lists::ItemCount) > 0)
        return back(" Policy cannot be changed once items have been assigned to claim.");
      // The coverage is copied at once, so the figure beside the drop-down matches the new policy
      // before anything is saved.
      CopyPolicyCoverage(Cursor(), PolicyText());
      return;
    case S::Filed:
      return back(" Claim has been filed - change of policy is invalid.");
    case S::Paid:
      return back(" Claim has been paid - change of policy is invalid.");
    case S::Closed:
      return back(" Claim has been closed - change of policy is invalid.");
    default:
      return back("Claim is in the process of closing. change of policy is invalid.");
  }
}

// Opens the named entry in its own editor in LookUp mode; with no name chosen it warns instead, as
// there is nothing to look up.
void TfrmClaim::ShowInfo(TListType letter, const std::string& name, const char* noneBox) {
  if (claimUnit.Pending == S::None) ClearMessage();
  if (name.empty()) {
    Warn(noneBox);
    return;
  }
  RunListEditor(letter, TListEditorMode::LookUp, name);
}

// ---- Deleting.

void TfrmClaim::RefuseDeletion(TEntryUse use, const TListEntry& entry) {
  std::string text(" ");
  if (use == TEntryUse::Totals)
    text.append(schema::KeyName(entry.Name)).append(" amounts not zero - delete not allowed.");
  else
    text.append(entry.Name).append(" is in use. Delete not allowed.");
  Warn(text);
  SayError(" " + text);
}

}  // namespace app
