/*
 * Lays out the insurance policy form and supplies the policy-specific steps that the shared list
 * editor calls through its virtual methods. Coverage and the totals are bound straight to the
 * Lists row, while provider, policy number and dates sit in unbound controls that ShowOwnFields
 * fills and PrepareSave reads back. A save depends on order: CheckDates parses the date boxes into
 * policyUnit.Entered, then PrepareSave and the name updates use those parsed dates. The same
 * policyUnit holds the values last recorded as saved, against which changes are detected, and the
 * expiry state before and after a change, which decides what the item editor's list and the
 * browser are told.
 */
#include "app/lists/Policy.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/items/EditorListSync.h"
#include "app/lists/EntryBoxes.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Clock.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// The unit's values, kept for the run.
struct TPolicyUnit : TListEditorUnit {
  // Texts as they stood in the controls when RecordOwnSaved last ran; the change tests compare the
  // controls with these and not with the row.
  std::string SavedProvider, SavedPolicyNo, SavedStart, SavedEnd;
  rtl::Currency SavedCoverage;
  // Result of the latest CheckDates, overwritten by every check, a failed one included, so its
  // dates count only after that check returned true.
  TEnteredPeriod Entered;
  // Expiry of the policy as loaded by ShowOwnFields or as last saved by NamesChanged; the "before"
  // side of the next change.
  bool ExpiredWhenShown = false;
  bool ExpiredAfterChange = false;
};
// One instance at file level, so its values outlive a form and are shared by every TfrmPolicy;
// kUnitReset supplies the way back to the defaults.
TPolicyUnit policyUnit;
const TStateReset kUnitReset([] { policyUnit = {}; });

constexpr int kWidth = 480;
// 480 - 32 = 448, which leaves a margin of 16 on each side for groups placed at left 16.
constexpr int kGroupWidth = kWidth - 32;

// Compares with today's date without a time of day, so the answer for one end date can change from
// one day to the next while the program runs.
bool Expired(rtl::TDateTime end) {
  return IsPolicyExpired(end, rtl::Date());
}

// Starts from the family's standard texts and overrides what differs for policies; a text not
// assigned here keeps its standard wording.
TListEditorTexts MakeTexts() {
  TListEditorTexts t = StandardEditorTexts(TListType::Policy, "policy", "Policy", "policies", 4);
  t.HelpNew = 651;
  t.HelpEdit = 653;
  t.HelpDelete = 654;
  t.HelpDataLoss = 833;
  t.FixedPosition = false;
  t.SwitchesFonts = false;
  t.ViewClosesWhenNotFound = false;
  t.EditsShownRow = true;
  t.NameFaultsInOrder = true;
  t.OtherAllowed = kNameCharacters;
  t.NameLabel = "&Policy";
  t.NameLabelView = "Policy";
  t.DescriptionLabelView = "Description";
  t.EnterNameBox = "Please enter the policy name.";
  t.EnterNameLine = " Please enter the policy name.";
  t.OnlyZsBox = "The name of a policy cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new policy.";
  t.TooShortBox = "Policy name entered is invalid.";
  t.TooShortSecond = "Four character minimum  is required";
  t.TooShortLine = " The policy name is invalid - minimum length required is 4 characters.";
  t.FirstCharBox = "First character is invalid.";
  t.FirstCharLine = " First character must be a letter.";
  t.SpecialBox = "Special characters not valid for name";
  t.SpecialLine = " Special characters not valid for name";
  t.ExistsBox = "Policy already exists.";
  t.ExistsLine = " Policy already exists...";
  t.BooksetMissingBox = "ERROR: Bookset record not found [25]";
  t.BooksetMissingLine = " Add failed - Bookset record not found [25]";
  t.BooksetNotFoundBox = "ERROR: Bookset not found [74]";
  t.MaximumBox = "Maximum limit has been reached. Additional insurance policies are not allowed.";
  t.MaximumCountCheck = t.MaximumCountNew = "";
  t.MaximumLine = " Add failed - number of policies at maximum.";
  t.NotAddedLine = " Insurance policy {NAME} was not added.";
  t.NotChangedLineOk = " Insurance policy {NAME} was not changed.";
  t.AddedLine = " {name} policy added successfully.";
  t.ChangeFailedLine = " Edit of policy failed.";
  t.NoChangesBox = "";
  t.LockedLine = " This policy type cannot be changed.";
  t.FirstShownLine = " First policy already displayed.";
  t.LastShownLine = " Last policy already displayed.";
  t.FirstNotFoundBox = "ERROR: First Policy record not found [94]";
  t.FirstNotFoundLine = " ERROR: First policy record not found.";
  t.LastStepLine = " Last Policy is displayed";
  t.DeleteChangedLine = " Changes have been made - delete not allowed.";
  t.DeletedLine = " Delete of {name} was successful.";
  return t;
}

