/*
 * Runs one editor form for two kinds of list entry, entities and places, on top of the general
 * TListEditor. The list letter given to the constructor picks the texts, the layout and the branch
 * taken in most methods. The controls are built once; after the family's show FormShown arranges
 * them for the mode, ShowOwnFields fills them from the entry's details, and PrepareSave gathers
 * them into records_ for writing. The Names methods then carry the result to the name caches and
 * to an open item editor. saved_ and savedName_ hold the state that changes are measured against,
 * and settingBoxes_ keeps the click handlers quiet while code sets the check boxes.
 */
#include "app/lists/Entity.h"

#include <algorithm>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorListSync.h"
#include "app/lists/ListChecks.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/ui/Dialogs.h"
#include "schema/AddressFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// The units' values of the two editors, kept for the run.
TListEditorUnit entityUnit, placeUnit;
// Must stay below the two units: objects in one source file are initialised in the order they are
// defined, so the units exist before this one refers to them.
const TStateReset kUnitReset([] { entityUnit = placeUnit = {}; });

constexpr int kGroupWidth = 420;
constexpr int kButtonWidth = 92;
constexpr int kEntityWidth = 640;
// Comes to 16 + 420 + 16 + 92 + 16 = 560: the groups, then the single button column that
// ApplyPlaceLayout sets up, with margins of 16.
constexpr int kPlaceWidth = 16 + kGroupWidth + 16 + kButtonWidth + 16;

// A blank, "#" to "*", "-", "/" to "9", "@", or a letter.
bool IsNameCharacter(char c) {
  // Anything else is refused, including the comma, the full stop, '+', '!' and the double quote.
  // "Smith & Sons" passes, while "Smith, Inc." stops at the comma.
  return c == ' ' || (c >= '#' && c <= '*') || c == '-' || (c >= '/' && c <= '9') || c == '@' ||
         IsAsciiLetter(c);
}

// Starts from the family's standard texts and replaces what differs for the letter. The noun and
// its capitalised form come from those standard texts, so the shared sentences further down fit
// both kinds. The marker {name} is left standing, because the texts are built once, before a
// particular entry is known.
TListEditorTexts MakeTexts(TListType letter) {
  const bool place = letter == TListType::Place;
  TListEditorTexts t = place ? StandardEditorTexts(letter, "place", "Location", "places", 4)
                             : StandardEditorTexts(letter, "entity", "Entity", "entities", 4);
  const std::string word = t.Capital;
  if (place) {
    t.HelpNew = 661;
    t.HelpEdit = 664;
    t.HelpDelete = 665;
    t.HelpDataLoss = 832;
    t.CaptionNew = " New Place";
    t.CaptionEdit = " Edit Place";
    t.CaptionView = " View Place";
    t.NameLabel = "&Place:";
    t.NameLabelView = "Place";
    t.DeleteNotice = "You are about to permanently delete a place.";
    t.DeleteCaption = "DELETE PLACE: ";
    t.NoneLeftBox = "There are no more places to edit. This window will now close.";
  } else {
    t.HelpNew = 641;
    t.HelpEdit = 642;
    t.HelpDelete = 643;
    t.HelpDataLoss = 830;
    t.NameLabel = "&Entity:";
    t.NameLabelView = "Entity";
    t.DeleteNotice = "You are about to permanently delete an entity.";
    t.DeleteCaption = "DELETE ENTITY: ";
    t.NoneLeftBox = "There are no more entities to edit. This window will now close.";
  }
  t.NoneLeftSecond = "";
  // Centred on the desktop once laid out; its fonts stay as they are.
  t.FixedPosition = false;
  t.SwitchesFonts = false;
  t.RenameTestsUpperCase = true;
  // Places go to their browser by its refresh pass, entities by the journal.
  t.RefreshesBrowser = place;
  t.JournalsSaves = !place;
  t.EnterNameBox = "Please enter the name of the " + t.Noun + ".";
  t.EnterNameLine = " Please enter the " + word + " name.";
  t.OnlyZsBox = "The name of " + std::string(place ? "a place" : "an entity") +
                " cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new " + t.Noun + ".";
  t.TooShortLine = " The " + word + " name is invalid - minimum length required is 4 characters.";
  t.FirstCharLine = " First character must be a alpha letter.";
  t.SpecialLine = " Special characters not valid for name";
  t.ExistsBox = word + " already exists.";
  t.ExistsLine = " " + word + " already exists...";
  t.MaximumBox = "Maximum limit for entities has been reached. No more entities may be added.";
  t.MaximumCountCheck = "Total existing entities = ";
  t.MaximumCountNew = t.MaximumCountCheck;
  t.MaximumLine =
      std::string(" Add failed - number of ") + (place ? "locations" : "entities") + " at maximum.";
  t.BooksetMissingBox = "ERROR: Bookset record not found [47]";
  t.BooksetMissingLine = " Add failed - Bookset record not found [47]";
  t.AddQuestion = "Are you sure you want to add this " + t.Noun + "?";
  t.ChangeQuestion = "Are you sure you want to change this entity?";
  t.RenameQuestion = "Are you sure you want to change the entity name?";
  t.AddFailedBox = "Add of {name} failed [41]";
  t.AddFailedLine = " Add to List table failed.";
  t.ChangeFailedBox = "Edit of {name} failed [40]";
  t.ChangeFailedLine = " Change of List table failed.";
  t.NotFoundBox = word + " {name} not found [45]";
  t.NotFoundLine = " " + word + " {name} not found.";
  t.FirstNotFoundBox = "ERROR: First " + t.Noun + " not found [115]";
  t.FirstNotFoundLine = " ERROR: First " + t.Noun + " not found.";
  t.DeleteChangedLine = " Changes were made - deletion not allowed";
  t.DeletedLine = " Delete of " + word + " {name} successful.";
  return t;
}

std::string TextOf(const TEdit* edit) {
  return std::string(edit->Text());
}

}  // namespace

