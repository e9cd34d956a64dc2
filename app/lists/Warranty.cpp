/*
 * Shows one warranty at a time and lets it be added, changed or deleted by filling in the hooks of
 * TListEditor. ShowOwnFields copies the texts, dates and provider into the boxes, while the two
 * amounts are bound straight to the table row. Shown gathers the details other than the dates back
 * for the change checks and for PrepareSave. The file-level unit keeps the last recorded entry and
 * the last checked period: RecordOwnSaved has to run before changes can be judged, and CheckDates
 * before PrepareSave, which takes its dates from that check.
 */
#include "app/lists/Warranty.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/lists/EntryBoxes.h"
#include "app/main/BooksetSettings.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// The editor's state beyond the base's. The dates are remembered as the texts in the boxes,
// because Shown leaves the Start and End of Saved unset; Entered is the outcome of the latest
// CheckDates, parsed dates included.
struct TWarrantyUnit : TListEditorUnit {
  TWarrantyDetails Saved;
  std::string SavedStart, SavedEnd;
  TEnteredPeriod Entered;
};
// One object for the whole program, handed to the base by reference, so its contents outlive any
// single form.
TWarrantyUnit warrantyUnit;
// The reset assigns a default-made unit, which drops the saved details, both date texts and the
// checked period together. A field added to the unit is covered without a change here.
const TStateReset kUnitReset([] { warrantyUnit = {}; });

constexpr int kWidth = 540;
// Leaves a margin of 16 on each side: 540 - 32 = 508.
constexpr int kGroupWidth = kWidth - 32;

// Starts from the standard texts for the list type and overrides them one by one, so a text not
// set here keeps its standard wording.
TListEditorTexts MakeTexts() {
  TListEditorTexts t =
      StandardEditorTexts(TListType::Warranty, "warranty", "Warranty", "warranties", 3);
  t.HelpNew = 681;
  t.HelpEdit = 683;
  t.HelpDelete = 684;
  t.HelpDataLoss = 835;
  t.FixedPosition = false;
  t.SwitchesFonts = false;
  t.ViewClosesWhenNotFound = false;
  t.EditsShownRow = true;
  t.NameFaultsInOrder = true;
  t.OtherAllowed = kNameCharacters;
  // The ampersand marks the Alt letter of the label. The view variants leave it out, as FormShown
  // does for the warranty's own labels.
  t.NameLabel = "&Warranty:";
  t.NameLabelView = "Warranty:";
  t.DescriptionLabel = "De&scription:";
  t.DescriptionLabelView = "Description:";
  t.EnterNameBox = "Please enter the warranty name.";
  t.EnterNameLine = " Please enter the warranty name.";
  t.OnlyZsBox = "The warranty name cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new warranty.";
  t.TooShortBox = "Warranty name entered is invalid.";
  t.TooShortSecond = "Three characters are required.";
  t.TooShortLine = " The warranty name is invalid - at least 3 characters are required.";
  t.FirstCharBox = "First character is invalid.";
  t.FirstCharLine = " First character must be a letter or a number.";
  t.SpecialBox = "Special characters invalid for name";
  t.SpecialLine = " Special characters invalid for name";
  t.ExistsBox = "Warranty already exists.";
  t.ExistsLine = " Warranty already exists...";
  t.BooksetMissingBox = "ERROR: Bookset record not found [26]";
  t.BooksetMissingLine = " Add failed - Bookset record not found [26]";
  t.BooksetNotFoundBox = "ERROR: Bookset not found [78]";
  t.MaximumBox = "Maximum limite has been reached.";
  t.MaximumSecond = "Additional warranties are not allowed.";
  t.MaximumLine = " Add failed - number of warranties at maximum.";
  t.AddQuestion = "Are you sure you want to add this warranty contract?";
  t.ChangeQuestion = "Are you sure you want to change this warranty contract?";
  t.AddedLine = " Warranty added successfully.";
  t.NoChangesBox = "";
  t.FirstShownLine = " First warranty already displayed.";
  t.LastShownLine = " Last warranty already displayed.";
  t.FirstNotFoundBox = "ERROR: First warranty record not found [114]";
  t.FirstNotFoundLine = " ERROR: First warranty record not found.";
  t.LastStepLine = " Last Warranty is displayed";
  t.DeleteChangedLine = " Changes have been made - delete not allowed.";
  t.DeleteNotFoundBox = "{NAME} not found.";
  t.DeletedLine = "Delete of {NAME} successful.";
  return t;
}