// A read-only grey total bound to a field of the Lists row.
void ShowsTotal(TDBEdit* edit, const schema::FieldSpec& field) {
  // The data source links the box to the current Lists row, so it follows the cursor without code
  // in ShowOwnFields. Leaving the tab order does not stop a mouse click from focusing it, which is
  // why read-only is set as well.
  edit->SetDataSource(DataMod->dsLists);
  edit->SetDataField(std::string(field.Name));
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  edit->SetColor(clBtnFace);
}

}  // namespace

const TListEditorTexts& PolicyEditorTexts() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every form that holds it.
  static const TListEditorTexts texts = MakeTexts();
  return texts;
}

TfrmPolicy::TfrmPolicy(TComponent* owner)
    : TListEditor(owner, PolicyEditorTexts(), policyUnit, records_) {
  SetCaption("Insurance Policy");
  SetPosition(poDesktopCenter);
  BuildControls();
  // The handler must be copied before OnShow is replaced; the new handler calls this copy, and
  // calling OnShow itself there would recurse without end.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    // The providers before the entry is shown, a new one's dates before
    // they are recorded as saved.
    LoadProviderList(cbxCompany, lists::IsInsuranceProvider);
    if (EditorMode == TListEditorMode::Add) ResetOwnFields();
    // Calculated fields are needed while the form is up, so that the difference follows the
    // coverage typed; FormClosed switches them off again.
    Cursor().SetAutoCalcFields(true);
    // The format's second section applies to negative amounts: -1234.5 shows as -1,234.50 with the
    // minus setting and as (1,234.50) without it. The field pointer can be null, and then no
    // format is set.
    if (DataMod->ListsSR7000)
      DataMod->ListsSR7000->SetDisplayFormat(
          Settings.NegativeWithMinus ? "###,###,##0.00" : "###,###,##0.00;(###,###,##0.00)");
    familyShow(sender);
    // The family's show may already have hidden the form or set a modal result; FormShown moves
    // the focus, so it runs only while the form stays up.
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
  const TCloseEvent familyClose = OnClose;
  OnClose = [this, familyClose](TObject* sender, TCloseAction& action) {
    // Runs before the family's close, so the cursor's automatic calculation is already off when
    // that handler does its work.
    FormClosed();
    familyClose(sender, action);
  };
}