// Each set is built on the first call and then lives until the program ends, so the returned
// reference may be kept. A letter other than Place gets the entity texts.
const TListEditorTexts& EntityEditorTexts(TListType letter) {
  static const TListEditorTexts entity = MakeTexts(TListType::Entity);
  static const TListEditorTexts place = MakeTexts(TListType::Place);
  return letter == TListType::Place ? place : entity;
}

// The base is constructed before the members, so records_ is handed over before its own
// constructor has run. The base constructor must therefore not use its contents. The unit passed
// along is chosen by letter, which keeps the remembered values of places and entities apart.
TfrmEntity::TfrmEntity(TComponent* owner, TListType letter)
    : TListEditor(owner, EntityEditorTexts(letter),
                  letter == TListType::Place ? placeUnit : entityUnit, records_),
      ListLetter(letter),
      records_(letter) {
  SetCaption(letter == TListType::Place ? "PLACE" : "ENTITY");
  SetPosition(poScreenCenter);
  txtName = edtName;
  // The description is formed from the names, never typed.
  lblDescription->SetVisible(false);
  edtDescription->SetVisible(false);
  edtDescription->SetTabStop(false);
  BuildControls();
  // The handler set so far is copied first, since the next assignment replaces it. FormShown runs
  // after it and is skipped when the form is no longer visible or already has a modal result, so a
  // show that ended early is not laid out.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    familyShow(sender);
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
}

// Creates the controls for both letters and hides those a letter does not use. Code that walks
// TextBoxes() or ckbRoles can thus use each pointer without asking which letter is being edited.
void TfrmEntity::BuildControls() {
  const bool place = IsPlace();
  SetClientWidth(place ? kPlaceWidth : kEntityWidth);
  auto edit = [this](TWinControl* parent, int left, int top, int width, int maxLength) {
    auto* e = parts::Put<TEdit>(this, parent, left, top, width, 23);
    // A length of 0 leaves the edit's own limit alone; txtState is created that way.
    if (maxLength > 0) e->SetMaxLength(maxLength);
    e->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
      ClearMessage();
      if (Viewing()) cmdCancel->SetFocus();
    };
    return e;
  };
  auto label = [this](TWinControl* parent, const char* caption, int left, int top, TEdit* to) {
    TLabel* l = parts::Label(this, parent, caption, left, top + 3);
    l->SetFocusControl(to);
    return l;
  };

  ckbPerson = parts::Put<TCheckBox>(this, this, 16, 58, 120, 20);
  ckbPerson->SetCaption("&Person");
  ckbPerson->SetChecked(!place);
  ckbPerson->SetVisible(!place);
  // Attached after SetChecked, so giving the box its first state cannot run the handler, which
  // works on txtFirstName, a control that does not exist yet at this point.
  ckbPerson->OnClick = [this](TObject*) { ckbPersonClick(); };

  const int nameTop = place ? 60 : 84;
  gbxName = parts::Put<TGroupBox>(this, this, 16, nameTop, kGroupWidth, 52);
  txtFirstName = edit(gbxName, 52, 18, 96, 12);
  lblFirst = label(gbxName, "&First:", 8, 18, txtFirstName);
  txtMiddleName = edit(gbxName, 204, 18, 84, 12);
  lblMiddle = label(gbxName, "&Middle:", 160, 18, txtMiddleName);
  txtLastName = edit(gbxName, 326, 18, 86, 12);
  lblLast = label(gbxName, "&Last:", 296, 18, txtLastName);

  const int addressTop = nameTop + 58;
  gbxAddress = parts::Put<TGroupBox>(this, this, 16, addressTop, kGroupWidth, 108);
  gbxAddress->SetCaption(" Address ");
  txtAddress1 = edit(gbxAddress, 64, 18, 348, 32);
  lblAddress1 = label(gbxAddress, "Line &1", 8, 18, txtAddress1);
  txtAddress2 = edit(gbxAddress, 64, 46, 348, 32);
  lblAddress2 = label(gbxAddress, "Line &2", 8, 46, txtAddress2);
  txtCity = edit(gbxAddress, 64, 74, 124, 20);
  lblCity = label(gbxAddress, "C&ity", 8, 74, txtCity);
  txtState = edit(gbxAddress, 230, 74, 54, 0);
  lblState = label(gbxAddress, "S&tate", 196, 74, txtState);
  txtZipCode = edit(gbxAddress, 342, 74, 70, 11);
  lblZip = label(gbxAddress, "&Zip Code", 290, 74, txtZipCode);
  txtZipCode->OnKeyPress = [this](TObject*, char& key) { ZipKeyPress(key); };

  const int contactTop = addressTop + 114;
  gbxContact = parts::Put<TGroupBox>(this, this, 16, contactTop, kGroupWidth, 108);
  txtContact = edit(gbxContact, 64, 18, 150, 24);
  lblContact = label(gbxContact, "Co&ntact", 8, 18, txtContact);
  txtPhone = edit(gbxContact, 276, 18, 136, 16);
  lblPhone = label(gbxContact, "P&hone", 224, 18, txtPhone);
  txtPhoneExt = edit(gbxContact, 64, 46, 84, 10);
  lblPhoneExt = label(gbxContact, "Extension", 8, 46, txtPhoneExt);
  txtEmail = edit(gbxContact, 204, 46, 208, 48);
  lblEmail = label(gbxContact, "E-&Mail", 160, 46, txtEmail);
  edtFax = edit(gbxContact, 64, 74, 150, 20);
  lblFax = label(gbxContact, "Fa&x", 8, 74, edtFax);

  const char* totalLabels[6] = {"Value", "Paid", "Replace", "Items", "Rooms", "Boxes"};
  const schema::FieldSpec* totalFields[6] = {&lists::CurrentValue,     &lists::PaidAmount,
                                             &lists::ReplacementValue, &lists::ItemCount,
                                             &lists::RoomCount,        &lists::BoxesLocated};
  for (size_t i = 0; i < 6; ++i) {
    // Three columns and two rows: index 4 (Rooms) falls in column 1 and row 1, so its left is 8 +
    // 136 = 144 and its top 22 + 30 = 52.
    const int left = 8 + static_cast<int>(i % 3) * 136;
    const int top = 22 + static_cast<int>(i / 3) * 30;
    lblTotals[i] = parts::Label(this, gbxContact, totalLabels[i], left, top + 3);
    auto* db = parts::Put<TDBEdit>(this, gbxContact, left + 46, top, 80, 23);
    // Bound to the Lists data source, these boxes need no code here to fill them. They are not in
    // TextBoxes(), so they play no part in loading, saving or the test for changes.
    db->SetDataSource(DataMod->dsLists);
    db->SetDataField(std::string(totalFields[i]->Name));
    db->SetReadOnly(true);
    db->SetTabStop(false);
    db->SetColor(clBtnFace);
    dbTotals[i] = db;
    lblTotals[i]->SetVisible(false);
    db->SetVisible(false);
  }
  const int switchTop = contactTop + 112;
  sbtnContact = parts::Put<TSpeedButton>(this, this, 16 + kGroupWidth - 22, switchTop, 22, 22);
  sbtnContact->SetCaption("C");
  sbtnContact->SetHint("Contact Info [F2]");
  sbtnContact->SetShowHint(true);
  sbtnContact->OnClick = [this](TObject*) { ShowContactPanel(); };
  // Occupies the same spot as sbtnContact. The two panel methods show one and hide the other, so
  // the visible button tells which panel can be switched to.
  sbtnAmounts = parts::Put<TSpeedButton>(this, this, 16 + kGroupWidth - 22, switchTop, 22, 22);
  sbtnAmounts->SetCaption("$");
  sbtnAmounts->SetHint("Content Totals [F2]");
  sbtnAmounts->SetShowHint(true);
  sbtnAmounts->OnClick = [this](TObject*) { ShowTotalsPanel(); };
  lblF2 = parts::Label(this, this, "F2 = Totals", 16 + kGroupWidth - 100, switchTop + 4);
  for (TControl* c : {static_cast<TControl*>(sbtnContact), static_cast<TControl*>(sbtnAmounts),
                      static_cast<TControl*>(lblF2)})
    c->SetVisible(place);

  gbxTypes = parts::Put<TGroupBox>(this, this, 452, 12, 172, 360);
  gbxTypes->SetCaption(" Types ");
  gbxTypes->SetVisible(!place);
  int row = 0;
  // A box is made for hidden roles too, so that ckbRoles[i] matches EntityRoles()[i] throughout.
  // row counts the shown ones alone, which leaves no gap in the column: the third shown box sits
  // at 22 + 2 * 33 = 88.
  for (size_t i = 0; i < kEntityRoleCount; ++i) {
    const TEntityRole& role = EntityRoles()[i];
    auto* box = parts::Put<TCheckBox>(this, gbxTypes, 14, 22 + row * 33, 150, 22);
    box->SetCaption(role.Caption);
    box->SetName(role.Box);
    if (role.Shown) {
      ++row;
      box->OnClick = [this, i](TObject*) { RoleClick(i); };
    } else {
      box->SetVisible(false);
      box->SetEnabled(false);
    }
    ckbRoles[i] = box;
  }

  lblCreated->SetLeft(240);
  lblCreateDate->SetLeft(240);
  sbtnHelp->SetLeft(place ? 16 + kGroupWidth - 22 : 16 + kGroupWidth - 22);
  cmdDelete->SetCaption("&Delete");
  lblName->SetCaption(EntityEditorTexts(ListLetter).NameLabel);
  if (place) ApplyPlaceLayout();
  ApplyPersonLayout();
  // The panel until the show chooses (the setting stays as it is).
  const bool contactShown = Settings.ContactPanelShown;
  ShowContactPanel();
  // ShowContactPanel records its panel in the setting, so the earlier choice is put back for
  // FormShown to read.
  Settings.ContactPanelShown = contactShown;
}

