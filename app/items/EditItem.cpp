// The item editor window: its controls, its form events, the set-up for
// each mode with its button rows and message bar, the keyboard, moving
// through the items of the scope, the search, the view-mode guards and the
// close.
#include "app/items/EditItem.h"
#include "app/datamodel/Messages.h"

#include <memory>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/items/EditorFieldHandlers.h"
#include "app/items/EditorLookups.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/items/FindItem.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/items/ItemStepping.h"
#include "app/items/OpenItemEditor.h"
#include "app/items/PageLayouts.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ToolGlyphs.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

using namespace ui;

namespace {

// Set by the constructor and cleared by the destructor, so it is null while no editor exists.
// OpenEditItem hands it out without owning it.
TEditItem* theEditor = nullptr;

constexpr TColor kMessageInfo = clTeal;
constexpr TColor kMessageError = clMaroon;

// The three mode tests read the shared ItemEditorShown at each call and keep no copy, so a request
// that changes the mode takes effect in every guard at once, even before the next paint has set up
// the buttons for it.
bool Viewing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::View;
}
bool Adding() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Add;
}
bool Editing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Edit;
}

// A null control, or one that cannot take the focus at the moment, is passed over without an
// error. Callers can therefore name a control that the current page may have hidden or disabled.
void Focus(TWinControl* control) {
  if (control && control->CanFocus()) control->SetFocus();
}

zdb::TZDBTable& Items20() {
  return *DataMod->Items20;
}

// Cancel is called only while an edit or insert is pending. On a closed or merely browsing table
// this does nothing, so the close and the search result can call it without knowing the row's
// state.
void CancelItems20() {
  zdb::TZDBTable& row = Items20();
  if (row.Active() && (row.State() == db::dsEdit || row.State() == db::dsInsert)) row.Cancel();
}

// A label of the form's bold type.
TLabel* BoldLabel(TForm* form, TWinControl* parent, const char* caption, int left, int top) {
  TLabel* label = parts::Label(form, parent, caption, left, top);
  label->Font()->SetStyle({fsBold});
  return label;
}

// The control is created at its place but hidden, so every shared control exists by the time
// FormCreate lays out the first page.
template <class T>
T* Hidden(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
  T* control = parts::Put<T>(form, parent, left, top, width, height);
  control->Hide();
  return control;
}

// A read-only edit of the header, grey with white text.
TEdit* HeaderEdit(TForm* form, int left, int top, int width) {
  auto* edit = parts::Put<TEdit>(form, form, left, top, width, 23);
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  edit->SetColor(clGray);
  edit->Font()->SetColor(clWhite);
  edit->Font()->SetStyle({fsBold});
  return edit;
}

// The small buttons beside a control: look-ups, no selection, calendars.
TSpeedButton* SmallButton(TForm* form, TWinControl* parent, std::string_view glyph) {
  // Starts at 0, 0. Buttons with one fixed place get it by SetBounds right after; those of the
  // group box stay at 0, 0 here because they are shared between pages.
  auto* button = Hidden<TSpeedButton>(form, parent, 0, 0, 21, 21);
  button->SetGlyph(ToolGlyph(glyph));
  button->SetShowHint(true);
  return button;
}

}  // namespace

TEditItem* OpenEditItem() {
  return theEditor;
}

// ---- Construction

TEditItem::TEditItem(TComponent* owner) : TForm(owner) {
  // DataMod must exist before the editor is made: the builders below bind controls to its
  // dsItems20.
  theEditor = this;
  SetFormStyle(fsMDIChild);
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu, biMinimize});
  // With key preview the form's OnKeyDown runs before the focused control gets the key.
  // FormKeyDown depends on this to use up a key by setting it to 0, or to swap it for another.
  SetKeyPreview(true);
  SetShowHint(true);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetCaption("EditItem");
  SetClientWidth(552);
  SetClientHeight(373);
  // The order matters. BuildGroupBox creates Panel1, which the two page builders use as the parent
  // of their controls, and BuildBottom creates txtMessage, which the handlers write to. The events
  // and the field handlers are attached only after all of these exist.
  BuildHeader();
  BuildGroupBox();
  BuildPageOneControls();
  BuildPageTwoControls();
  BuildBottom();

  OnCreate = [this](TObject*) { FormCreate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  // The fields' own rules and keys.
  AttachFieldHandlers(*this);
  // The look-up buttons, and the drop-downs kept in step by the list editors.
  AttachEditorLookups(*this);
}

// The global pointer is cleared only if it still names this window. If a second editor was
// constructed before this one is destroyed, the pointer already belongs to the newer one and must
// stay.
TEditItem::~TEditItem() {
  DetachEditorLookups(*this);
  if (theEditor == this) theEditor = nullptr;
}

void TEditItem::BuildHeader() {
  lblMode = BoldLabel(this, this, "Add", 12, 12);
  lblMode->Font()->SetColor(clBlue);
  lblTitle1 = BoldLabel(this, this, "Item:", 45, 12);
  txtItemName = HeaderEdit(this, 89, 8, 202);
  lblTitle2 = BoldLabel(this, this, "Category:", 298, 12);
  txtCategory = HeaderEdit(this, 359, 8, 154);
  lblTitle3 = BoldLabel(this, this, "Description:", 12, 37);
  txtDescription = HeaderEdit(this, 89, 33, 424);
  // Never shown: the label's caption is used as storage for the book name the window last knew.
  // FormPaint compares it with the current book to notice a change.
  HoldBook = parts::Label(this, this, "", 0, 0);
  HoldBook->Hide();
  cmdHelp = parts::Button(this, this, bkHelp, "", 520, 7, 25, 25);
  cmdHelp->SetTabStop(false);
  cmdPrint = parts::Button(this, this, bkCustom, "", 520, 32, 25, 25);
  cmdPrint->SetGlyph(ToolGlyph("sbtnPrint"));
  cmdPrint->SetHint("Print Item");
  cmdPrint->SetTabStop(false);
  cmdPrint->OnClick = [this](TObject*) { cmdPrintClick(); };

  static constexpr const char* kCaptions[8] = {"&1-Item",  "&2-Locate", "&3-Amnts",  "&4-Notes",
                                               "&5-Value", "&6-Estate", "&7-Insure", "&8-Docs"};
  // The buttons join without gaps: each left plus its width gives the next left. Pages 6 and 7 are
  // one pixel wider, so 342 + 68 = 410 and 410 + 68 = 478, and the last ends at 478 + 67 = 545,
  // level with Panel1's right edge (7 + 538).
  static constexpr int kLefts[8] = {7, 74, 141, 208, 275, 342, 410, 478};
  TSpeedButton** buttons[8] = {&cmdItem,  &cmdLocation, &cmdAmount, &cmdNotes,
                               &cmdValue, &cmdEstate,   &cmdSecure, &cmdDocs};
  for (int page = 1; page <= 8; ++page) {
    const int width = page == 6 || page == 7 ? 68 : 67;
    auto* button = parts::Put<TSpeedButton>(this, this, kLefts[page - 1], 64, width, 28);
    button->SetCaption(kCaptions[page - 1]);
    button->Font()->SetStyle({fsBold});
    button->Font()->SetColor(clBlack);
    // The page number is captured by value. A reference would leave the handlers tied to a loop
    // variable that no longer exists when a button is clicked.
    button->OnClick = [this, page](TObject*) { PageButtonClick(EditorPageOf(page)); };
    *buttons[page - 1] = button;
  }
}