std::string TextOf(const TEdit* edit) {
  return std::string(edit->Text());
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference given to the base
// constructor stays valid.
const TListEditorTexts& WarrantyEditorTexts() {
  static const TListEditorTexts texts = MakeTexts();
  return texts;
}

// The base is constructed before the member records_, so its constructor may keep the reference
// but must not use the object yet.
TfrmWarranty::TfrmWarranty(TComponent* owner)
    : TListEditor(owner, WarrantyEditorTexts(), warrantyUnit, records_) {
  SetCaption("Warranty");
  SetPosition(poScreenCenter);
  edtWarranty = edtName;
  BuildControls();
  // The base's show handler is copied first and then wrapped, since assigning OnShow would
  // otherwise lose it. The provider list has to be loaded before it runs, because ShowOwnFields
  // picks the entry's provider out of that list. FormShown is skipped when the base's handler has
  // hidden the form or already set a modal result.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    LoadProviderList(cbxProvider, lists::IsWarrantyProvider);
    if (EditorMode == TListEditorMode::Add) ResetOwnFields();
    familyShow(sender);
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
}

void TfrmWarranty::BuildControls() {
  SetClientWidth(kWidth);
  lblName->SetBounds(16, 12, 100, 16);
  edtName->SetBounds(16, 28, 200, 23);
  lblCreated->SetBounds(300, 12, 80, 16);
  lblCreateDate->SetBounds(300, 32, 100, 16);
  sbtnHelp->SetLeft(kWidth - 38);

  gbxWarranty = parts::Put<TGroupBox>(this, this, 16, 62, kGroupWidth, 140);
  gbxWarranty->SetCaption(" Warranty Info ");
  edtContract =
      LabelledBox<TEdit>(this, gbxWarranty, lblContract, "C&ontract No:", 100, 20, 150, 12, 16);
  // The description box and its label come from the base and are moved into the group here, so the
  // bounds that follow count from the group's corner. The width 508 - 112 = 396 ends the box at
  // 496, 12 short of the group's right edge.
  edtDescription->SetParent(gbxWarranty);
  edtDescription->SetBounds(100, 48, kGroupWidth - 112, 23);
  lblDescription->SetParent(gbxWarranty);
  lblDescription->SetBounds(12, 51, 86, 16);
  cbxProvider =
      LabelledBox<TComboBox>(this, gbxWarranty, lblProvider, "&Provider:", 100, 76, 240, 12);
  // A drop-down list takes no typed text, so the provider can only be one of those loaded.
  cbxProvider->SetStyle(csDropDownList);
  btnProviderInfo = GlyphButton(this, gbxWarranty, "sbtnLookUp", "Provider Info", 344, 76);
  btnProviderInfo->OnClick = [this](TObject*) { btnProviderInfoClick(); };
  DBDeductible =
      LabelledBox<TDBEdit>(this, gbxWarranty, lblDeductible, "Ded&uctible:", 100, 104, 90, 12);
  DBCost = LabelledBox<TDBEdit>(this, gbxWarranty, lblCost, "Cos&t:", 242, 104, 90, 204);
  // Both amounts are edited directly in the current row of the lists table. That is why no other
  // method here sets or clears their text, and why Shown reads them from the row.
  for (auto [edit, field] :
       {std::pair{DBDeductible, &lists::Deductible}, std::pair{DBCost, &lists::WarrantyCost}}) {
    // A plain copy, because a C++17 lambda cannot capture a structured binding. It is captured by
    // value, so each handler keeps its own box after the loop ends.
    TDBEdit* box = edit;
    box->SetDataSource(DataMod->dsLists);
    box->SetDataField(std::string(field->Name));
    box->OnKeyPress = [box](TObject*, char& key) { AmountKeyPress(box, key); };
  }
  edtStartDate = LabelledBox<TEdit>(this, gbxWarranty, lblStartDate, "Sta&rt:", 100, 132, 90, 12);
  BtnStartCalendar = GlyphButton(this, gbxWarranty, "sbtnCalendar", "Start Calendar", 192, 132);
  edtEndDate = LabelledBox<TEdit>(this, gbxWarranty, lblEndDate, "&End:", 270, 132, 90, 230);
  BtnEndCalendar = GlyphButton(this, gbxWarranty, "sbtnCalendar", "End Calendar", 362, 132);
  // The date row starts at 132 and would not fit in the 140 the group was created with. At 166
  // high the group ends at 62 + 166 = 228, which leaves 8 before the contact group at 236; a
  // change of height has to move that group too.
  gbxWarranty->SetHeight(166);
  for (TEdit* date : {edtStartDate, edtEndDate}) MakeDateBox(date, true);
  BtnStartCalendar->OnClick = [this](TObject*) {
    PickDateForBox(*this, edtStartDate, *BtnStartCalendar, cmdHelp);
  };
  BtnEndCalendar->OnClick = [this](TObject*) {
    PickDateForBox(*this, edtEndDate, *BtnEndCalendar, cmdHelp);
  };

  gbxContact = parts::Put<TGroupBox>(this, this, 16, 236, kGroupWidth, 108);
  gbxContact->SetCaption(" Contact Info ");
  edtContact = LabelledBox<TEdit>(this, gbxContact, lblContact, "Co&ntact:", 100, 20, 240, 12, 32);
  edtPhone = LabelledBox<TEdit>(this, gbxContact, lblPhone, "P&hone:", 100, 48, 130, 12, 14);
  edtPhoneExt = LabelledBox<TEdit>(this, gbxContact, lblPhoneExt, "E&xt:", 280, 48, 60, 244, 6);
  edtEmail = LabelledBox<TEdit>(this, gbxContact, lblEmail, "E-&Mail:", 100, 76, 240, 12, 48);
  edtFax = LabelledBox<TEdit>(this, gbxContact, lblFax, "&Fax:", 390, 76, 106, 354, 20);
  ClearMessageOnPress(*this, {edtName, edtDescription, DBDeductible, DBCost, edtStartDate,
                              edtEndDate, edtContact, edtPhone, edtPhoneExt, edtEmail, edtFax});
  LayOutButtons();
}

// Places the buttons 12 below the contact group: 236 + 108 + 12 = 356. It runs once while the form
// is built and again from FormShown, when the editor's mode is settled.
void TfrmWarranty::LayOutButtons() {
  LayOutButtonRows(gbxContact->Top() + gbxContact->Height() + 12, kWidth, true);
}

// After the family's show: the warranty's layout by mode.
void TfrmWarranty::FormShown() {
  LayOutButtons();
  if (EditorMode == TListEditorMode::Add) {
    // Shown, off: a new warranty is no step in the list.
    for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext, cmdDelete}) {
      b->SetVisible(true);
      b->SetEnabled(false);
    }
    // A new warranty starts at its name, unlike FocusFirstField, which goes to the contract
    // number.
    edtName->SetFocus();
  }
  // Nothing can be typed while viewing, so the labels give up their Alt letters. The captions are
  // not put back afterwards: the form is taken to stay in its mode once shown.
  if (Viewing()) {
    SetHelpContext(686);
    lblContract->SetCaption("Contract No:");
    lblProvider->SetCaption("Provider:");
    lblDeductible->SetCaption("Deductible:");
    lblCost->SetCaption("Cost:");
    lblStartDate->SetCaption("Start:");
    lblEndDate->SetCaption("End:");
    lblContact->SetCaption("Contact:");
    lblPhone->SetCaption("Phone:");
    lblPhoneExt->SetCaption("Ext:");
    lblEmail->SetCaption("E-Mail:");
    lblFax->SetCaption("Fax:");
  }
}