// ---- Layouts.

void TfrmEntity::ApplyPersonLayout() {
  if (IsPlace()) return;
  // txtFirstName serves two purposes: a person's first name of up to 12 characters, or a firm's
  // whole name of up to 42 with the middle and last boxes hidden. The hidden boxes keep their
  // text, and Shown still reads it.
  const bool person = ckbPerson->Checked();
  const bool typing = !Viewing();
  gbxName->SetCaption("");
  if (person) {
    lblFirst->SetCaption(typing ? "&First:" : "First");
    txtFirstName->SetMaxLength(12);
    txtFirstName->SetWidth(96);
  } else {
    lblFirst->SetCaption(typing ? "&Name:" : "Name:");
    txtFirstName->SetMaxLength(42);
    txtFirstName->SetWidth(300);
  }
  // Read-only boxes that are no tab stops take no accelerator either.
  lblMiddle->SetCaption(typing ? "&Middle:" : "Middle");
  lblLast->SetCaption(typing ? "&Last:" : "Last");
  for (TControl* c : {static_cast<TControl*>(txtMiddleName), static_cast<TControl*>(lblMiddle),
                      static_cast<TControl*>(txtLastName), static_cast<TControl*>(lblLast)})
    c->SetVisible(person);
}

// Runs once while the controls are built and again at each FormShown, so it has to be repeatable.
// It sets fixed positions and derives the message line from sbtnContact, which it does not move.
void TfrmEntity::ApplyPlaceLayout() {
  gbxTypes->SetVisible(false);
  ckbPerson->SetVisible(false);
  for (TControl* c : {static_cast<TControl*>(txtMiddleName), static_cast<TControl*>(lblMiddle),
                      static_cast<TControl*>(txtLastName), static_cast<TControl*>(lblLast),
                      static_cast<TControl*>(lblFirst)})
    c->SetVisible(false);
  gbxName->SetCaption(" Name ");
  txtFirstName->SetMaxLength(42);
  txtFirstName->SetBounds(12, 18, 300, 23);
  lblPhone->SetCaption("Ph&one");
  cmdDelete->SetCaption("&Delete");
  // The buttons in one column at the right.
  const int left = 16 + kGroupWidth + 16;
  int top = 28;
  for (TBitBtn* b : {cmdOkay, cmdCancel, cmdAdd, cmdFind, cmdPrev, cmdNext, cmdDelete, cmdHelp}) {
    b->SetBounds(left, top, kButtonWidth, 25);
    // Change shares the slot of Add, the third row at 28 + 2 * 33 = 94. FormShown hides Change
    // when a place is being added.
    if (b == cmdAdd) cmdChange->SetBounds(left, top, kButtonWidth, 25);
    top += 33;
  }
  cmdHelp->SetVisible(true);
  const int messageTop = sbtnContact->Top() + 30;
  txtMessage->SetBounds(16, messageTop, kPlaceWidth - 32, 23);
  SetClientHeight(messageTop + 23 + 12);
}