TSpeedButton* TEditItem::PageButton(int page) const {
  TSpeedButton* const buttons[8] = {cmdItem,  cmdLocation, cmdAmount, cmdNotes,
                                    cmdValue, cmdEstate,   cmdSecure, cmdDocs};
  // A page outside 1 to 8 gives the button of page 1, so the index stays within the array. Page 8
  // reads index 7, page 0 or 9 reads index 0.
  return buttons[(page >= 1 && page <= 8 ? page : 1) - 1];
}

// One set of controls serves several pages, which is why they have neutral names, no captions and
// mostly no place yet. CheckBox1, for example, stands for Hold on the Item page and for Appraisal
// elsewhere, so code that touches these controls must look at ItemEditorPage first.
void TEditItem::BuildGroupBox() {
  Panel1 = parts::Put<TPanel>(this, this, 7, 97, 538, 209);
  Panel1->SetBevelOuter(bvLowered);
  groupbox1 = parts::Put<TGroupBox>(this, Panel1, 14, 6, 515, 103);
  groupbox1->SetCaption(" Item ");
  groupbox1->Font()->SetColor(clTeal);
  groupbox1->Font()->SetStyle({fsBold});
  TWinControl* g = groupbox1;

  auto label = [this, g] {
    TLabel* l = BoldLabel(this, g, "", 0, 0);
    l->Font()->SetColor(clBlack);
    l->Hide();
    return l;
  };
  label1 = label();
  label2 = label();
  label3 = label();
  Label4 = label();
  Label5 = label();
  Label6 = label();
  Label7 = label();
  Label8 = label();
  Label9 = label();
  Label10 = label();
  Label12 = label();

  auto edit = [this, g] {
    auto* e = Hidden<TEdit>(this, g, 0, 0, 100, 23);
    e->Font()->SetStyle({});
    e->Font()->SetColor(clBlack);
    return e;
  };
  edtField1 = edit();
  edtField2 = edit();
  edtField3 = edit();
  // The drop-down list style allows only entries of the list, no typed text. That lets
  // RefuseInViewMode restore a list by its index alone.
  auto combo = [this, g] {
    auto* c = Hidden<TComboBox>(this, g, 0, 0, 100, 23);
    c->SetStyle(csDropDownList);
    c->Font()->SetStyle({});
    c->Font()->SetColor(clBlack);
    c->SetDropDownCount(12);
    return c;
  };
  combobox1 = combo();
  combobox2 = combo();
  combobox3 = combo();
  combobox4 = combo();
  // Only the data source is set here. Which field of the Items20 row an edit shows depends on the
  // data field given to it later.
  auto dbEdit = [this](TWinControl* parent, int left, int top, int width) {
    auto* e = Hidden<TDBEdit>(this, parent, left, top, width, 23);
    e->SetDataSource(DataMod->dsItems20);
    e->Font()->SetStyle({});
    e->Font()->SetColor(clBlack);
    return e;
  };
  DBEdit1 = dbEdit(g, 0, 0, 100);
  DBEdit2 = dbEdit(g, 0, 0, 100);
  DBEdit3 = dbEdit(g, 0, 0, 100);
  DBEdit4 = dbEdit(g, 0, 0, 100);
  DBEdit5 = dbEdit(g, 0, 0, 100);
  auto check = [this, g] {
    auto* c = Hidden<TCheckBox>(this, g, 0, 0, 145, 17);
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(clBlack);
    // The handler also has to cope with changes made by the program, so code that sets the boxes
    // raises SuppressCheckBoxEvents around it.
    c->OnClick = [this, c](TObject*) { CheckBoxClick(c); };
    return c;
  };
  CheckBox1 = check();
  CheckBox2 = check();
  CheckBox3 = check();
  CheckBox4 = check();
  ckbCancelledCheck = check();
  ckbCardReceipt = check();
  ckbStatement = check();
  auto radio = [this, g] {
    auto* r = Hidden<TRadioButton>(this, g, 0, 0, 96, 17);
    r->Font()->SetStyle({fsBold});
    r->Font()->SetColor(clBlack);
    r->SetTabStop(false);
    // Both buttons share one handler, which is told true for the second button and false for the
    // first.
    r->OnClick = [this, r](TObject*) { ClaimActionClick(r == RadioButton2); };
    return r;
  };
  RadioButton1 = radio();
  RadioButton2 = radio();

  DBMemo1 = Hidden<TDBMemo>(this, g, 12, 16, 489, 170);
  DBMemo1->SetDataSource(DataMod->dsItems20);
  DBMemo1->SetScrollBars(ssVertical);
  DBMemo1->SetMaxLength(1024);
  DBMemo1->Font()->SetStyle({});
  DBMemo1->Font()->SetColor(clBlack);

  // The columns take 72 + 80 + 80 = 232 of the 253 pixels, which leaves room for the grid lines
  // and the vertical scroll bar. Row 0 is the fixed heading row, so values start at row 1.
  ValuesGrid = Hidden<TStringGrid>(this, g, 260, 17, 253, 166);
  ValuesGrid->SetColCount(3);
  ValuesGrid->SetRowCount(9);
  ValuesGrid->SetFixedCols(0);
  ValuesGrid->SetFixedRows(1);
  ValuesGrid->SetFixedColor(clYellow);
  ValuesGrid->SetDefaultRowHeight(17);
  ValuesGrid->SetScrollBars(ssVertical);
  ValuesGrid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  ValuesGrid->Font()->SetStyle({});
  ValuesGrid->Font()->SetColor(clBlack);
  ValuesGrid->SetColWidths(0, 72);
  ValuesGrid->SetColWidths(1, 80);
  ValuesGrid->SetColWidths(2, 80);
  ValuesGrid->SetCells(0, 0, "    Date");
  ValuesGrid->SetCells(1, 0, "       Change");
  ValuesGrid->SetCells(2, 0, "         Value");
  // With default drawing off the grid does not write its cell texts itself. What SetCells stores,
  // the headings included, appears only as ValuesGridDrawCell paints it.
  ValuesGrid->SetDefaultDrawing(false);
  ValuesGrid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    ValuesGridDrawCell(col, row, rect, state);
  };

  DateBtn1 = SmallButton(this, g, "sbtnCalendar");
  DateBtn2 = SmallButton(this, g, "sbtnCalendar");
  dateBtn3 = SmallButton(this, g, "sbtnCalendar");
  sbtnLook1 = SmallButton(this, g, "sbtnLookUp");
  sbtnLook2 = SmallButton(this, g, "sbtnLookUp");
  sbtnLook3 = SmallButton(this, g, "sbtnLookUp");
  sbtnLook4 = SmallButton(this, g, "sbtnLookUp");
  ComboNone1 = SmallButton(this, g, "sbtnNoSelection");
  ComboNone2 = SmallButton(this, g, "sbtnNoSelection");
  comboNone3 = SmallButton(this, g, "sbtnNoSelection");
  comboNone4 = SmallButton(this, g, "sbtnNoSelection");
  ComboNone1->OnClick = [this](TObject*) { ComboNone1Click(); };
  ComboNone2->OnClick = [this](TObject*) { ComboNone2Click(); };
  comboNone3->OnClick = [this](TObject*) { ComboNone3Click(); };
  comboNone4->OnClick = [this](TObject*) { ComboNone4Click(); };
  sbtnValuesGrid = SmallButton(this, g, "sbtnCalc");
  sbtnValuesGrid->SetHint("Calc [F9]");
  sbtnCurrVal = SmallButton(this, g, "sbtnCurrentValue");
  sbtnCurrVal->SetHint("Current Value [F3]");
  sbtnReset = SmallButton(this, g, "sbtnReset");
  // F9 and F3 click these two.
  sbtnValuesGrid->OnClick = [this](TObject*) { RunValueProjection(); };
  sbtnCurrVal->OnClick = [this](TObject*) { sbtnCurrValClick(); };
  Bevel1 = Hidden<TBevel>(this, g, 52, 111, 400, 4);
  Bevel1->SetShape(bsTopLine);

  // The view-mode guards of the shared controls.
  edtField1->OnClick = [this](TObject*) { edtField1Click(); };
  edtField2->OnClick = [this](TObject*) { edtField2Click(); };
  edtField3->OnClick = [this](TObject*) { edtField3Click(); };
  combobox1->OnClick = [this](TObject*) { combobox1Click(); };
  combobox2->OnClick = [this](TObject*) { combobox2Click(); };
  combobox2->OnChange = [this](TObject*) { combobox2Change(); };
  combobox3->OnClick = [this](TObject*) { combobox3Click(); };
  combobox4->OnClick = [this](TObject*) { combobox4Click(); };
  // A change takes the same path as a click, so view mode puts the remembered entry back and shows
  // the refusal whichever of the two events arrives.
  combobox4->OnChange = [this](TObject*) {
    ClearMessage();
    combobox4Click();
  };
}