void TfrmPolicy::BuildControls() {
  SetClientWidth(kWidth);
  lblName->SetBounds(16, 12, 100, 16);
  edtName->SetBounds(16, 28, 200, 23);
  lblItems = parts::Label(this, this, "Items", 236, 12);
  DBItems = parts::Put<TDBEdit>(this, this, 236, 28, 70, 23);
  ShowsTotal(DBItems, lists::ItemCount);
  // The item count cannot be edited, so focus that lands on it is passed on: to OK when viewing,
  // otherwise to the provider, the next box that takes input.
  DBItems->OnEnter = [this](TObject*) {
    if (Viewing())
      cmdOkay->SetFocus();
    else
      cbxCompany->SetFocus();
  };
  lblCreated->SetBounds(330, 12, 80, 16);
  lblCreateDate->SetBounds(330, 32, 100, 16);
  sbtnHelp->SetLeft(kWidth - 38);

  gbxPolicy = parts::Put<TGroupBox>(this, this, 16, 62, kGroupWidth, 140);
  gbxPolicy->SetCaption(" Policy Info ");
  cbxCompany = LabelledBox<TComboBox>(this, gbxPolicy, lblCompany, "Pr&ovider", 96, 20, 240, 12);
  cbxCompany->SetStyle(csDropDownList);
  cmdCompanyInfo = GlyphButton(this, gbxPolicy, "sbtnLookUp", "Company Info", 340, 20);
  cmdCompanyInfo->OnClick = [this](TObject*) { cmdCompanyInfoClick(); };
  // Both names point to one control, the base's description edit. Once it is moved into the group
  // its bounds count from the group's corner, so 96 + (448 - 108) = 436 leaves 12 free at the
  // right edge.
  DBDescription = edtDescription;
  edtDescription->SetParent(gbxPolicy);
  edtDescription->SetBounds(96, 48, kGroupWidth - 108, 23);
  lblDescription->SetParent(gbxPolicy);
  lblDescription->SetBounds(12, 51, 80, 16);
  DBPolicyNo = LabelledBox<TEdit>(this, gbxPolicy, lblPolicyNo, "N&umber", 96, 76, 200, 12);
  DBPolicyNo->SetMaxLength(24);
  edtStartDate = LabelledBox<TEdit>(this, gbxPolicy, lblStartDate, "Sta&rt Date", 96, 104, 90, 12);
  StartCalendar = GlyphButton(this, gbxPolicy, "sbtnCalendar", "Calendar", 188, 104);
  edtEndDate = LabelledBox<TEdit>(this, gbxPolicy, lblEndDate, "E&nd Date", 300, 104, 90, 228);
  EndCalendar = GlyphButton(this, gbxPolicy, "sbtnCalendar", "Calendar", 392, 104);
  // The date boxes are plain edits without a field behind them; what is typed reaches the record
  // only by way of CheckDates and PrepareSave.
  for (TEdit* date : {edtStartDate, edtEndDate}) MakeDateBox(date, false);
  StartCalendar->OnClick = [this](TObject*) {
    PickDateForBox(*this, edtStartDate, *StartCalendar, cmdHelp);
  };
  EndCalendar->OnClick = [this](TObject*) {
    PickDateForBox(*this, edtEndDate, *EndCalendar, cmdHelp);
  };

  gbxAmounts = parts::Put<TGroupBox>(this, this, 16, 210, kGroupWidth, 104);
  gbxAmounts->SetCaption(" Amounts ");
  DBCoverage =
      LabelledBox<TDBEdit>(this, gbxAmounts, lblCoverage, "&Total Coverage", 112, 20, 110, 12);
  // Bound to the row, unlike the number and the dates, so typed text is pending in the control
  // until TakeTypedAmounts pushes it into the field.
  DBCoverage->SetDataSource(DataMod->dsLists);
  DBCoverage->SetDataField(std::string(lists::Coverage.Name));
  DBCoverage->OnKeyPress = [this](TObject*, char& key) { AmountKeyPress(DBCoverage, key); };
  DBReplaceCost =
      LabelledBox<TDBEdit>(this, gbxAmounts, lblReplaceCost, "Replacement", 320, 20, 110, 236);
  ShowsTotal(DBReplaceCost, lists::ReplacementValue);
  DBDifference =
      LabelledBox<TDBEdit>(this, gbxAmounts, lblDifference, "Difference", 112, 48, 110, 12);
  ShowsTotal(DBDifference, lists::Difference);
  lblWarning = parts::Label(this, gbxAmounts,
                            "(If difference is negative then more insurance is needed.)", 12, 78);
  ClearMessageOnPress(*this,
                      {edtName, DBPolicyNo, DBDescription, edtStartDate, edtEndDate, DBCoverage});
  // Comes last because the button position is worked out from the bounds of gbxAmounts.
  LayOutButtons();
}