// OK, Cancel and the rest in a row spread evenly over the window.
void TfrmEntity::ApplyEntityButtons() {
  const int width = ClientWidth();
  const int top = gbxContact->Top() + gbxContact->Height() + 14;
  auto spread = [&](std::initializer_list<TBitBtn*> row, int rowTop) {
    const int count = static_cast<int>(row.size());
    // The gap is counted once before each button and once after the last. With a width of 640 and
    // four buttons it is (640 - 368) / 5 = 54, which puts them at 54, 199, 344 and 489. Five
    // buttons get a gap of (640 - 460) / 6 = 30.
    const int gap = (width - count * kButtonWidth) / (count + 1);
    int left = gap;
    for (TBitBtn* b : row) {
      b->SetBounds(left, rowTop, kButtonWidth, 25);
      b->SetVisible(true);
      left += kButtonWidth - 1 + gap;
    }
  };
  int messageTop = top + 36;
  if (EditorMode == TListEditorMode::Add) {
    for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext, cmdDelete, cmdChange}) b->SetVisible(false);
    spread({cmdOkay, cmdCancel, cmdAdd, cmdHelp}, top);
  } else if (Viewing()) {
    for (TBitBtn* b : {cmdChange, cmdDelete, cmdAdd}) b->SetVisible(false);
    spread({cmdOkay, cmdCancel, cmdFind, cmdPrev, cmdNext}, top);
    cmdHelp->SetVisible(false);
  } else {
    cmdAdd->SetVisible(false);
    spread({cmdOkay, cmdChange, cmdCancel, cmdHelp}, top);
    spread({cmdFind, cmdPrev, cmdNext, cmdDelete}, top + 31);
    // Edit mode has a second button row 31 lower, so the message line and the window's height,
    // which is taken from it, move down by the same amount.
    messageTop += 31;
  }
  txtMessage->SetBounds(16, messageTop, width - 32, 23);
  SetClientHeight(messageTop + 23 + 12);
}

void TfrmEntity::ApplyViewLabels() {
  if (IsPlace()) {
    lblName->SetCaption("Place");
  } else {
    lblName->SetCaption("Entity");
    lblFirst->SetCaption(ckbPerson->Checked() ? "First" : "Name");
  }
  lblAddress1->SetCaption("Line 1");
  lblAddress2->SetCaption("Line 2");
  lblCity->SetCaption("City");
  lblState->SetCaption("State");
  lblZip->SetCaption("Zip Code");
  // A place's contact labels are left out because ShowContactPanel already gives them plain
  // captions while viewing. For entities FormShown does not call that method, so they are changed
  // here.
  if (!IsPlace()) {
    lblContact->SetCaption("Contact");
    lblPhone->SetCaption("Phone");
    lblPhoneExt->SetCaption("Extension");
    lblEmail->SetCaption("E-Mail");
    lblFax->SetCaption("Fax");
  }
}

void TfrmEntity::ShowContactPanel() {
  gbxContact->SetCaption(" Contact Information ");
  const bool typing = !Viewing();
  lblContact->SetCaption(typing ? "Co&ntact" : "Contact");
  lblPhone->SetCaption(typing ? (IsPlace() ? "Ph&one" : "P&hone") : "Phone");
  lblPhoneExt->SetCaption("Extension");
  lblEmail->SetCaption(typing ? "E-&Mail" : "E-Mail");
  lblFax->SetCaption(typing ? "Fa&x" : "Fax");
  for (TEdit* e : {txtContact, txtPhone, txtPhoneExt, txtEmail, edtFax}) e->SetVisible(true);
  for (TLabel* l : {lblContact, lblPhone, lblPhoneExt, lblEmail, lblFax}) l->SetVisible(true);
  for (size_t i = 0; i < 6; ++i) {
    lblTotals[i]->SetVisible(false);
    dbTotals[i]->SetVisible(false);
  }
  Settings.ContactPanelShown = true;
  if (!IsPlace()) return;
  sbtnContact->SetVisible(false);
  // FormShown hides the panel switches for a new place and then calls this method. Without the
  // test the totals switch would come back.
  if (EditorMode != TListEditorMode::Add) {
    sbtnAmounts->SetVisible(true);
    lblF2->SetCaption("F2 = Totals");
  }
}

// Meant for places: it shows sbtnContact without asking for the letter. The calls come from the
// place branch of FormShown, from F2 on a place and from a switch button that stays hidden for
// entities.
void TfrmEntity::ShowTotalsPanel() {
  gbxContact->SetCaption(" Content Totals ");
  for (TEdit* e : {txtContact, txtPhone, txtPhoneExt, txtEmail, edtFax}) e->SetVisible(false);
  for (TLabel* l : {lblContact, lblPhone, lblPhoneExt, lblEmail, lblFax}) l->SetVisible(false);
  for (size_t i = 0; i < 6; ++i) {
    lblTotals[i]->SetVisible(true);
    dbTotals[i]->SetVisible(true);
  }
  Settings.ContactPanelShown = false;
  sbtnContact->SetVisible(true);
  sbtnAmounts->SetVisible(false);
  lblF2->SetCaption("F2 = Contact");
}

