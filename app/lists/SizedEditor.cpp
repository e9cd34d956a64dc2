/*
 * Gives list editors for rooms and boxes their size fields, usage figure, check boxes and content
 * totals. A TSizeRules table supplies what differs between the two, such as wording, beeps, digits
 * and settings. ShownSized reads the controls, and saving, checking, usage and the test for
 * changes all build on it. ShowOwnFields or ResetOwnFields fills the controls; RecordOwnSaved then
 * has to note that state, since later comparisons and the undoing of clicks in view mode rely on
 * it. While code sets the check boxes, settingBoxes_ keeps their click handlers quiet.
 */
#include "app/lists/SizedEditor.h"

#include <cstdlib>

#include "app/datamodel/Messages.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/ui/Dialogs.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// An empty field counts as 0, and reading stops at the first character that is no digit. The
// longest field takes nine digits, and 999999999 still fits in 32 bits.
int32_t NumberIn(const TEdit* edit) {
  const std::string text(edit->Text());
  if (text.empty()) return 0;
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Indexed by the value of TDimension, as are edtFeet and edtInches, so all three must keep the
// same order.
constexpr const char* kDimensionNames[] = {"Height", "Length", "Width"};

}  // namespace

const TSizeRules& RoomSizeRules() {
  // The values are matched to the members by position, so a new member needs its value at the same
  // place in both tables. The settings are read through functions at the moment of use, so a
  // changed setting counts at once though the table is built only once.
  static const TSizeRules rules = {
      false,
      "Inches must be less than 12",
      " Inches must be less than 12 - ADD FAILED.",
      [] { return Settings.RequireRoomSize; },
      "Add failed - *room size required.",
      "Change failed - *room size is required.",
      " Add failed - room size required.",
      " Change failed - room size required.",
      false,
      [] { return Settings.RoomFullLimitOn; },
      " Room size is invalid.",
      true,
      " Roo&m Is Full",
      " Room Is Full",
      // A room's width takes as many digits as its field holds.
      {2, 2, 9},
  };
  return rules;
}

const TSizeRules& BoxSizeRules() {
  static const TSizeRules rules = {
      true,
      "Inches must be from 1 to 11",
      " Inches must be less than 12.",
      [] { return Settings.RequireBoxSize; },
      "Box size is required.",
      "Box size is required.",
      " Box size is required.",
      " Box size is required.",
      true,
      [] { return Settings.BoxFullLimitOn; },
      " Box size is invalid.",
      false,
      " Bo&x Is Full",
      " Box Is Full",
      {2, 2, 2},
  };
  return rules;
}

TSizedListEditor::TSizedListEditor(TComponent* owner, TListEditorTexts texts, TListEditorUnit& unit,
                                   TListRecordService& records, const TSizeRules& rules)
    : TListEditor(owner, std::move(texts), unit, records), rules_(rules) {}

void TSizedListEditor::LayOutTop() {
  SetClientWidth(600);
  // 568 is the client width of 600 less 16 on either side, the width of the totals group and the
  // message line too.
  edtDescription->SetWidth(568);
  lblCreated->SetLeft(300);
  lblCreateDate->SetLeft(300);
  sbtnHelp->SetLeft(562);
}

void TSizedListEditor::LayOutButtons(int bottom) {
  // For a room bottom is 334: the rows lie at 346 and 376, the message line at 412, and the client
  // height becomes 447.
  const int row1 = bottom + 12, row2 = row1 + 30;
  int left = 16;
  for (TBitBtn* b : {cmdOkay, cmdChange, cmdCancel}) {
    b->SetBounds(left, row1, 80, 25);
    left += 86;
  }
  // Add takes the very spot of Change, so only one of the two can be shown at a time.
  cmdAdd->SetBounds(cmdChange->Left(), row1, 80, 25);
  cmdHelp->SetBounds(504, row1, 80, 25);
  left = 16;
  for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext, cmdDelete}) {
    b->SetBounds(left, row2, 80, 25);
    left += 86;
  }
  txtMessage->SetBounds(16, row2 + 36, 568, 23);
  SetClientHeight(row2 + 36 + 23 + 12);
}

TDBEdit* TSizedListEditor::TotalsEdit(TWinControl* parent, const char* caption,
                                      const schema::FieldSpec& field, int left, int top) {
  parts::Label(this, parent, caption, left, top + 3);
  // Captions in the left column get more room: left 10 puts the edit at 98, left 206 puts it at
  // 256.
  auto* edit = parts::Put<TDBEdit>(this, parent, left + (left < 100 ? 88 : 50), top, 96, 23);
  edit->SetDataField(std::string(field.Name));
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  edit->SetColor(clBtnFace);
  return edit;
}