// The buttons under the groups (one row in mode A).
void TfrmPolicy::LayOutButtons() {
  // With the amounts group at top 210 and height 104 the buttons start at 210 + 104 + 12 = 326.
  // The constructor's call can run before a caller has set EditorMode, so FormShown lays them out
  // again.
  LayOutButtonRows(gbxAmounts->Top() + gbxAmounts->Height() + 12, kWidth,
                   EditorMode != TListEditorMode::Add);
}

void TfrmPolicy::ApplyViewLabels() {
  // The view captions carry no & and so offer no shortcut keys to boxes that are not to be edited.
  lblName->SetCaption("Policy");
  lblCompany->SetCaption("Company");
  lblDescription->SetCaption("Description");
  lblPolicyNo->SetCaption("Number");
  lblStartDate->SetCaption("Start Date");
  lblEndDate->SetCaption("End Date");
  lblCoverage->SetCaption("Coverage");
}

// After the family's show: the policy's layout by mode.
void TfrmPolicy::FormShown() {
  LayOutButtons();
  // A policy not yet saved has no items to count, so the count and its label are hidden.
  if (EditorMode == TListEditorMode::Add) {
    lblItems->SetVisible(false);
    DBItems->SetVisible(false);
    Say(" Enter new insurance policy now.");
    edtName->SetFocus();
  }
  if (Viewing()) {
    SetHelpContext(656);
    ApplyViewLabels();
    StartCalendar->SetVisible(false);
    EndCalendar->SetVisible(false);
    cmdOkay->SetFocus();
  }
  // Viewing() covers both View and LookUp, but only LookUp has Delete disabled here.
  if (EditorMode == TListEditorMode::LookUp) cmdDelete->SetEnabled(false);
}

void TfrmPolicy::FormClosed() {
  Cursor().SetAutoCalcFields(false);
}

// ---- The entry shown.

void TfrmPolicy::ShowLocked(bool locked) {
  // Hides what the user could otherwise edit, labels included; the name, the item count and the
  // computed totals stay visible.
  for (TControl* c : {static_cast<TControl*>(cbxCompany), static_cast<TControl*>(cmdCompanyInfo),
                      static_cast<TControl*>(lblCompany), static_cast<TControl*>(DBDescription),
                      static_cast<TControl*>(lblDescription), static_cast<TControl*>(DBPolicyNo),
                      static_cast<TControl*>(lblPolicyNo), static_cast<TControl*>(edtStartDate),
                      static_cast<TControl*>(lblStartDate), static_cast<TControl*>(edtEndDate),
                      static_cast<TControl*>(lblEndDate), static_cast<TControl*>(DBCoverage),
                      static_cast<TControl*>(lblCoverage)})
    c->SetVisible(!locked);
  // The calendars need their own condition: when viewing, the boxes return for an unlocked entry
  // but these buttons must stay hidden, or showing an entry would undo what FormShown did.
  const bool calendars = !locked && !Viewing();
  StartCalendar->SetVisible(calendars);
  EndCalendar->SetVisible(calendars);
}

void TfrmPolicy::ShowOwnFields() {
  const TPolicyDetails d = ReadPolicyDetails(Cursor());
  // Taken from the stored end date and not from the box, so later typing does not alter the
  // "before" state that NamesChanged compares with.
  policyUnit.ExpiredWhenShown = Expired(d.End);
  edtStartDate->SetText(DateBoxText(d.Start));
  edtEndDate->SetText(DateBoxText(d.End));
  DBPolicyNo->SetText(d.PolicyNumber);
  ShowProvider(cbxCompany, d.Provider);
  // A leading asterisk marks an entry as locked, as in "*not covered"; the empty test comes first
  // so that a nameless entry counts as unlocked.
  ShowLocked(!Entry().Name.empty() && Entry().Name[0] == '*');
}