// After the family's show: the member's layout by letter and mode.
void TfrmEntity::FormShown() {
  // The layout comes first and the mode's adjustments after it, since ApplyPlaceLayout and
  // ApplyEntityButtons set positions and visibility that the later lines correct.
  const TListEditorTexts& texts = Texts();
  firmNameBuffer_.clear();
  firstNameBuffer_.clear();
  const bool place = IsPlace();
  if (place) {
    ApplyPlaceLayout();
    if (EditorMode == TListEditorMode::Add) {
      SetHelpContext(texts.HelpNew);
      SetCaption(texts.CaptionNew);
      for (TControl* c : {static_cast<TControl*>(sbtnContact), static_cast<TControl*>(sbtnAmounts),
                          static_cast<TControl*>(lblF2)})
        c->SetVisible(false);
      ShowContactPanel();
      cmdChange->SetVisible(false);
      cmdAdd->SetVisible(true);
      // Shown in their column, off.
      for (TBitBtn* b : {cmdFind, cmdNext, cmdPrev, cmdDelete}) {
        b->SetVisible(true);
        b->SetEnabled(false);
      }
      // No panel switches: the message line takes their row.
      txtMessage->SetTop(sbtnContact->Top());
      SetClientHeight(txtMessage->Top() + txtMessage->Height() + 12);
    } else {
      lblF2->SetVisible(true);
      if (Settings.ContactPanelShown)
        ShowContactPanel();
      else
        ShowTotalsPanel();
      if (Viewing()) {
        SetHelpContext(667);
        cmdChange->SetEnabled(false);
        cmdDelete->SetEnabled(false);
        lblName->SetCaption("Place");
        // Look-up mode stays with the one entry it was opened for, so the three ways to reach
        // another are switched off. The same holds for entities below.
        if (EditorMode == TListEditorMode::LookUp)
          for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext}) b->SetEnabled(false);
      }
    }
  } else {
    ApplyEntityButtons();
    if (EditorMode == TListEditorMode::Add) SetHelpContext(texts.HelpNew);
    if (Viewing()) {
      SetHelpContext(644);
      if (EditorMode == TListEditorMode::LookUp)
        for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext}) b->SetEnabled(false);
    }
    lblName->SetCaption(Viewing() ? "Entity" : texts.NameLabel);
  }
  if (Viewing()) {
    ApplyViewLabels();
    for (const TTextBox& box : TextBoxes()) {
      box.Edit->SetReadOnly(true);
      box.Edit->SetTabStop(false);
    }
    ckbPerson->SetTabStop(false);
  }
  if (EditorMode == TListEditorMode::Add) {
    // The boxes a caller preset count as what the form starts from.
    SetRoles(PresetRoles);
    // Has to follow SetRoles, or EntryChanged would report the preset ticks as the user's own
    // work.
    RecordOwnSaved();
    txtName->SetFocus();
  }
  // The maximum with 0 keeps the title bar within reach when the form is larger than the screen: a
  // screen 600 high and a form 640 high would give -20, and 0 is used.
  SetLeft(std::max(0, (Screen->Width() - Width()) / 2));
  SetTop(std::max(0, (Screen->Height() - Height()) / 2));
}

// ---- The entry shown.

void TfrmEntity::SetRoles(const std::array<bool, kEntityRoleCount>& roles) {
  // While the flag is set, RoleClick returns at once; in view mode it would otherwise report an
  // error and put the old tick back. The flag is a plain bool, not a counter, so calling this
  // inside another guarded stretch ends that guard early.
  settingBoxes_ = true;
  for (size_t i = 0; i < kEntityRoleCount; ++i) ckbRoles[i]->SetChecked(roles[i]);
  settingBoxes_ = false;
}

// Fills the form from the details of the entry under the cursor. The person box is set before
// ApplyPersonLayout, because that method reads it to choose the layout, and the roles come last,
// after a possible reset has cleared them.
void TfrmEntity::ShowOwnFields() {
  TEntityDetails d;
  const bool found = LoadEntityDetails(Cursor(), ListLetter, Entry().Number, d);
  if (!found) {
    // When the details are not found, the text boxes are emptied but the roles that the load left
    // in d are kept. ResetOwnFields changes the role boxes, and the SetRoles call further down
    // restores them from this copy.
    const std::array<bool, kEntityRoleCount> roles = d.Roles;
    ResetOwnFields();
    d = TEntityDetails{};
    d.Roles = roles;
    d.Person = ckbPerson->Checked();
  }
  settingBoxes_ = true;
  if (!IsPlace()) ckbPerson->SetChecked(found ? d.Person : ckbPerson->Checked());
  settingBoxes_ = false;
  if (found) {
    for (const TTextBox& box : TextBoxes()) box.Edit->SetText(d.*box.Detail);
    // The loop has just put d.First into this box, which is wrong for a firm, so the line must
    // come after it. Both names also go to the buffers, so that ckbPersonClick can swap them
    // without loading again.
    txtFirstName->SetText(d.Person ? d.First : d.FirmName);
    firmNameBuffer_ = d.FirmName;
    firstNameBuffer_ = d.First;
  }
  ApplyPersonLayout();
  if (IsPlace()) {
    // For a place this box shows the description, whatever the details held.
    txtFirstName->SetText(Entry().Description);
  } else {
    SetRoles(d.Roles);
    const bool typing = EditorMode == TListEditorMode::Edit;
    for (TCheckBox* box : ckbRoles) box->SetTabStop(typing);
  }
}