// ---- The entry shown.

void TfrmWarranty::ShowOwnFields() {
  // Fills only the boxes that are not bound to the row. The deductible and cost follow the cursor
  // by themselves.
  const TWarrantyDetails d = ReadWarrantyDetails(Cursor());
  edtContract->SetText(d.Contract);
  ShowProvider(cbxProvider, d.Provider);
  edtStartDate->SetText(DateBoxText(d.Start));
  edtEndDate->SetText(DateBoxText(d.End));
  edtContact->SetText(d.Contact);
  edtPhone->SetText(d.Phone);
  edtPhoneExt->SetText(d.Extension);
  edtEmail->SetText(d.Email);
  edtFax->SetText(d.Fax);
  // Always with slashes.
  lblCreateDate->SetCaption(FormatDateByFlags(DayFirstOption, false, Entry().CreatedAt));
}

// Text boxes become read-only instead of disabled, so their contents can still be selected and
// copied. They also leave the tab order. The combo box has no such state and is disabled.
void TfrmWarranty::LockOwnFields(bool locked) {
  for (TEdit* e : {edtContract, edtStartDate, edtEndDate, edtContact, edtPhone, edtPhoneExt,
                   edtEmail, edtFax}) {
    e->SetReadOnly(locked);
    e->SetTabStop(!locked);
  }
  for (TDBEdit* e : {DBDeductible, DBCost}) {
    e->SetReadOnly(locked);
    e->SetTabStop(!locked);
  }
  cbxProvider->SetEnabled(!locked);
  cbxProvider->SetTabStop(!locked);
}