void TEditItem::BuildPageOneControls() {
  TWinControl* p = Panel1;
  auto label = [this, p](int left, int top) {
    TLabel* l = BoldLabel(this, p, "", left, top);
    l->Hide();
    return l;
  };
  lblMadeBy = label(27, 125);
  lblModelNo = label(27, 151);
  lblSerialNo = label(27, 177);
  lblQuantity = label(362, 125);
  lblColor = label(291, 151);
  lblCondition = label(283, 177);
  auto combo = [this, p](int left, int top, int width) {
    auto* c = Hidden<TComboBox>(this, p, left, top, width, 23);
    c->SetStyle(csDropDownList);
    c->SetDropDownCount(12);
    return c;
  };
  auto edit = [this, p](int left, int top, int width, int maxLength) {
    auto* e = Hidden<TEdit>(this, p, left, top, width, 23);
    e->SetMaxLength(maxLength);
    return e;
  };
  // Made in the order of the Enter key's moves (Tab goes as laid out).
  cbxMadeBy = combo(102, 121, 162);
  sbtnMadeByInfo = SmallButton(this, p, "sbtnLookUp");
  sbtnMadeByInfo->SetBounds(267, 122, 21, 21);
  cbxMadeByNone = SmallButton(this, p, "sbtnNoSelection");
  cbxMadeByNone->SetBounds(291, 122, 21, 21);
  edtModelNo = edit(102, 147, 162, 20);
  edtSerialno = edit(102, 173, 162, 20);
  DBQuantity = Hidden<TDBEdit>(this, p, 430, 121, 64, 23);
  DBQuantity->SetDataSource(DataMod->dsItems20);
  edtColor = edit(347, 147, 147, 18);
  cbxCondition = combo(347, 173, 147);
  cmdConditionNone = SmallButton(this, p, "sbtnNoSelection");
  cmdConditionNone->SetBounds(497, 174, 21, 21);
  cmdConditionNone->OnClick = [this](TObject*) { cmdConditionNoneClick(); };

  for (TControl* c :
       std::initializer_list<TControl*>{edtModelNo, edtSerialno, edtColor, DBQuantity})
    c->OnClick = [this](TObject*) { edtField1Click(); };
  // The two events share the work in view mode: a click only moves the focus to the Close button,
  // while an actual change puts the remembered entry back and shows the refusal in the message
  // bar.
  for (TComboBox* c : {cbxMadeBy, cbxCondition}) {
    c->OnClick = [this](TObject*) {
      ClearMessage();
      if (Viewing()) FocusClose();
    };
    c->OnChange = [this, c](TObject*) { RefuseInViewMode(c, true); };
  }
}

// Panel2 and the two group boxes are hidden as wholes, so most of their contents are made visible
// and appear with their parent. The two small buttons beside the box list are the exception: they
// start hidden themselves and must be shown one by one.
void TEditItem::BuildPageTwoControls() {
  Panel2 = Hidden<TPanel>(this, Panel1, 14, 127, 318, 50);
  Panel2->SetBevelOuter(bvNone);
  lblBox = BoldLabel(this, Panel2, "Bo&x", 18, 17);
  cbxBox = parts::Put<TComboBox>(this, Panel2, 60, 13, 194, 23);
  cbxBox->SetStyle(csDropDownList);
  cbxBox->SetDropDownCount(12);
  sbtnBoxInfo = SmallButton(this, Panel2, "sbtnLookUp");
  sbtnBoxInfo->SetBounds(258, 14, 21, 21);
  cmdBoxNone = SmallButton(this, Panel2, "sbtnNoSelection");
  cmdBoxNone->SetBounds(283, 14, 21, 21);
  cbxBox->OnClick = [this](TObject*) { RefuseInViewMode(cbxBox, false); };

  // Shared by the size and weight edits. The length limit is in characters: two for feet, inches
  // and ounces, four for pounds.
  auto sizeEdit = [this](TWinControl* parent, int left, int top, int width, int maxLength) {
    auto* e = parts::Put<TDBEdit>(this, parent, left, top, width, 23);
    e->SetDataSource(DataMod->dsItems20);
    e->SetMaxLength(maxLength);
    // Plain black figures, not the group box's teal caption type.
    e->Font()->SetStyle({});
    e->Font()->SetColor(clBlack);
    e->OnClick = [this](TObject*) {
      if (Viewing()) FocusClose();
    };
    return e;
  };
  gbxItemSize = Hidden<TGroupBox>(this, Panel1, 339, 6, 179, 112);
  gbxItemSize->SetCaption(" Item Size ");
  gbxItemSize->Font()->SetStyle({fsBold});
  gbxItemSize->Font()->SetColor(clTeal);
  // The arrays hold the addresses of the form's members because the edits do not exist yet. This
  // array and the one of schema fields must keep the same order, since one index picks from both.
  TDBEdit** const sizes[6] = {&DBHeightFeet,   &DBHeightInches, &DBLengthFeet,
                              &DBLengthInches, &DBWidthFeet,    &DBWidthInches};
  const schema::IntField* const fields[6] = {
      &schema::items::HeightFeet,   &schema::items::HeightInches, &schema::items::LengthFeet,
      &schema::items::LengthInches, &schema::items::WidthFeet,    &schema::items::WidthInches};
  TLabel** const names[3] = {&lblHeight, &lblLength, &lblWidth};
  static constexpr const char* kNames[3] = {"Heigh&t", "Le&ngth", "Wi&dth"};
  for (int line = 0; line < 3; ++line) {
    const int top = 21 + 26 * line;
    *names[line] = BoldLabel(this, gbxItemSize, kNames[line], 10, top + 4);
    for (int part = 0; part < 2; ++part) {
      // A reference to the member itself, so the assignment below fills the form's own pointer and
      // not a local copy.
      TDBEdit*& edit = *sizes[2 * line + part];
      edit = sizeEdit(gbxItemSize, part == 0 ? 73 : 124, top, 22, 2);
      edit->SetDataField(std::string(fields[2 * line + part]->Name));
      BoldLabel(this, gbxItemSize, part == 0 ? "ft." : "in.", part == 0 ? 98 : 149, top + 4)
          ->Font()
          ->SetColor(clBlack);
    }
    (*names[line])->Font()->SetColor(clBlack);
    (*names[line])->SetFocusControl(*sizes[2 * line]);
  }
  gbxItemWeight = Hidden<TGroupBox>(this, Panel1, 339, 121, 179, 57);
  gbxItemWeight->SetCaption(" Item Weight ");
  gbxItemWeight->Font()->SetStyle({fsBold});
  gbxItemWeight->Font()->SetColor(clTeal);
  lblWeight = BoldLabel(this, gbxItemWeight, "Wt.", 10, 25);
  lblWeight->Font()->SetColor(clBlack);
  DBPounds = sizeEdit(gbxItemWeight, 61, 21, 36, 4);
  DBPounds->SetDataField(std::string(schema::items::Pounds.Name));
  BoldLabel(this, gbxItemWeight, "lb.", 100, 25)->Font()->SetColor(clBlack);
  DBOunces = sizeEdit(gbxItemWeight, 124, 21, 22, 2);
  DBOunces->SetDataField(std::string(schema::items::Ounces.Name));
  lblOunces = BoldLabel(this, gbxItemWeight, "&oz.", 149, 25);
  lblOunces->Font()->SetColor(clBlack);
  lblOunces->SetFocusControl(DBOunces);
}