// Creates the three groups below top and returns the lower edge of the last, so the caller can
// place its buttons there. It must run before anything that uses the size fields or check boxes.
int TSizedListEditor::BuildSizeGroups(int top, db::TDataSource* source, bool withBoxes) {
  gbxSize = parts::Put<TGroupBox>(this, this, 16, top, 372, 74);
  gbxSize->SetCaption(" Size ");
  // Pointers to the members, so that the loop can store each new label in its own member.
  TLabel** labels[] = {&lblHeight, &lblLength, &lblWidth};
  for (size_t i = 0; i < 3; ++i) {
    const int left = 10 + static_cast<int>(i) * 120;
    *labels[i] = parts::Label(this, gbxSize, kDimensionNames[i], left, 18);
    TEdit* feet = parts::Put<TEdit>(this, gbxSize, left, 36, 44, 23);
    feet->SetMaxLength(rules_.FeetDigits[i]);
    parts::Label(this, gbxSize, "ft", left + 47, 40);
    TEdit* inches = parts::Put<TEdit>(this, gbxSize, left + 62, 36, 32, 23);
    // The width's inches take as many digits as its feet, the other two only 2. A value of 12 or
    // more can therefore be typed and is left to CheckEntryInches.
    inches->SetMaxLength(i == 2 ? rules_.FeetDigits[2] : 2);
    parts::Label(this, gbxSize, "in", left + 97, 40);
    (*labels[i])->SetFocusControl(feet);
    edtFeet[i] = feet;
    edtInches[i] = inches;
    for (TEdit* e : {feet, inches}) {
      // No negative sizes: digits only.
      e->OnKeyPress = [](TObject*, char& key) {
        // Backspace has to pass, or nothing typed could be erased; a key set to 0 is dropped.
        if (key != '\b' && (key < '0' || key > '9')) key = 0;
      };
      e->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        ClearMessage();
        // In view mode a click does not leave the cursor in a field that cannot be changed.
        if (Viewing()) cmdCancel->SetFocus();
      };
    }
  }

  gbxUsage = parts::Put<TGroupBox>(this, this, 396, top, 188, 74);
  gbxUsage->SetCaption(" Usage ");
  txtUsage = parts::Label(this, gbxUsage, "  0%", 12, 30);
  txtUsage->Font()->SetStyle({fsBold});
  ckbFull = parts::Put<TCheckBox>(this, gbxUsage, 62, 18, 120, 22);
  ckbFull->SetCaption(rules_.FullCaption);
  ckbLimitOn = parts::Put<TCheckBox>(this, gbxUsage, 62, 44, 120, 22);
  ckbLimitOn->SetCaption(" Limit &On");
  ckbFull->OnClick = [this](TObject*) { FullClick(); };
  ckbLimitOn->OnClick = [this](TObject*) { LimitClick(); };

  const int totalsTop = top + 82;
  gbxTotals = parts::Put<TGroupBox>(this, this, 16, totalsTop, 568, 112);
  gbxTotals->SetCaption(" Content Totals ");
  // The room's figures have their long names, the box's the short ones.
  const bool room = withBoxes;
  DBValue = TotalsEdit(gbxTotals, room ? "Current Value" : "Value", lists::CurrentValue, 10, 20);
  DBPaid = TotalsEdit(gbxTotals, room ? "Amount Paid" : "Paid", lists::PaidAmount, 10, 50);
  DBReplace =
      TotalsEdit(gbxTotals, room ? "Replace Cost" : "Replace", lists::ReplacementValue, 10, 80);
  DBItems = TotalsEdit(gbxTotals, "Items", lists::ItemCount, 206, 20);
  // Made only for the editor that counts boxes, which is why the loop at the end tests each
  // pointer before use.
  if (withBoxes) DBBoxes = TotalsEdit(gbxTotals, "Boxes", lists::BoxesLocated, 206, 50);
  gbxVolume = parts::Put<TGroupBox>(this, gbxTotals, 366, 10, 94, 92);
  gbxVolume->SetCaption(" Volume ");
  gbxWeight = parts::Put<TGroupBox>(this, gbxTotals, 466, 10, 94, 92);
  gbxWeight->SetCaption(" Weight ");
  auto pairEdit = [this](TGroupBox* group, const char* caption, const schema::FieldSpec& field,
                         int top) {
    parts::Label(this, group, caption, 8, top);
    auto* edit = parts::Put<TDBEdit>(this, group, 8, top + 15, 78, 23);
    edit->SetDataField(std::string(field.Name));
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    edit->SetColor(clBtnFace);
    return edit;
  };
  DBFeet = pairEdit(gbxVolume, room ? "Cubic Feet" : "Cu. Feet", lists::CubicFeet, 14);
  DBInches = pairEdit(gbxVolume, room ? "Cubic Inches" : "Cu. Inches", lists::CubicInches, 52);
  DBPounds = pairEdit(gbxWeight, "Pounds", lists::Pounds, 14);
  DBOunces = pairEdit(gbxWeight, "Ounces", lists::Ounces, 52);
  for (TDBEdit* e :
       {DBValue, DBPaid, DBReplace, DBItems, DBBoxes, DBFeet, DBInches, DBPounds, DBOunces})
    if (e) e->SetDataSource(source);
  return totalsTop + 112;
}