void TfrmPolicy::LockOwnFields(bool locked) {
  for (TEdit* e : {DBPolicyNo, edtStartDate, edtEndDate}) {
    e->SetReadOnly(locked);
    e->SetTabStop(!locked);
  }
  DBCoverage->SetReadOnly(locked);
  DBCoverage->SetTabStop(!locked);
  // The provider list is disabled where the edits are made read-only, so it can be neither opened
  // nor changed while locked.
  cbxCompany->SetEnabled(!locked);
  cbxCompany->SetTabStop(!locked);
}

void TfrmPolicy::ResetOwnFields() {
  // A new policy starts today by default. This prefilled text is why AnyEntryMade compares the
  // dates with their saved values and not with an empty box.
  edtStartDate->SetText(DateToUserText(DayFirstOption, DashDatesOption, rtl::Now()));
  edtEndDate->SetText("");
  DBPolicyNo->SetText("");
}

void TfrmPolicy::SetOwnDefaults(zdb::TZDBTable& row) {
  // A policy's row, so that the difference follows the coverage typed.
  rowfields::SetText(row, lists::ListType, ToText(TListType::Policy));
  // With the replacement value at zero, the difference on a new row equals the coverage: 50,000
  // typed gives 50,000 - 0 = 50,000.
  for (const schema::MoneyField& total : {lists::CurrentValue, lists::ReplacementValue})
    rowfields::SetMoney(row, total, {});
}

void TfrmPolicy::RecordOwnSaved() {
  policyUnit.SavedProvider = ProviderText(cbxCompany);
  policyUnit.SavedPolicyNo = std::string(DBPolicyNo->Text());
  policyUnit.SavedStart = std::string(edtStartDate->Text());
  policyUnit.SavedEnd = std::string(edtEndDate->Text());
  policyUnit.SavedCoverage = Coverage();
}

void TfrmPolicy::TrimOwnFields() {
  parts::TrimText(DBPolicyNo);
}

void TfrmPolicy::TakeTypedAmounts() const {
  zdb::TZDBTable& row = Cursor();
  // UpdateRecord makes the bound controls write their pending text to the row, which is allowed
  // only while the row is being inserted or edited; in other states there is nothing to collect.
  if (row.State() == db::dsInsert || row.State() == db::dsEdit) row.UpdateRecord();
}

rtl::Currency TfrmPolicy::Coverage() const {
  const zdb::TZDBTable& row = Cursor();
  // A closed or empty table has no current row to read, so the coverage counts as zero.
  if (!row.Active() || row.IsEmpty()) return {};
  return rowfields::Money(row, lists::Coverage);
}

rtl::TDateTime TfrmPolicy::EnteredStartDate() const {
  return policyUnit.Entered.Start;
}
rtl::TDateTime TfrmPolicy::EnteredEndDate() const {
  return policyUnit.Entered.End;
}

// ---- Changes.

bool TfrmPolicy::AnyEntryMade() const {
  // Collects the typed coverage first, or an amount still pending in its box would go unnoticed.
  // Name, description and number count as entered as soon as they hold text; provider, dates and
  // coverage may hold defaults and must differ from the saved values.
  TakeTypedAmounts();
  const TPolicyUnit& u = policyUnit;
  return !edtName->Text().empty() || ProviderText(cbxCompany) != u.SavedProvider ||
         !DBDescription->Text().empty() || !DBPolicyNo->Text().empty() ||
         std::string(edtStartDate->Text()) != u.SavedStart ||
         std::string(edtEndDate->Text()) != u.SavedEnd || Coverage() != u.SavedCoverage;
}