// The plain buttons are made at left 0 and all eight lie on one line. Which of them show, and
// where, is settled by the three Set...Buttons methods, so a new button also needs an entry in
// each of those.
void TEditItem::BuildBottom() {
  auto button = [this](const char* caption) {
    auto* b = parts::Button(this, this, bkCustom, caption, 0, 313, 76, 27);
    b->Font()->SetStyle({fsBold});
    return b;
  };
  cmdOkay = parts::Button(this, this, bkOK, "O&K", 7, 313, 76, 27);
  cmdOkay->Font()->SetStyle({fsBold});
  // A button of the OK kind brings a modal result of its own. Taking it away, here and for Cancel
  // below, leaves the click to do just what its OnClick handler says.
  cmdOkay->SetModalResult(mrNone);
  cmdChange = button("Ch&ange");
  cmdAdd = button("&Add");
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 159, 313, 76, 27);
  cmdCancel->Font()->SetStyle({fsBold});
  cmdCancel->SetModalResult(mrNone);
  cmdFind = button("F&ind");
  cmdPrev = button("Prev");
  cmdNext = button("Next");
  cmdDelete = button("&Delete");
  cmdCancel->OnClick = [this](TObject*) { cmdCancelClick(); };
  cmdOkay->OnClick = [this](TObject*) { cmdOkayClick(); };
  cmdAdd->OnClick = [this](TObject*) { cmdAddClick(); };
  cmdChange->OnClick = [this](TObject*) { cmdChangeClick(); };
  cmdDelete->OnClick = [this](TObject*) { cmdDeleteClick(); };
  cmdFind->OnClick = [this](TObject*) { cmdFindClick(); };
  cmdPrev->OnClick = [this](TObject*) { cmdPrevClick(); };
  cmdNext->OnClick = [this](TObject*) { cmdNextClick(); };

  txtMessage = parts::Put<TEdit>(this, this, 7, 344, 533, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->Font()->SetStyle({fsBold});
  SetMessageInfo();
}

// ---- The message bar

void TEditItem::SetMessageInfo() {
  txtMessage->SetColor(kMessageInfo);
  txtMessage->Font()->SetColor(clWhite);
}

void TEditItem::SetMessageError() {
  txtMessage->SetColor(kMessageError);
  txtMessage->Font()->SetColor(clWhite);
}

// Takes away the text and returns to the information colours. Handlers that may report an error
// call this first and ShowError afterwards; the other way round the error would be wiped at once.
void TEditItem::ClearMessage() {
  txtMessage->Font()->SetStyle({fsBold});
  txtMessage->SetText("");
  SetMessageInfo();
}

// The text stays until the next ClearMessage, which nearly all click handlers and each key press
// reaching FormKeyDown bring about.
void TEditItem::ShowError(const std::string& text) {
  SetMessageError();
  txtMessage->SetText(text);
  BeepForMessage();
}

// ---- Modes

std::string TEditItem::ScopeCaption() const {
  const TItemListView kind = EditorState.ItemEditorViewKind;
  switch (ItemEditorShown.ItemEditorMode) {
    case TEditorMode::Add:
      // The word "New" at the start is more than wording: RequestItemPictures and ShowItemPictures
      // recognise a new item by the first three letters of the caption. Rewording this text would
      // make them ask for the pictures of the current item name instead.
      return "New Items For Book: " + ItemEditorShown.CurrentBookName;
    case TEditorMode::Edit:
    case TEditorMode::View: {
      const std::string verb = Editing() ? "Edit" : "View";
      // Only the view of a box across all books names the box. A box within one book falls through
      // to the last line and is titled with the book's name. The caption is also handed to the
      // search as its caller.
      if (kind == TItemListView::BoxInAllBooks)
        return verb +
               " Items In Box: " + ListEntryName(TListType::Box, EditorState.ItemEditorViewKeys[0]);
      if (kind == TItemListView::AllItems) return verb + " All Items";
      return verb + " Items In Book: " + ItemEditorShown.CurrentBookName;
    }
    default:
      return "EditItem";
  }
}

void TEditItem::FillStatusList() {
  // "Delete" is offered only for an item that already exists, and it shifts the rest: "Own" is at
  // position 2 when adding and at 3 when editing. Positions here are therefore not the numbers
  // UpdateStatusWord puts into StatusChoice, where own is 4 in every mode.
  StatusChoices.clear();
  if (Editing()) StatusChoices.push_back("Delete");
  for (const char* word : {"Gift", "Lost", "Own", "Recycle", "Sell", "Stolen", "Trash"})
    StatusChoices.push_back(word);
}

// Run by FormPaint for each new request, so an editor that is already open can switch between
// modes. Clearing ItemSaved makes the close ask about unsaved data again, and the status list is
// refilled because its entries depend on the mode.
void TEditItem::SetUpForMode() {
  ItemSaved = false;
  SetCaption(ScopeCaption());
  lblTitle1->SetLeft(45);
  switch (ItemEditorShown.ItemEditorMode) {
    case TEditorMode::Edit:
      lblMode->SetCaption("Edit");
      SetChangeButtons();
      txtMessage->SetText(" Edit mode");
      break;
    case TEditorMode::Add:
      lblMode->SetCaption("Add");
      SetAddButtons();
      txtMessage->SetText(" Please add your new item...");
      break;
    default:
      lblMode->SetCaption("View");
      SetViewButtons();
      txtMessage->SetText(" View mode");
      break;
  }
  FillStatusList();
}