bool TSizedListEditor::Viewing() const {
  return EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp;
}

// ---- The size shown and saved.

TSizedFields TSizedListEditor::ShownSized() const {
  // Reads the controls and not the row, so sizes typed but not yet saved are included.
  TSizedFields f;
  for (TDimension d : kDimensions) {
    const size_t i = static_cast<size_t>(d);
    f.Size.Feet(d) = NumberIn(edtFeet[i]);
    f.Size.Inches(d) = NumberIn(edtInches[i]);
  }
  f.Full = ckbFull->Checked();
  f.Limit = ckbLimitOn->Checked();
  return f;
}

std::string TSizedListEditor::ComputeUsageText() const {
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // arguments. The size is the one on the screen, while the amount comes from the row under the
  // cursor.
  return app::ComputeUsageText(ShownSized().Size, UsageAmountOf(Cursor()));
}

void TSizedListEditor::ShowUsage() {
  // A room or box marked full shows 100% whatever its size and contents would give.
  txtUsage->SetCaption(ckbFull->Checked() ? "100%" : ComputeUsageText());
}

void TSizedListEditor::ShowOwnFields() {
  const TSizedFields f = ReadSizedFields(Cursor());
  for (TDimension d : kDimensions) {
    const size_t i = static_cast<size_t>(d);
    edtFeet[i]->SetText(std::to_string(f.Size.Feet(d)));
    edtInches[i]->SetText(std::to_string(f.Size.Inches(d)));
  }
  // Setting a check box can run its click handler, which would clear the message and, in view
  // mode, refuse the change. The flag prevents both.
  settingBoxes_ = true;
  ckbFull->SetChecked(f.Full);
  ckbLimitOn->SetChecked(f.Limit);
  settingBoxes_ = false;
  ShowUsage();
  // A stored size may have some dimensions at zero and others not. This only reports it; nothing
  // is corrected.
  if (SizeIsPartial(f.Size)) {
    SayError(rules_.InvalidLine);
    if (rules_.InvalidBeeps) BeepForMessage();
  }
}

void TSizedListEditor::ResetOwnFields() {
  for (size_t i = 0; i < 3; ++i) {
    edtFeet[i]->SetText("0");
    edtInches[i]->SetText("0");
  }
  settingBoxes_ = true;
  ckbFull->SetChecked(false);
  ckbLimitOn->SetChecked(rules_.LimitDefault());
  settingBoxes_ = false;
  // Set directly, because ShowUsage would take its amount from the row under the cursor, which is
  // not the new entry's.
  txtUsage->SetCaption("  0%");
}

void TSizedListEditor::RecordOwnSaved() {
  // Taken from the controls, so they must already show the saved values.
  savedSized_ = ShownSized();
}

void TSizedListEditor::TrimOwnFields() {
  // Starts each round of checks with no focus change noted; the checks set the flag when they send
  // the user to a field. ShownSized reads an empty field as 0 anyway, so filling in "0" changes
  // the display but not the comparison.
  focusMoved_ = false;
  for (size_t i = 0; i < 3; ++i)
    for (TEdit* e : {edtFeet[i], edtInches[i]})
      if (e->Text().empty()) e->SetText("0");
}

bool TSizedListEditor::SizedChanged() const {
  // The check boxes count as well as the six numbers, so a click on Full alone makes the entry
  // changed.
  return !(ShownSized() == savedSized_);
}

bool TSizedListEditor::AnyEntryMade() const {
  return TListEditor::AnyEntryMade() || SizedChanged();
}

bool TSizedListEditor::EntryChanged() const {
  return TListEditor::EntryChanged() || SizedChanged();
}