// The one table that pairs each text box with its member of TEntityDetails. Loading, clearing,
// trimming, locking and reading all walk it, so a new field is added here and in the array size.
// FirmName has no entry because it shares txtFirstName with First.
std::array<TfrmEntity::TTextBox, 13> TfrmEntity::TextBoxes() const {
  using D = TEntityDetails;
  return {{{&D::First, txtFirstName},
           {&D::Middle, txtMiddleName},
           {&D::Last, txtLastName},
           {&D::Address1, txtAddress1},
           {&D::Address2, txtAddress2},
           {&D::City, txtCity},
           {&D::State, txtState},
           {&D::Zip, txtZipCode},
           {&D::Phone, txtPhone},
           {&D::Extension, txtPhoneExt},
           {&D::Email, txtEmail},
           {&D::Contact, txtContact},
           {&D::Fax, edtFax}}};
}

// Covers the text boxes alone. The check boxes stay clickable, and while viewing ckbPersonClick
// and RoleClick undo the click instead.
void TfrmEntity::LockOwnFields(bool locked) {
  for (const TTextBox& box : TextBoxes()) {
    box.Edit->SetReadOnly(locked);
    box.Edit->SetTabStop(!locked);
  }
}

// Reads the boxes as they stand: First receives whatever txtFirstName holds, even a firm's name,
// and FirmName stays empty. That is enough for comparing with saved_; for writing, FormDetails
// sorts the names out.
TEntityDetails TfrmEntity::Shown() const {
  TEntityDetails d;
  d.Person = !IsPlace() && ckbPerson->Checked();
  for (const TTextBox& box : TextBoxes()) d.*box.Detail = TextOf(box.Edit);
  for (size_t i = 0; i < kEntityRoleCount; ++i) d.Roles[i] = !IsPlace() && ckbRoles[i]->Checked();
  return d;
}

// Puts the text of txtFirstName into the member it belongs to and takes the other name from its
// buffer. With Person off, "Acme" in the box and "Ann" in the buffer, FirmName becomes "Acme" and
// First "Ann", so neither is lost. A place counts as no person, so its text goes to FirmName.
TEntityDetails TfrmEntity::FormDetails() const {
  TEntityDetails d = Shown();
  if (d.Person) {
    d.FirmName = firmNameBuffer_;
  } else {
    d.FirmName = d.First;
    d.First = firstNameBuffer_;
  }
  return d;
}

// Sets the state that EntryChanged compares with. NamesChanged and NamesDeleted also read the old
// roles from saved_, so it must not be called between a save and those updates, or a dropped role
// would stay in its name cache.
void TfrmEntity::RecordOwnSaved() {
  savedName_ = TextOf(txtName);
  saved_ = Shown();
}

// Empties the entry's own fields, but in add mode the roles go back to the caller's presets. The
// person box is cleared for places and left alone for entities, so the chosen layout survives the
// reset.
void TfrmEntity::ResetOwnFields() {
  for (const TTextBox& box : TextBoxes()) box.Edit->SetText("");
  SetRoles(EditorMode == TListEditorMode::Add ? PresetRoles : std::array<bool, kEntityRoleCount>{});
  firmNameBuffer_.clear();
  firstNameBuffer_.clear();
  if (IsPlace()) {
    settingBoxes_ = true;
    ckbPerson->SetChecked(false);
    settingBoxes_ = false;
  }
}

void TfrmEntity::TrimOwnFields() {
  // Line 2 keeps its blanks.
  for (const TTextBox& box : TextBoxes())
    if (box.Edit != txtAddress2) parts::TrimText(box.Edit);
}

// Measured against the recorded start and not against an empty form, so a new entry with preset
// roles still counts as untouched.
bool TfrmEntity::AnyEntryMade() const {
  return EntryChanged();
}

// Ticking Person on and off again counts as no change, since ckbPersonClick swaps the two names
// back and Shown then equals saved_ once more.
bool TfrmEntity::EntryChanged() const {
  return TextOf(txtName) != savedName_ || !(Shown() == saved_);
}

// ---- Checks.

bool TfrmEntity::ValidateEntryName() {
  const TListEditorTexts& t = Texts();
  const std::string name(Trim(txtName->Text()));
  // The trimmed name is written back even when a later test refuses it, so the box, the comparison
  // with savedName_ and the save work from the same text.
  txtName->SetText(name);
  if (name.empty()) {
    Warn(t.EnterNameBox);
    Say(t.EnterNameLine);
    BeepForMessage();
    return false;
  }
  if (IsOnlyZs(name)) {
    Warn(t.OnlyZsBox);
    Say(t.OnlyZsLine);
    return false;
  }
  // The result '2' is the one that stops the entry here; other results go on to the next test.
  if (CheckTextLength(4, 24, true, name) == '2') {
    ShowWarningBox("Location name entered is invalid.", "Four characters are required.", 26, 45,
                   msgkind::Warning);
    SayError(t.TooShortLine);
    return false;
  }
  // Indexing the first character is valid because an empty name has already returned above.
  if (!IsAsciiLetterOrDigit(name[0])) {
    Warn(t.FirstCharBox);
    SayError(t.FirstCharLine);
    return false;
  }
  for (char c : name)
    if (!IsNameCharacter(c)) {
      Warn(t.SpecialBox);
      SayError(t.SpecialLine);
      return false;
    }
  return true;
}

// Looks for an Address row that already uses the number the System record holds as next for this
// letter. If the counter stands at 12 and an Address row 12 exists for the bookset, the add is
// refused. The counter is read here and not advanced.
bool TfrmEntity::CheckOwnNewEntry() {
  zdb::TZDBTable& address = *DataMod->Address;
  TDataMod::OpenOnFirstUse(address, schema::address::PrimaryIndex);
  const int32_t next = rowfields::Int(*DataMod->System, ListCountersOf(ListLetter).Next);
  if (!address.LocateKey({CurrentBookset, ToText(ListLetter), next})) return true;
  Warn("ERROR: Address already exists [50]");
  return false;
}