// The start date is preset to today in the user's date format, so a fresh entry is not blank.
// AnyEntryMade therefore compares that box with the recorded text instead of testing for empty.
void TfrmWarranty::ResetOwnFields() {
  for (TEdit* e : {edtContract, edtEndDate, edtContact, edtPhone, edtPhoneExt, edtEmail, edtFax})
    e->SetText("");
  cbxProvider->SetItemIndex(-1);
  edtStartDate->SetText(DateToUserText(DayFirstOption, DashDatesOption, rtl::Now()));
}

TWarrantyDetails TfrmWarranty::Shown() const {
  zdb::TZDBTable& row = Cursor();
  // Moves amounts still being typed from the bound edits into the row buffer; without this, the
  // row would give the values from before the typing. It is done only while the row is being
  // inserted or edited.
  if (row.State() == db::dsInsert || row.State() == db::dsEdit) row.UpdateRecord();
  // With no open table or no row, both amounts count as zero instead of being read.
  const bool hasRow = row.Active() && !row.IsEmpty();
  TWarrantyDetails d;
  d.Contract = TextOf(edtContract);
  d.Provider = ProviderNumber(cbxProvider);
  d.Deductible = hasRow ? rowfields::Money(row, lists::Deductible) : rtl::Currency();
  d.Cost = hasRow ? rowfields::Money(row, lists::WarrantyCost) : rtl::Currency();
  d.Contact = TextOf(edtContact);
  d.Phone = TextOf(edtPhone);
  d.Extension = TextOf(edtPhoneExt);
  d.Email = TextOf(edtEmail);
  d.Fax = TextOf(edtFax);
  return d;
}

// Takes the snapshot that EntryChanged and AnyEntryMade compare against. The date texts are taken
// separately because Shown does not return them.
void TfrmWarranty::RecordOwnSaved() {
  warrantyUnit.Saved = Shown();
  warrantyUnit.SavedStart = TextOf(edtStartDate);
  warrantyUnit.SavedEnd = TextOf(edtEndDate);
}

void TfrmWarranty::TrimOwnFields() {
  for (TEdit* e : {edtContract, edtContact, edtPhone, edtPhoneExt, edtEmail, edtFax})
    parts::TrimText(e);
}

// Gives the date parsed by the latest CheckDates, not what the box holds now; a text typed after
// that check is not reflected.
rtl::TDateTime TfrmWarranty::EnteredStartDate() const {
  return warrantyUnit.Entered.Start;
}
rtl::TDateTime TfrmWarranty::EnteredEndDate() const {
  return warrantyUnit.Entered.End;
}

// ---- Changes.

bool TfrmWarranty::AnyEntryMade() const {
  // Any text, provider or amount above zero counts as an entry, and so does a start date that no
  // longer matches the recorded one. An untouched preset date does not.
  const TWarrantyDetails d = Shown();
  const rtl::Currency zero;
  return TListEditor::AnyEntryMade() || !d.Contract.empty() || d.Provider > 0 ||
         d.Deductible > zero || d.Cost > zero || TextOf(edtStartDate) != warrantyUnit.SavedStart ||
         !edtEndDate->Text().empty() || !d.Contact.empty() || !d.Phone.empty() ||
         !d.Extension.empty() || !d.Email.empty() || !d.Fax.empty();
}