bool TfrmPolicy::EntryChanged() const {
  TakeTypedAmounts();
  const TPolicyUnit& u = policyUnit;
  // The base compares its own fields first. Dates are compared with dashes turned into slashes, so
  // 01-02-2020 against a saved 01/02/2020 is no change, while any other difference in the text is
  // one.
  return TListEditor::EntryChanged() || ProviderText(cbxCompany) != u.SavedProvider ||
         std::string(DBPolicyNo->Text()) != u.SavedPolicyNo || Coverage() != u.SavedCoverage ||
         DashesToSlashes(edtStartDate->Text()) != DashesToSlashes(u.SavedStart) ||
         DashesToSlashes(edtEndDate->Text()) != DashesToSlashes(u.SavedEnd);
}

// ---- Checks.

bool TfrmPolicy::CheckProvider() {
  if (!ProviderText(cbxCompany).empty()) return true;
  // The second text depends on the list: when it has no provider to pick, it also points to the
  // button that makes one.
  Warn("Insurance company required.",
       cbxCompany->Items()->Count() > 0
           ? "Providers are entities with the role 6 Insurance."
           : "Providers are entities with the role 6 Insurance: the button beside the "
             "box makes one.");
  SayError(" An insurance company/provider is required");
  cbxCompany->SetFocus();
  return false;
}

bool TfrmPolicy::CheckDates(bool adding) {
  TEnteredPeriod& entered = policyUnit.Entered;
  // Stored in the shared unit because PrepareSave, NamesAdded and CheckChangedName take the dates
  // from there and do not parse the boxes again.
  entered = CheckEnteredPeriod(DayFirstOption, edtStartDate->Text(), edtEndDate->Text());
  switch (entered.Check) {
    case TPeriodCheck::Valid:
      return true;
    case TPeriodCheck::BadStart:
      Warn(adding ? "Invalid policy start date." : "Invalid start date.");
      SayError(" Please enter a valid start date for the policy.");
      if (adding) edtStartDate->SetFocus();
      return false;
    case TPeriodCheck::BadEnd:
      Warn(adding ? "Invalid policy end date." : "Invalid end date.");
      SayError(" Please enter a valid end date for the policy.");
      if (adding) edtEndDate->SetFocus();
      return false;
    case TPeriodCheck::EndBeforeStart:
      // Either date could be the wrong one, so the focus is left where it is in both modes.
      Warn("End date older than start date.");
      SayError(adding ? " Policy end date cannot be older than  the policy start date."
                      : " END date cannot be older than the START date.");
      return false;
  }
  // Reached only by a check value outside the cases above, which counts as a refusal.
  return false;
}

bool TfrmPolicy::CheckOwnNewEntry() {
  // The && stops at the first refusal, so the user gets the provider's message or the dates'
  // message, not both.
  return CheckProvider() && CheckDates(true);
}

bool TfrmPolicy::CheckChangedName() {
  if (!TListEditor::CheckChangedName()) {
    edtName->SetFocus();
    return false;
  }
  if (!CheckProvider()) return false;
  if (!CheckDates(false)) return false;
  // Must follow CheckDates, which fills Entered; NamesChanged later reads this flag as the "after"
  // state.
  policyUnit.ExpiredAfterChange = Expired(policyUnit.Entered.End);
  return true;
}

// ---- Saving.

void TfrmPolicy::PrepareSave(TListEntry& entry) {
  // Needs a successful CheckDates beforehand, since the dates come from Entered. The typed
  // coverage is pushed into the row before Coverage() reads it back.
  TakeTypedAmounts();
  TPolicyDetails& d = records_.Details;
  d.Provider = ProviderNumber(cbxCompany);
  d.PolicyNumber = std::string(DBPolicyNo->Text());
  d.Coverage = Coverage();
  d.Start = policyUnit.Entered.Start;
  d.End = policyUnit.Entered.End;
  const std::string provider = ProviderText(cbxCompany);
  // An empty description is filled from the chosen provider; one the user typed is left alone. The
  // entry is passed by reference, so the caller sees the text.
  if (entry.Description.empty() && !provider.empty())
    entry.Description = ProviderDescription(provider);
}