void TSizedListEditor::LockOwnFields(bool locked) {
  for (size_t i = 0; i < 3; ++i)
    for (TEdit* e : {edtFeet[i], edtInches[i]}) {
      e->SetReadOnly(locked);
      e->SetTabStop(!locked);
    }
  // The boxes only leave the tab order; a click still reaches them and is undone by RefuseInView.
  for (TCheckBox* box : {ckbFull, ckbLimitOn}) box->SetTabStop(!locked);
  const bool typing = !locked;
  for (size_t i = 0; i < 3; ++i) {
    TLabel* label = i == 0 ? lblHeight : i == 1 ? lblLength : lblWidth;
    // Labels end in a colon when locked, and the check box captions below lose their access keys.
    label->SetCaption(std::string(kDimensionNames[i]) + (typing ? "" : ":"));
  }
  ckbFull->SetCaption(typing ? rules_.FullCaption : rules_.FullCaptionView);
  ckbLimitOn->SetCaption(typing ? " Limit &On" : " Limit On");
}

// ---- The checks.

bool TSizedListEditor::CheckEntryInches() {
  // Returns true when something was refused. With EveryInches set, each faulty field gets its own
  // warning and the focus ends on the last; otherwise only the first is reported.
  bool refused = false;
  for (TDimension d : InchesOfTwelveOrMore(ShownSized().Size)) {
    Warn(rules_.InchesBox);
    SayError(rules_.InchesLine);
    edtInches[static_cast<size_t>(d)]->SetFocus();
    focusMoved_ = true;
    refused = true;
    if (!rules_.EveryInches) break;
  }
  return refused;
}

// Returns true when the size is refused. If the setting requires a size, one zero dimension is
// enough. If not, a size left wholly at zero passes, but a height and length without a width
// brings " Width cannot be zero when size is entered."
bool TSizedListEditor::CheckSizeEntered() {
  const TEntrySize size = ShownSized().Size;
  const std::optional<TDimension> zero = FirstZeroDimension(size);
  const bool adding = EditorMode == TListEditorMode::Add;
  if (rules_.SizeRequired() && zero) {
    SetMessageError();
    Warn(adding ? rules_.RequiredBoxAdd : rules_.RequiredBoxChange);
    Say(adding ? rules_.RequiredLineAdd : rules_.RequiredLineChange);
    edtFeet[static_cast<size_t>(*zero)]->SetFocus();
    focusMoved_ = true;
    BeepForMessage();
    return true;
  }
  if (!SizeIsPartial(size)) return false;
  SetMessageError();
  // Relies on a partial size having a zero dimension; without one the optional would be empty
  // here.
  Say(std::string(" ") + kDimensionNames[static_cast<size_t>(*zero)] +
      " cannot be zero when size is entered.");
  edtFeet[static_cast<size_t>(*zero)]->SetFocus();
  focusMoved_ = true;
  if (rules_.PartialBeeps) BeepForMessage();
  return true;
}

bool TSizedListEditor::CheckOwnNewEntry() {
  // The second check runs only if the first finds nothing, so the user is not sent to two fields
  // at once.
  return !CheckEntryInches() && !CheckSizeEntered();
}

// ---- The check boxes.

void TSizedListEditor::RefuseInView(TCheckBox* box, bool saved) {
  // The click has already switched the box, so the saved state is put back, with the flag set to
  // keep that from counting as another click.
  SayError(" Changes not allowed in VIEW mode.");
  BeepForMessage();
  settingBoxes_ = true;
  box->SetChecked(saved);
  settingBoxes_ = false;
  cmdCancel->SetFocus();
}

void TSizedListEditor::FullClick() {
  if (settingBoxes_) return;
  ClearMessage();
  if (Viewing()) return RefuseInView(ckbFull, savedSized_.Full);
  ShowUsage();
}

// The limit does not enter the usage figure, so unlike FullClick nothing is recomputed.
void TSizedListEditor::LimitClick() {
  if (settingBoxes_) return;
  ClearMessage();
  if (Viewing()) RefuseInView(ckbLimitOn, savedSized_.Limit);
}

// ---- Keys.

bool TSizedListEditor::OwnKeyDown(uint16_t& key, TShiftState) {
  if (key != VK_RETURN || !Settings.EnterMovesFocus) return false;
  const std::vector<TWinControl*> chain = EnterChain();
  // The bound i + 1 leaves out the last control, which has no successor: Enter there returns false
  // and keeps its usual effect. An empty chain ends the same way. After a move the key is cleared
  // so that Enter does nothing more.
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    if (ActiveControl() == chain[i]) {
      chain[i + 1]->SetFocus();
      key = 0;
      return true;
    }
  return false;
}

}  // namespace app