bool TfrmWarranty::EntryChanged() const {
  // Dates are compared as text, not as days: 1/5/2024 retyped as 01/05/2024 counts as a change.
  const TWarrantyDetails d = Shown();
  const TWarrantyDetails& s = warrantyUnit.Saved;
  return TListEditor::EntryChanged() || d.Contract != s.Contract || d.Provider != s.Provider ||
         d.Deductible != s.Deductible || d.Cost != s.Cost ||
         TextOf(edtStartDate) != warrantyUnit.SavedStart ||
         TextOf(edtEndDate) != warrantyUnit.SavedEnd || d.Contact != s.Contact ||
         d.Phone != s.Phone || d.Extension != s.Extension || d.Email != s.Email || d.Fax != s.Fax;
}

// ---- Checks.

bool TfrmWarranty::CheckDates() {
  // The result goes into the shared unit, valid or not, because PrepareSave and the two date
  // getters read it from there after the check.
  TEnteredPeriod& entered = warrantyUnit.Entered;
  entered = CheckEnteredPeriod(DayFirstOption, edtStartDate->Text(), edtEndDate->Text());
  switch (entered.Check) {
    case TPeriodCheck::Valid:
      return true;
    case TPeriodCheck::BadStart:
      Warn("Invalid start date.");
      SayError(" Please enter a valid start date for the warranty.");
      return false;
    case TPeriodCheck::BadEnd:
      Warn("Invalid end date.");
      SayError(" Please enter a valid end date for the warranty.");
      return false;
    // Both end-date faults show the same box; the message line tells which of them it was.
    case TPeriodCheck::EndBeforeStart:
      Warn("Invalid end date.");
      SayError(" Warranty end date cannot be older than the start date.");
      return false;
  }
  // Reached only by a value outside the cases above, which is refused.
  return false;
}

bool TfrmWarranty::CheckOwnNewEntry() {
  return CheckDates();
}

// The name is checked first, and the dates only when it passes, so the user is told of one fault
// at a time.
bool TfrmWarranty::CheckChangedName() {
  return TListEditor::CheckChangedName() && CheckDates();
}

// ---- Saving.

void TfrmWarranty::PrepareSave(TListEntry&) {
  // Shown leaves the dates unset, so they are added from the period CheckDates accepted. The
  // record service finds the details in records_, and the entry passed in is left alone.
  TWarrantyDetails d = Shown();
  d.Start = warrantyUnit.Entered.Start;
  d.End = warrantyUnit.Entered.End;
  records_.Details = d;
}

// ---- Deleting.

void TfrmWarranty::RefuseDeletion(TEntryUse, const TListEntry&) {
  // The wording is the same whatever uses the warranty, so neither argument is looked at. The
  // message line gets a leading blank, as the other line texts have.
  const std::string text = "Warranty is in use - delete not allowed";
  Warn(text);
  SayError(" " + text);
}

// ---- Keys and buttons.

TWinControl* TfrmWarranty::EnterTarget(const TControl* from) const {
  // The order in which Enter walks the boxes. The loop stops one short of the end so that each
  // match has a successor: from the fax box it answers the OK button, and from OK itself, or from
  // a control not listed such as a calendar button, it answers null.
  const TWinControl* chain[] = {
      edtName,    edtContract, edtDescription, cbxProvider, DBDeductible, DBCost, edtStartDate,
      edtEndDate, edtContact,  edtPhone,       edtPhoneExt, edtEmail,     edtFax, cmdOkay};
  for (size_t i = 0; i + 1 < std::size(chain); ++i)
    if (from == chain[i]) return const_cast<TWinControl*>(chain[i + 1]);
  return nullptr;
}

bool TfrmWarranty::OwnKeyDown(uint16_t& key, TShiftState) {
  return MoveFocusOnEnter(key, EnterTarget(ActiveControl()));
}

void TfrmWarranty::FocusFirstField() {
  edtContract->SetFocus();
}

void TfrmWarranty::btnProviderInfoClick() {
  // The message line is not cleared.
  ProviderButtonClick(cbxProvider, lists::IsWarrantyProvider, EditorMode);
}

}  // namespace app