bool TfrmEntity::CheckChangedName() {
  if (!TListEditor::CheckChangedName()) return false;
  const std::string savedKey = schema::KeyName(savedName_);
  // Refuses to rename a place while the item editor holds an existing item whose old place name
  // has the saved key. Keys are compared and not the typed text, so a rename that leaves the key
  // the same passes. CurrentItem is looked at last, once an open editor is certain.
  if (IsPlace() && schema::KeyName(TextOf(txtName)) != savedKey && ItemEditorShown.ItemEditorOpen &&
      ItemEditorShown.ItemEditorMode != TEditorMode::Add &&
      schema::KeyName(CurrentItem.PlaceName.Old) == savedKey) {
    ShowMsgBox("Item locked by ITEM DETAIL window. Please close the ITEM DETIAL window first.", "",
               msgkind::Warning, msgbuttons::Ok);
    Say(" Place locked by Item Detail Window.");
    return false;
  }
  return true;
}

void TfrmEntity::RefuseDeletion(TEntryUse use, const TListEntry& entry) {
  const std::string key = schema::KeyName(entry.Name);
  auto refuse = [this](const std::string& text) {
    Warn(text);
    SayError(" " + text);
  };
  switch (use) {
    case TEntryUse::Referenced:
      return refuse(IsPlace() ? "Location " + key + " is in use - deletion not allowed"
                              : " " + key + " is in use - deletion not allowed");
    case TEntryUse::Totals:
      // This case shows its box and leaves the message line as it is, unlike the other two, which
      // go through refuse and set both.
      return Warn("Place is in use - deletion not allowed.");
    default:
      return refuse(Texts().Capital + " is in use - deletion not allowed.");
  }
}

// ---- Saving.

void TfrmEntity::PrepareSave(TListEntry& entry) {
  // The details go into records_ before the description is formed from them. NamesAdded and
  // NamesChanged read the new roles from the same place after the save.
  records_.Details = FormDetails();
  entry.Description = EntityDescription(ListLetter, records_.Details);
}

void TfrmEntity::ShowSaveFailed(bool adding, const std::string& name, const std::exception* error) {
  // A null error gives a null result from the cast and so falls through to the family's message,
  // as does any other kind of exception.
  if (dynamic_cast<const EAddressRowFailed*>(error)) {
    MessageDlg(adding ? "Add of Address failed [43]" : "Edit of Address failed [42]", mtWarning,
               {mbOK});
    SayError(adding ? " Add of address failed." : " Change of address failed.");
    return;
  }
  TListEditor::ShowSaveFailed(adding, name, error);
  // The Lists row's failure keeps the information colours.
  SetMessageInfo();
}

void TfrmEntity::NamesAdded(const TListEntry& entry) {
  if (IsPlace()) {
    TListEditor::NamesAdded(entry);
    Settings.PlaceCount = rowfields::Int(*DataMod->System, schema::system::PlaceCount);
    return;
  }
  // An entity can have several roles, and each cached role has its own name list, so the name is
  // entered once per ticked role. The item editor's lists are touched only while that editor is
  // open.
  for (size_t i : CachedEntityRoles()) {
    if (!records_.Details.Roles[i]) continue;
    const TNameCacheKind kind = EntityRoles()[i].CacheKind;
    UpdateNameCache(entry.Name, kind, 'A');
    if (ItemEditorShown.ItemEditorOpen) AddEditorListEntry(entry.Name, kind);
  }
}

void TfrmEntity::NamesChanged(const TListEntry& before, const TListEntry& after) {
  if (IsPlace()) {
    // Any difference in the text reaches the caches and the editor's list, even when the key is
    // the same. The item lists further down are refreshed only when the key itself differs.
    if (before.Name != after.Name) {
      UpdateNameCache(before.Name, TNameCacheKind::Place, 'D');
      UpdateNameCache(after.Name, TNameCacheKind::Place, 'A');
      if (ItemEditorShown.ItemEditorOpen)
        RenameEditorListEntry(before.Name, after.Name, TNameCacheKind::Place);
    }
    if (schema::KeyName(before.Name) != schema::KeyName(after.Name))
      RollUpWindows().RefreshItemLists();
    return;
  }
  for (size_t i : CachedEntityRoles()) {
    const TNameCacheKind kind = EntityRoles()[i].CacheKind;
    // Compares the roles before the save with those just saved. A role dropped removes the old
    // name, and a role gained adds the new one. A role kept replaces old with new if the name
    // changed; otherwise its cache is left alone. When a role is dropped during a rename, the old
    // name is the one the cache holds.
    const bool was = saved_.Roles[i], is = records_.Details.Roles[i];
    if (was && !is) {
      UpdateNameCache(before.Name, kind, 'D');
      if (ItemEditorShown.ItemEditorOpen) RemoveEditorListEntry(before.Name, kind);
    } else if (!was && is) {
      UpdateNameCache(after.Name, kind, 'A');
      if (ItemEditorShown.ItemEditorOpen) AddEditorListEntry(after.Name, kind);
    } else if (was && before.Name != after.Name) {
      UpdateNameCache(before.Name, kind, 'D');
      UpdateNameCache(after.Name, kind, 'A');
      if (ItemEditorShown.ItemEditorOpen) RenameEditorListEntry(before.Name, after.Name, kind);
    }
  }
}

void TfrmEntity::NamesDeleted(const TListEntry& entry) {
  if (!records_.AddressProblem.empty()) Warn(records_.AddressProblem);
  if (IsPlace()) {
    TListEditor::NamesDeleted(entry);
    // The count is read from the System record only when the bookset's record was found; otherwise
    // the setting keeps its previous number.
    if (FindBooksetRecord(CurrentBookset, ""))
      Settings.PlaceCount = rowfields::Int(*DataMod->System, schema::system::PlaceCount);
    return;
  }
  for (size_t i : CachedEntityRoles()) {
    // Uses the roles recorded in saved_, not the boxes on the form, because the caches were filled
    // from the stored state.
    if (!saved_.Roles[i]) continue;
    const TNameCacheKind kind = EntityRoles()[i].CacheKind;
    UpdateNameCache(entry.Name, kind, 'D');
    if (ItemEditorShown.ItemEditorOpen) RemoveEditorListEntry(entry.Name, kind);
  }
}