void TEditItem::ShowEditButtons() {
  for (TControl* b : std::initializer_list<TControl*>{cmdOkay, cmdChange, cmdDelete}) b->Show();
}

namespace {

// Each caller names all eight buttons, in one list or the other. A button left out of both would
// keep the place and visibility of the mode before.
void Row(std::initializer_list<std::pair<TBitBtn*, int>> shown,
         std::initializer_list<TBitBtn*> hidden) {
  for (auto [button, left] : shown) {
    button->SetLeft(left);
    button->Show();
  }
  for (TBitBtn* button : hidden) button->Hide();
}

}  // namespace

void TEditItem::SetAddButtons() {
  Row({{cmdOkay, 92}, {cmdAdd, 235}, {cmdCancel, 377}},
      {cmdPrev, cmdChange, cmdFind, cmdNext, cmdDelete});
  // When Enter is set to move the focus, OK must not be the default button, or Enter in a field
  // would press it instead of going on to the next field.
  cmdOkay->SetDefault(!Settings.EnterMovesFocus);
  cmdCancel->SetDefault(false);
  cmdCancel->ClearGlyph();
  cmdCancel->SetCaption("&Cancel");
}

void TEditItem::SetChangeButtons() {
  // The seven buttons are 76 pixels wide and 76 apart, so they touch: 7, 83, 159 and so on up to
  // 463, where the last ends at 539.
  Row({{cmdOkay, 7},
       {cmdChange, 83},
       {cmdCancel, 159},
       {cmdFind, 235},
       {cmdPrev, 311},
       {cmdNext, 387},
       {cmdDelete, 463}},
      {cmdAdd});
  cmdOkay->SetDefault(!Settings.EnterMovesFocus);
  cmdCancel->SetDefault(false);
  cmdCancel->ClearGlyph();
  cmdCancel->SetCaption("&Cancel");
}

void TEditItem::SetViewButtons() {
  Row({{cmdCancel, 66}, {cmdFind, 179}, {cmdPrev, 292}, {cmdNext, 405}},
      {cmdOkay, cmdAdd, cmdChange, cmdDelete});
  // OK is hidden in this mode and gives up the default to Close, so Enter closes the window. The
  // other two button rows undo the glyph, caption and default set here.
  cmdOkay->SetDefault(false);
  cmdCancel->SetGlyph(ToolGlyph("sbtnExit"));
  cmdCancel->SetCaption("&Close");
  cmdCancel->SetDefault(true);
}

// In view mode the guards send the focus here, away from the field that was clicked, so the user
// is not left typing in it.
void TEditItem::FocusClose() {
  Focus(cmdCancel);
}

// ---- Form events

void TEditItem::FormCreate() {
  TDataMod& dm = *DataMod;
  // A table that is already open is left as it is, with the index it has. Otherwise the index is
  // chosen before the table is opened.
  for (zdb::TZDBTable* table : {dm.Lists20, dm.Values})
    if (!table->Active()) {
      table->SetIndexName(std::string(schema::kPrimaryIndexName));
      table->Open();
    }
  MessageHeld = false;
  ItemEditorPage = TEditorPage::Item;
  if (Settings.EnterMovesFocus) cmdOkay->SetDefault(false);
  CancelPressed = false;
  // The editor works with its own copies of the two date options, taken at creation.
  // UpdateStatusWord writes today's date with them.
  EditorState.EditorDayFirst = DayFirstOption;
  EditorState.EditorDashDates = DashDatesOption;
  SetMessageInfo();
  switch (ItemEditorShown.ItemEditorMode) {
    case TEditorMode::Add:
      txtMessage->SetText(" Please add your new item...");
      break;
    case TEditorMode::Edit:
      txtMessage->SetText(" Edit mode");
      edtField1->SetAutoSelect(false);
      break;
    default:
      txtMessage->SetText(" View mode");
      break;
  }
  // The book name and the kind of view are kept as they were at creation. FormPaint compares both
  // with the current state to decide whether to announce a change of book.
  HoldBook->SetCaption(ItemEditorShown.CurrentBookName);
  EditorViewKindAtCreate = EditorState.ItemEditorViewKind;
  // Creation only builds and lays out the window. With this flag set, the first paint does the
  // set-up for the mode and fills in the item.
  EditorState.ItemEditorReload = true;

  // Centred over the main window until the user placed it once.
  int left = Settings.ItemEditorLeft;
  int top = Settings.ItemEditorTop;
  // A stored left of -1 stands for no stored place. The added 0.5 rounds before the cast cuts the
  // fraction off: with a main window 1001 wide and an editor 560 wide, 500.5 - 280 + 0.5 gives
  // 221. Without a main window the -1 stays and is raised to 0 below.
  if (left == -1 && MainForm) {
    left = static_cast<int>(MainForm->Width() / 2.0 - Width() / 2.0 + 0.5);
    top = static_cast<int>(MainForm->Height() / 2.0 - Height() / 2.0 + 0.5);
  }
  // An editor larger than the main window would get a negative place from the centring; the limit
  // of 0 keeps its top left corner in view.
  SetBounds(std::max(0, left), std::max(0, top), Width(), Height());

  FillStatusList();
  // Lies outside the 0 to 9 that UpdateStatusWord gives, so it differs from each of its results
  // until that method first runs.
  StatusChoice = 10;
  // The window as designed shows page 1.
  LayOutPage(TEditorPage::Item);
}