void TfrmPolicy::NamesAdded(const TListEntry& entry) {
  UpdateNameCache(entry.Name, TNameCacheKind::Policy, 'A');
  if (ItemEditorShown.ItemEditorOpen && !Expired(policyUnit.Entered.End))
    AddEditorListEntry(entry.Name, TNameCacheKind::Policy);
}

void TfrmPolicy::NamesChanged(const TListEntry& before, const TListEntry& after) {
  const TNameCacheKind kind = TNameCacheKind::Policy;
  // Names are compared by their keys, so a change that leaves the key the same does not count as a
  // rename and the cache is not touched.
  const bool renamed = schema::KeyName(before.Name) != schema::KeyName(after.Name);
  const bool was = policyUnit.ExpiredWhenShown, is = policyUnit.ExpiredAfterChange;
  if (renamed) {
    UpdateNameCache(before.Name, kind, 'D');
    UpdateNameCache(after.Name, kind, 'A');
  }
  // Set before the early return below, because the flag matters whether or not the item editor is
  // open.
  if (was != is) EditorChangedFlag = true;
  // The saved state becomes the new "before". After a change from current to expired, a second
  // change that leaves it expired then compares expired with expired and does not set the flag
  // again.
  policyUnit.ExpiredWhenShown = is;
  if (!ItemEditorShown.ItemEditorOpen || (was && is)) return;
  // Removal uses the old name, which is the one the item editor's list still holds; adding uses
  // the new one. A rename in place is left for a policy that was current and stays so.
  if (!was && is)
    RemoveEditorListEntry(before.Name, kind);
  else if (was && !is)
    AddEditorListEntry(after.Name, kind);
  else if (renamed)
    RenameEditorListEntry(before.Name, after.Name, kind);
}

// ---- Deleting.

void TfrmPolicy::RefuseDeletion(TEntryUse use, const TListEntry& entry) {
  const std::string key = schema::KeyName(entry.Name);
  std::string text = " " + key;
  switch (use) {
    case TEntryUse::Totals:
      text += " amounts not zero - delete not allowed.";
      break;
    case TEntryUse::Referenced:
      text += " has claims. Delete not allowed.";
      break;
    // Any use other than totals or references gets the general wording, so each refusal has a
    // reason to show.
    default:
      text += " is in use -  Delete not allowed";
      break;
  }
  Warn(text);
  SayError(" " + text);
}

// ---- Keys and buttons.

TWinControl* TfrmPolicy::EnterTarget(const TControl* from) const {
  const TWinControl* chain[] = {edtName,      cbxCompany, DBDescription, DBPolicyNo,
                                edtStartDate, edtEndDate, DBCoverage};
  // Stops one short of the end because each match returns its successor: from DBPolicyNo, index 3,
  // Enter goes to edtStartDate, index 4. DBCoverage has no successor in the chain and goes to OK
  // instead.
  for (size_t i = 0; i + 1 < std::size(chain); ++i)
    if (from == chain[i]) return const_cast<TWinControl*>(chain[i + 1]);
  if (from == DBCoverage) return cmdOkay;
  // Null tells the caller that this control has no next box, as for the item count or a button.
  return nullptr;
}

bool TfrmPolicy::OwnKeyDown(uint16_t& key, TShiftState) {
  // F3 and F7 do nothing; the other function keys beep (the family's).
  if (key == VK_F2 + 1 || key == VK_F2 + 5) {
    // A zeroed key counts as handled, so the form and the focused control do not act on it
    // further.
    key = 0;
    return true;
  }
  return MoveFocusOnEnter(key, EnterTarget(ActiveControl()));
}

void TfrmPolicy::cmdCompanyInfoClick() {
  ClearMessage();
  // Uses the same role filter as the list load in the constructor, so both work on insurance
  // providers.
  ProviderButtonClick(cbxCompany, lists::IsInsuranceProvider, EditorMode);
}

}  // namespace app