// Checks that the entry now under the cursor has its Address row, found by bookset, letter and
// entry number. A missing row leads to a warning and nothing more; the move to the neighbour
// stands.
void TfrmEntity::NeighbourFound() {
  zdb::TZDBTable& address = *DataMod->Address;
  TDataMod::OpenOnFirstUse(address, schema::address::PrimaryIndex);
  const int32_t number = rowfields::Int(Cursor(), lists::Entry);
  if (!address.LocateKey({CurrentBookset, ToText(ListLetter), number}))
    Warn("Address for location not found[44].");
}

// ---- Boxes and keys.

void TfrmEntity::ckbPersonClick() {
  if (settingBoxes_) return;
  ClearMessage();
  if (IsPlace()) return;
  if (Viewing()) {
    SayError(" Changes not allowed in VIEW mode.");
    BeepForMessage();
    // The click has already changed the box, so the saved state is put back. The guard stops that
    // assignment from running this handler a second time.
    settingBoxes_ = true;
    ckbPerson->SetChecked(saved_.Person);
    settingBoxes_ = false;
    return;
  }
  // Checked() already gives the new state, so the text in the box still belongs to the other one.
  // Ticking Person while "Acme" is shown stores "Acme" as the firm name and brings back the
  // buffered first name, which may be empty.
  if (ckbPerson->Checked()) {
    firmNameBuffer_ = TextOf(txtFirstName);
    txtFirstName->SetText(firstNameBuffer_);
  } else {
    firstNameBuffer_ = TextOf(txtFirstName);
    txtFirstName->SetText(firmNameBuffer_);
  }
  ApplyPersonLayout();
  txtFirstName->SetFocus();
}

void TfrmEntity::RoleClick(size_t role) {
  if (settingBoxes_) return;
  ClearMessage();
  // Outside view mode there is nothing to do: the tick itself is the entry, and Shown reads it
  // from the box when needed.
  if (!Viewing()) return;
  SayError(" Changes not allowed in VIEW mode.");
  settingBoxes_ = true;
  ckbRoles[role]->SetChecked(saved_.Roles[role]);
  settingBoxes_ = false;
  cmdCancel->SetFocus();
}

void TfrmEntity::ZipKeyPress(char& key) {
  // Backspace has to be let through or typing errors could not be removed. Setting the key to 0
  // drops the character, so "12345-6789" can be typed, but letters and blanks cannot.
  if (key == '\b' || key == '-' || (key >= '0' && key <= '9')) return;
  key = 0;
}

// Gives the control that Enter moves to from the focused one, or null when there is no successor.
// The person box and the middle and last names are skipped when the layout hides them, since a
// hidden control cannot take the focus.
TWinControl* TfrmEntity::EnterTarget(const TControl* from) const {
  const bool place = IsPlace();
  if (from == txtName) return place ? static_cast<TWinControl*>(txtFirstName) : ckbPerson;
  if (from == ckbPerson) return txtFirstName;
  if (from == txtFirstName) return !place && ckbPerson->Checked() ? txtMiddleName : txtAddress1;
  if (from == txtMiddleName) return txtLastName;
  if (from == txtLastName) return txtAddress1;
  if (from == txtAddress1) return txtAddress2;
  if (from == txtAddress2) return txtCity;
  if (from == txtCity) return txtState;
  if (from == txtState) return txtZipCode;
  // While a place shows its totals the contact boxes are hidden, so Enter goes from the zip code
  // straight to OK.
  if (from == txtZipCode)
    return place && !Settings.ContactPanelShown ? static_cast<TWinControl*>(cmdOkay) : txtContact;
  if (from == txtContact) return txtPhone;
  if (from == txtPhone) return txtPhoneExt;
  if (from == txtPhoneExt) return txtEmail;
  if (from == txtEmail) return edtFax;
  // Fax, then the ten shown role boxes in their order, then OK.
  std::vector<TWinControl*> chain = {edtFax};
  if (!place)
    for (size_t i = 0; i < kEntityRoleCount; ++i)
      if (EntityRoles()[i].Shown) chain.push_back(ckbRoles[i]);
  chain.push_back(cmdOkay);
  // The end of the chain has no successor, so focus on OK yields null and OwnKeyDown leaves Enter
  // to the button. For a place the chain is just fax and OK.
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    if (from == chain[i]) return chain[i + 1];
  return nullptr;
}

// Returns true when the key was used up, and sets it to 0 so that nothing else acts on it. In add
// mode F2 is swallowed for a place without switching, because there are no totals to show.
bool TfrmEntity::OwnKeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_F2 && IsPlace()) {
    key = 0;
    if (EditorMode == TListEditorMode::Add) return true;
    // A visible totals switch means that the contact panel is showing, so the button itself serves
    // as the state.
    if (sbtnAmounts->Visible())
      ShowTotalsPanel();
    else
      ShowContactPanel();
    return true;
  }
  if ((key == 'H' || key == 'h') && shift.Contains(ssAlt)) {
    key = 0;
    Application->HelpContext(HelpContext());
    return true;
  }
  if (key == VK_RETURN && Settings.EnterMovesFocus) {
    // Without a target the key is left untouched and false is returned, so Enter keeps its usual
    // effect.
    if (TWinControl* to = EnterTarget(ActiveControl())) {
      to->SetFocus();
      key = 0;
      return true;
    }
  }
  return false;
}

void TfrmEntity::FocusFirstField() {
  // This box is visible for both letters and in both person layouts, so it can be given the focus
  // without asking which one applies.
  txtFirstName->SetFocus();
}

}  // namespace app