// Painting doubles as the place where a request is carried out. Setting ItemEditorReload makes the
// next paint set up the mode, the item and the page; the flag is cleared near the end, so later
// paints only record the window's place, check the book, ask for the pictures and tidy up.
void TEditItem::FormPaint() {
  Settings.ItemEditorLeft = Left();
  Settings.ItemEditorTop = Top();
  if (OpenWindows.WindowsClosing) return;
  if (EditorState.ItemEditorReload) {
    SavedLocation = {};
    ItemSaved = false;
    SetUpForMode();
    if (Adding()) {
      // An open editor may still show another page when a new item is asked for. That page is left
      // first, then the new item is prepared, and only then is page 1 laid out, before the edit
      // state is applied and the name field gets the focus.
      if (LastLaidOutPage != TEditorPage::Item) LeaveItemPage(LastLaidOutPage);
      PrepareNewItem();
      if (LastLaidOutPage != TEditorPage::Item) {
        ItemEditorPage = TEditorPage::Item;
        LayOutPage(TEditorPage::Item);
      }
      ApplyPageEditState();
      Focus(edtField1);
    } else {
      if (Editing())
        ApplyPageEditState();
      else
        ApplyPageViewState();
      // The notes page applied again for another request.
      if (ItemEditorPage == TEditorPage::Notes) groupbox1->SetCaption(" Note ");
      if (Viewing()) FocusClose();
    }
    // The status word is worked out before the page is shown and is skipped for the Item page.
    // AfterMove and ShowFoundItem keep the same order.
    if (ItemEditorPage != TEditorPage::Item) UpdateStatusWord();
    ShowItemEditorPage();
    if (Editing()) {
      // The focus goes to the first control in this order that can take it and is not a read-only
      // edit. For the combo boxes the cast gives null, so CanFocus alone decides.
      if (ItemEditorPage == TEditorPage::Insure) {
        for (TWinControl* c :
             std::initializer_list<TWinControl*>{combobox1, combobox2, DBEdit1, combobox3}) {
          auto* edit = dynamic_cast<TDBEdit*>(c);
          if (c->CanFocus() && !(edit && edit->ReadOnly())) {
            c->SetFocus();
            break;
          }
        }
      } else if (ItemEditorPage != TEditorPage::Locate) {
        FocusAfterLayout();
      }
    }
  }
  // Announced only if the window was created for a book and still shows one. Storing the new name
  // afterwards means that each change is reported once and not at every paint.
  if (IsBookWindow(EditorViewKindAtCreate) && IsBookWindow(EditorState.ItemEditorViewKind) &&
      HoldBook->Caption() != ItemEditorShown.CurrentBookName) {
    SetMessageError();
    txtMessage->SetText(" The book has changed. Please refer to the window's title bar.");
    BeepForMessage();
    HoldBook->SetCaption(ItemEditorShown.CurrentBookName);
  }
  RequestItemPictures();
  EditorState.ItemEditorReload = false;
  cmdPrint->SetVisible(!Adding());
  // An hourglass still showing when the window paints is ended here, once the item is on the
  // screen.
  if (Screen->Cursor() == crHourGlass) Screen->SetCursor(StartUp.NormalCursor);
}

void TEditItem::RequestItemPictures() {
  // Does nothing unless the picture window is already open, so it can be called after each move
  // and paint. ShowItemPictures is the one that brings the window up.
  if (!PictureWindow.ImageWindowOpen) return;
  const bool adding = Caption().substr(0, 3) == "New";
  // A new item has no name to look pictures up by, so it is sent as -1 with an empty name. An
  // existing item is sent as 0 with its name in upper case.
  PictureWindow.RequestedImageSubject =
      TImageSubject{adding ? -1 : 0, '0', 0, 0,
                    adding ? std::string() : rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName)};
  if (MainForm) MainForm->SyncImageWindow();
}

void TEditItem::FormActivate() {
  if (OpenWindows.WindowsClosing) return;
  cmdPrint->SetVisible(!Adding());
  RequestItemPictures();
  TDataMod& dm = *DataMod;
  // Stays 0 if the book or box record is not found. FormClose asks about unsaved changes in edit
  // mode only when this count is above 0.
  int32_t count = 0;
  const TItemListView kind = EditorState.ItemEditorViewKind;
  if (IsBookWindow(kind)) {
    zdb::TZDBTable& books = *dm.Books;
    // The index is chosen before LocateKey because the key values must follow that index's field
    // order: here the bookset, then the book number.
    books.SetIndexName(schema::books::PrimaryIndex);
    if (books.LocateKey({CurrentBookset, ItemEditorShown.CurrentBookNo}))
      count = rowfields::Int(books, schema::books::ItemCount);
  } else if (kind == TItemListView::BoxInAllBooks) {
    zdb::TZDBTable& lists = *dm.Lists;
    lists.SetIndexName(schema::lists::PrimaryIndex);
    if (lists.LocateKey({CurrentBookset, 0, std::string(1, ToChar(TListType::Box)), 0,
                         EditorState.ItemEditorViewKeys[0]}))
      count = rowfields::Int(lists, schema::lists::ItemCount);
  } else if (kind == TItemListView::AllItems) {
    // One record is left out of the count, and the limit keeps an empty table from giving -1: 12
    // records give 11, none gives 0.
    count = std::max(0, Items20().RecordCount() - 1);
  }
  EditorState.EditorListCount = count;
}

void TEditItem::ShowItemPictures() {
  const bool adding = Caption().substr(0, 3) == "New";
  PictureWindow.ImageSubject =
      TImageSubject{adding ? -1 : 0, '0', 0, 0,
                    adding ? std::string() : rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName)};
  if (MainForm) MainForm->ShowImageWindow();
}

// ---- Showing and storing the page shown

void TEditItem::ShowItemEditorPage() {
  // True only while the program itself fills the controls, which lets a handler tell that apart
  // from the user's typing.
  ShowingPage = true;
  const TCurrentItem& item = CurrentItem;
  // An empty value and the text for no selection both show as a blank header. Other values get a
  // space in front, as a margin.
  auto header = [](const std::string& value) {
    return value.empty() || value == NoSelectionText ? std::string() : " " + value;
  };
  txtItemName->SetText(header(item.ItemName.New));
  txtCategory->SetText(header(item.CategoryName.New));
  txtDescription->SetText(header(item.Description.New));
  ShowPageValues();
  ShowingPage = false;
  if (ItemEditorPage != TEditorPage::Value) sbtnValuesGrid->Hide();
  // Has to follow ShowPageValues: what is remembered here is what the view-mode guards put back
  // after a refused change.
  RememberShownSelections();
}

void TEditItem::RememberShownSelections() {
  for (TComboBox* combo :
       {combobox1, combobox2, combobox3, combobox4, cbxMadeBy, cbxCondition, cbxBox})
    RememberSelection(combo);
  RadioMemory[0] = RadioButton1->Checked();
  RadioMemory[1] = RadioButton2->Checked();
}

// Needed before anything that counts changes, moves to another item or closes; otherwise the last
// typing would still sit in the controls. UpdateRecord is valid only while the row is being edited
// or inserted, hence the test of the state, and it does not post the row.
void TEditItem::StoreItemEditorPage() {
  // The data-aware edits write their fields first.
  zdb::TZDBTable& row = Items20();
  if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.UpdateRecord();
  StorePageValues();
}

// A claim outranks a sale, and a sale outranks the status code. An item with both a claim name and
// a sold date gives CLAIM with choice 0; one with only the sold date gives SOLD with choice 6.
// Both carry the date of the status change.
void TEditItem::UpdateStatusWord() {
  const TCurrentItem& item = CurrentItem;
  const std::string today =
      DateToUserText(EditorState.EditorDayFirst, EditorState.EditorDashDates, rtl::Date());
  std::string word;
  std::string date = item.StatusChangeDate.New;
  int choice = 4;
  if (item.ClaimName.New != NoSelectionText && !item.ClaimName.New.empty()) {
    word = "CLAIM";
    choice = 0;
  } else if (!item.SoldDate.New.empty()) {
    word = "SOLD";
    choice = 6;
  } else {
    // Pairs of stored code and choice number. Code "4" gives choice 8, for example. A code not
    // listed here, an empty one included, leaves the word OWN and choice 4 set before.
    static constexpr std::pair<std::string_view, int> kChoices[] = {
        {"2", 2}, {"3", 3}, {"4", 8}, {"5", 5}, {"7", 7}, {"8", 9}, {"9", 1}};
    word = "OWN";
    for (auto [code, c] : kChoices)
      if (item.Status.New == code) {
        word = StatusCodeToWord(code);
        choice = c;
      }
    // The date depends on the word. An owned item shows the date it was acquired if a benefactor
    // is chosen, otherwise the purchase date. DELETE shows today, and the remaining words keep the
    // status change date.
    if (word == "OWN")
      date = item.BenefactorName.New != NoSelectionText && !item.BenefactorName.New.empty()
                 ? item.AcquiredDate.New
                 : item.PurchaseDate.New;
    else if (word == "DELETE")
      date = today;
  }
  StatusChoice = choice;
  StatusWord = word;
  StatusDateText = date;
}

// ---- Keys

void TEditItem::FormKeyDown(uint16_t& key, TShiftState shift) {
  // The order of the tests below gives a page's own meaning for a key priority over the general
  // one. A key set to 0 is used up; one returned unchanged still reaches the focused control.
  ClearMessage();
  // The Value page's current value, for the types that start from it: on
  // that page only (elsewhere the first list is another list).
  if (key == VK_F3 && ItemEditorPage == TEditorPage::Value && !Viewing()) {
    const int type = combobox1->ItemIndex();
    // With no type chosen the index is -1 and the test fails. F3 is then passed on, since the
    // general test further down takes F2 and F4 to F11 but not F3.
    if (type == 1 || type == 4 || type >= 7) {
      sbtnCurrVal->Click();
      key = 0;
      return;
    }
  }
  if (ItemEditorPage == TEditorPage::Notes) {
    // F5 and F6 page the notes up and down: the memo takes them as its
    // own PgUp and PgDn, which then move to no other item.
    if (key == VK_F5 || key == VK_F6) {
      key = key == VK_F5 ? VK_PRIOR : VK_NEXT;
      return;
    }
    // Enter closes a note that is only being viewed. In the other modes it is passed on to the
    // memo.
    if (key == VK_RETURN && Viewing()) {
      key = 0;
      Close();
      return;
    }
  }
  if (ItemEditorPage == TEditorPage::Value) {
    // While the grid has the focus, PgUp and PgDn are left to it for scrolling and do not change
    // the item. F5 below is the key that takes the focus there.
    if ((key == VK_PRIOR || key == VK_NEXT) && ValuesGrid->Focused()) return;
    // In view mode F9 is not handled here and ends up in the general test below, which uses it up
    // without any effect.
    if (key == VK_F9 && !Viewing()) {
      sbtnValuesGrid->Click();
      key = 0;
      return;
    }
    if (key == VK_F5) {
      Focus(ValuesGrid);
      key = 0;
      return;
    }
    if (key == VK_F2) {
      // "No Changes", as its button (which view mode refuses).
      ComboNone1->Click();
      key = 0;
      return;
    }
  }
  // The function keys the pages give no meaning are used up.
  if (key == VK_F2 || (key >= VK_F4 && key <= VK_F11)) {
    key = 0;
    return;
  }
  // A new item has no neighbours to move to, so the paging keys go on to the focused control
  // unchanged.
  if (Adding()) return;
  const bool ctrl = shift.Contains(ssCtrl);
  // The Ctrl combinations are tested before the plain keys because both use PgUp and PgDn. In the
  // other order Ctrl+PgUp would move by one item instead of going to the first.
  if (ctrl && (key == VK_PRIOR || key == VK_HOME)) {
    key = 0;
    ShowFirstItem();
  } else if (ctrl && (key == VK_NEXT || key == VK_END)) {
    key = 0;
    ShowLastItem();
  } else if (key == VK_PRIOR) {
    key = 0;
    cmdPrevClick();
  } else if (key == VK_NEXT) {
    key = 0;
    cmdNextClick();
  }
}

// ---- Moving through the scope

void TEditItem::cmdPrevClick() {
  MoveInScope(true, false);
}

void TEditItem::ShowFirstItem() {
  MoveInScope(true, true);
}

void TEditItem::cmdNextClick() {
  MoveInScope(false, false);
}

void TEditItem::ShowLastItem() {
  MoveInScope(false, true);
}

// All four moves come through here. With toEnd the step goes to the first or last item of the
// scope, otherwise to the neighbour.
void TEditItem::MoveInScope(bool back, bool toEnd) {
  if (Adding()) return;
  ClearMessage();
  // Stored before the step, so that changes just typed on the page are counted when the step
  // decides whether to ask about them.
  if (Editing()) StoreItemEditorPage();
  // The Value page's edit handlers are off while the item changes under them. Each way out has to
  // attach them again: the refusal below does it itself, and AfterMove does it in both of its
  // branches.
  if (ItemEditorPage == TEditorPage::Value) DetachValueEditHandlers();
  const bool moved = back ? StepToPreviousItem(toEnd) : StepToNextItem(toEnd);
  // Read after the step, since the step is what updates these flags.
  const bool hitEnd = back ? EditorState.AtFirstItem : EditorState.AtLastItem;
  if (!back && !toEnd && !moved && !hitEnd) {
    // Next refused (the user kept the changes): nothing further.
    if (ItemEditorPage == TEditorPage::Value) AttachValueEditHandlers();
    return;
  }
  AfterMove(moved, back, hitEnd);
}

void TEditItem::AfterMove(bool moved, bool back, bool hitEnd) {
  // Arriving at the last item by a successful Next has both flags true and is shown normally. The
  // error comes only when nothing moved because the end had already been reached.
  if (moved || !hitEnd) {
    // Filling the page sets check boxes and radio buttons, which could run their click handlers as
    // if the user had clicked. Both kinds of event are held back until the new item is shown.
    SuppressCheckBoxEvents = true;
    SuppressInsureEvents = true;
    RequestItemPictures();
    if (ItemEditorPage != TEditorPage::Item) UpdateStatusWord();
    ShowItemEditorPage();
    SuppressCheckBoxEvents = false;
    SuppressInsureEvents = false;
    if (ItemEditorPage == TEditorPage::Value) AttachValueEditHandlers();
    if (Viewing()) {
      FocusClose();
      return;
    }
    // On this page the read-only and enabled states are set afresh for each item, before the focus
    // is placed.
    if (ItemEditorPage == TEditorPage::Amounts) ApplyPageEditState();
    SetNavigationFocus();
    return;
  }
  ShowError(back ? " First item already displayed." : " Last item already displayed.");
  if (ItemEditorPage == TEditorPage::Value) AttachValueEditHandlers();
  SetNavigationFocus();
}

// ---- The search

void TEditItem::cmdFindClick() {
  ClearMessage();
  // Must come before the count of changes in the next line, which would otherwise miss what was
  // just typed.
  StoreItemEditorPage();
  if (Editing() && CountItemChanges() > 0 && !ConfirmDataLoss(831, "item")) return;
  TItemSearchContext& search = ItemSearchContext;
  search.ItemFindCaller = Caption();
  search.ItemFindGlobal = false;
  search.FoundItemBook = ItemEditorShown.CurrentBookNo;
  const TItemListView view = EditorState.ItemEditorViewKind;
  // The search is tied to a box only from the two box views; from other views the box is 0.
  search.FoundItemBox = view == TItemListView::BoxInBook || view == TItemListView::BoxInAllBooks
                            ? EditorState.ItemEditorViewKeys[0]
                            : 0;
  // Emptied so that the result of an earlier search cannot be taken for the result of this one.
  // The two start values below are the book and the upper-case name in the current row.
  search.FoundItemName.clear();
  search.StartBook = rowfields::Int(Items20(), schema::items::Book);
  search.StartKey = rowfields::Text(Items20(), schema::items::UpperName);
  ShowItemSearch();
  if (Viewing()) {
    FocusClose();
    return;
  }
  if (ItemEditorPage == TEditorPage::Amounts) ApplyPageEditState();
  SetNavigationFocus();
}

void TEditItem::ShowFoundItem() {
  // What was typed was given up before the search.
  CancelItems20();
  // The steps depend on each other: Items20 is placed on the found item, CurrentItem is loaded
  // from there, and the shared book and item names are read from the same row. If the item lies in
  // another book, the next paint can notice the new name against HoldBook.
  PositionItems20OnItems();
  LoadCurrentItem();
  zdb::TZDBTable& row = Items20();
  ItemEditorShown.CurrentBookNo = rowfields::Int(row, schema::items::Book);
  ItemEditorShown.CurrentBookName = BookNameOf(ItemEditorShown.CurrentBookNo);
  ItemEditorShown.CurrentItemName = rowfields::Text(row, schema::items::ItemName);
  // The cancel above ended any edit of the earlier row, so edit mode has to open the found one
  // again before its fields can be changed.
  if (Editing()) row.Edit();
  if (ItemEditorPage != TEditorPage::Item) UpdateStatusWord();
  ShowItemEditorPage();
}

// ---- Closing

void TEditItem::cmdCancelClick() {
  // Set before Close, so it already holds while the window closes. The question about unsaved data
  // is left to FormClose.
  CancelPressed = true;
  if (!Viewing()) StoreItemEditorPage();
  Close();
}

void TEditItem::FormClose(TCloseAction& action) {
  // While all the windows are closing, the questions and the refresh of the main window are
  // skipped; only the pending row is cancelled and the position saved.
  if (!OpenWindows.WindowsClosing) {
    ClearMessage();
    Settings.ItemEditorLeft = Left();
    Settings.ItemEditorTop = Top();
    if (Adding()) {
      StoreItemEditorPage();
      if (!ItemSaved && NewItemHasData() && !ConfirmDataLoss(831, "item")) {
        // The user chose to keep the data: the window stays open, and the early return leaves the
        // pending row uncancelled, so work can go on.
        action = caNone;
        return;
      }
    } else if (Editing() && EditorState.EditorListCount > 0) {
      StoreItemEditorPage();
      if (!ItemSaved && CountItemChanges() > 0 && !ConfirmDataLoss(831, "item")) {
        action = caNone;
        return;
      }
    }
    // The main window is told 'A' after adding and 'E' otherwise, which includes closing from view
    // mode.
    if (MainForm) MainForm->RefreshAfterItemSave(SavedItem(Adding() ? 'A' : 'E'));
  }
  CancelItems20();
  SaveItemEditorPosition();
  // The form is freed after closing; its destructor then detaches the look-ups and clears the
  // pointer behind OpenEditItem.
  action = caFree;
}

// ---- View-mode guards

void TEditItem::RememberSelection(const TComboBox* combo) {
  // One entry for each combo box, overwritten whenever a page is shown. An index of -1, nothing
  // chosen, is remembered like any other.
  SelectionMemory[combo] = combo->ItemIndex();
}

bool TEditItem::RefuseInViewMode(TComboBox* combo, bool withMessage) {
  if (!Viewing()) return false;
  const auto remembered = SelectionMemory.find(combo);
  // A list that was never remembered goes back to its first entry. The result true tells the
  // caller that the action was refused.
  combo->SetItemIndex(remembered != SelectionMemory.end() ? remembered->second : 0);
  if (withMessage) ShowError(kViewModeRefusal);
  FocusClose();
  return true;
}

void TEditItem::edtField1Click() {
  ClearMessage();
  if (Viewing())
    FocusClose();
  else if (ItemEditorPage == TEditorPage::Amounts && edtField1->ReadOnly())
    Focus(combobox2);
}

void TEditItem::edtField2Click() {
  ClearMessage();
  if (Viewing()) FocusClose();
}

void TEditItem::edtField3Click() {
  ClearMessage();
  if (Viewing())
    FocusClose();
  else if (ItemEditorPage == TEditorPage::Amounts && edtField3->ReadOnly())
    Focus(combobox2);
}

void TEditItem::combobox1Click() {
  ClearMessage();
  if (RefuseInViewMode(combobox1, false)) return;
  if (ItemEditorPage == TEditorPage::Amounts && !combobox1->Enabled()) Focus(combobox2);
}

void TEditItem::combobox2Click() {
  ClearMessage();
  RefuseInViewMode(combobox2, false);
}

void TEditItem::combobox3Click() {
  ClearMessage();
  RefuseInViewMode(combobox3, false);
  if (ItemEditorPage == TEditorPage::Amounts && !combobox3->Enabled()) Focus(combobox2);
}

void TEditItem::combobox4Click() {
  ClearMessage();
  // This list reports the refusal in the message bar, while the other three of the group box only
  // go back to their entry silently.
  RefuseInViewMode(combobox4, true);
}

void TEditItem::CheckBoxClick(TCheckBox* box) {
  // Only view mode acts here. The suppress flag also stops the handler from answering the
  // program's own changes to the boxes.
  if (SuppressCheckBoxEvents || !Viewing()) return;
  ClearMessage();
  // Back to what the page shows.
  const TCurrentItem& item = CurrentItem;
  // By the time the click arrives the box has already changed, so its value is looked up again in
  // CurrentItem. CheckBox1 needs the page to know its field: Hold on the Item page, Appraisal on
  // others.
  const std::pair<TCheckBox*, bool> shown[] = {
      {CheckBox1, ItemEditorPage == TEditorPage::Item ? item.Hold.New : item.Appraisal.New},
      {ckbCancelledCheck, item.CancelledCheck.New},
      {ckbCardReceipt, item.CardReceipt.New},
      {ckbStatement, item.Statement.New},
      {CheckBox2, item.OriginalReceipt.New},
      {CheckBox3, item.OwnersManual.New},
      {CheckBox4, item.Photograph.New}};
  // Setting the box back can raise another click; without the flag this method would be entered
  // again from within itself.
  SuppressCheckBoxEvents = true;
  for (auto [control, value] : shown)
    if (control == box) box->SetChecked(value);
  SuppressCheckBoxEvents = false;
  ShowError(kViewModeRefusal);
  FocusClose();
}

bool TEditItem::RefuseClaimActionInViewMode() {
  if (!Viewing()) return false;
  ShowError(kViewModeRefusal);
  SuppressInsureEvents = true;
  // Puts back the state remembered when the page was shown. If neither button was set then, both
  // have to be cleared, since the refused click has just set one of them.
  if (RadioMemory[0]) {
    RadioButton1->SetChecked(true);
  } else if (RadioMemory[1]) {
    RadioButton2->SetChecked(true);
  } else {
    RadioButton1->SetChecked(false);
    RadioButton2->SetChecked(false);
  }
  SuppressInsureEvents = false;
  FocusClose();
  return true;
}

}  // namespace app
