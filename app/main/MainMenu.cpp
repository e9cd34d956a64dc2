// The main window's menu bar and tool bar, and the commands behind them:
// each checks its precondition, fills the caller's fields of the window it
// opens, shows it modally and frees it.
#include <unistd.h>

#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Openers.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/AboutBox.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/ChildWindows.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/JobPort.h"
#include "app/main/ListFonts.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/OptionDialogs.h"
#include "app/main/ProgramFiles.h"
#include "app/main/ReportPort.h"
#include "app/main/ToolGlyphs.h"
#include "app/main/TotalsWindows.h"
#include "app/main/UserPassword.h"
#include "app/main/WindowState.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

// Creates the item with parent as its owner and appends it, so entries stand in the order of the
// calls. Without a click OnClick stays unset, which suits submenu heads and separators. The
// returned pointer lets BuildMenus hang further entries below the new one.
TMenuItem* Add(TMenuItem* parent, const char* caption, std::function<void()> click = {},
               TShortCut shortCut = 0, bool visible = true) {
  auto* item = new TMenuItem(parent);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  item->SetVisible(visible);
  // The wrapper drops the sender argument, so commands can be written as plain lambdas without
  // parameters.
  if (click) item->OnClick = [click = std::move(click)](TObject*) { click(); };
  parent->Add(item);
  return item;
}

// A caption of a single hyphen is the menu convention for a separator.
TMenuItem* Line(TMenuItem* parent) {
  return Add(parent, "-");
}

// The letter must be upper case: the virtual key codes of the letter keys equal their upper-case
// ASCII codes, so 'F' works as a key code and 'f' would name another key.
TShortCut Ctrl(char letter) {
  return ShortCut(static_cast<uint16_t>(letter), {ssCtrl});
}

// The screen cursor as the hourglass for a command, then the normal one
// with the start folder current again.
class THourglass {
 public:
  // The destructor body runs before busy_ is destroyed, so the folder is changed back while the
  // busy cursor is still held. An empty StartFolder skips the change, and a failing chdir is let
  // pass because a destructor has nobody to report it to.
  ~THourglass() {
    if (!StartUp.StartFolder.empty() && ::chdir(StartUp.StartFolder.c_str()) != 0) {
      // The folder went away while the program ran: nothing to go back to.
    }
  }

 private:
  TBusyCursor busy_{true};
};

// A name cache holds an entry when it has more lines than its separator.
bool CacheHoldsEntries(TNameCacheKind kind) {
  TNameCache* cache = NameCache(kind);
  // A missing cache counts as empty. A count of 1 is the separator alone, so 2 is the first count
  // that means an entry.
  return cache && cache->Count() >= 2;
}

// Asks the table itself whether a claim exists, with the current bookset, 0 and the claims' letter
// L as the key. A closed table gets its index before it is opened, and it stays open afterwards.
bool ClaimRowExists() {
  zdb::TZDBTable& lists40 = *DataMod->Lists40;
  if (!lists40.Active()) {
    lists40.SetIndexName(schema::lists::PrimaryIndex);
    lists40.Open();
  }
  return lists40.LocateKey({CurrentBookset, 0, std::string("L")});
}

}  // namespace

// Lists the buttons from left to right as BuildToolBar lays them out. The fields get their buttons
// in BuildToolBar, so that has to run first.
std::vector<TSpeedButton*> TMainForm::ToolButtons() const {
  return {sbtnBookList, sbtnSave,      sbtnPrint, sbtnOptions, sbtnImages,    sbtnBox,
          sbtnCategory, sbtnCondition, sbtnClaim, sbtnEntity,  sbtnInsurance, sbtnPlace,
          sbtnRoom,     sbtnWarranty,  sbtnZone,  sbtnExit};
}

// Follows a path of captions down from the menu bar, one level for each caption, and the first
// match on a level wins. Captions must match exactly, ampersands and dots included: {"&Edit",
// "Move Ite&ms"} finds the submenu, "Edit" finds nothing. A step without a match gives null, and
// an empty path gives the bar's root item.
TMenuItem* TMainForm::MenuItem(std::initializer_list<std::string_view> captions) const {
  TMenuItem* item = MainMenu1->Items();
  for (std::string_view caption : captions) {
    TMenuItem* next = nullptr;
    for (int i = 0; i < item->Count() && !next; ++i)
      if (item->Items(i)->Caption() == caption) next = item->Items(i);
    if (!next) return nullptr;
    item = next;
  }
  return item;
}

// Builds the whole tree in code, top to bottom and left to right. The bar's group indexes never
// fall from left to right, with Edit, Lists and Reports sharing 1; in VCL-style menus they decide
// where a child window's menu merges into the bar. MenuItem finds entries by these captions, so a
// changed caption also changes the path to it.
void TMainForm::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();

  TMenuItem* file = Add(bar, "&File");
  Add(
      file, "&New...", [] {}, 0, false);
  Add(
      file, "&Open...", [this] { Open1Click(); }, 0, false);
  Add(
      file, "&Delete...", [] {}, 0, false);
  Add(file, "Book &List", [this] { Open1Click(); });
  Line(file);
  Add(file, "&Backup...", [this] { BackupZDBClick(); });
  Add(file, "&Restore", [this] { RestoreZDBClick(); });
  Add(file, "Expor&t Items...", [this] { JobPort().ExportItems(this); });
  Add(file, "&Import Items...", [this] { JobPort().ImportItems(this); });
  Add(file, "Pass&word...", [this] { Password1Click(); });
  Line(file);
  Add(file, "Printer Set&up", [this] { PrinterSetup1Click(); });
  Line(file);
  Add(file, "E&xit", [this] { Exit1Click(); });

  TMenuItem* edit = Add(bar, "&Edit");
  edit->SetGroupIndex(1);
  Add(
      edit, "Find Item in &Books...", [this] { FindGlobalClick_New(false); }, Ctrl('F'));
  Add(
      edit, "Find Item in Bo&xes...", [this] { FindGlobalClick_New(true); }, Ctrl('G'));
  Line(edit);
  // Moving boxes runs the same command as moving items between locations below; only the mode
  // passed to it differs.
  Add(edit, "Move Box&es", [this] { TransferItemsBetweenLocations1Click(TMoveMode::Boxes); });
  TMenuItem* moveItems = Add(edit, "Move Ite&ms");
  Add(moveItems, "Move Items Between &Books", [this] { TransferItemsBetweenBooks1Click(); });
  Add(moveItems, "Move Items Between Bo&xes", [this] { TransferItemsBetweenBoxes1Click(); });
  Add(moveItems, "Move Items Between &Categories",
      [this] { TransferItemsBetweenCategories1Click(); });
  Add(moveItems, "Move Items Between &Locations",
      [this] { TransferItemsBetweenLocations1Click(TMoveMode::Items); });
  Add(edit, "&Remove Items By Status", [this] { RemoveItemsByStatus1Click(); });
  Line(edit);
  Add(edit, "Run &Appreciation/Depreciation", [this] { RunValueChangesClick(); });
  Add(edit, "&View Appreciation/Depreciation Date",
      [this] { DisplayNextAppreciationDepreciationDate1Click(); });
  Line(edit);
  Add(edit, "The &List Font...", [this] { Fonts1Click(); });
  Add(edit, "&Options...", [this] { OptionsClick(); });

  TMenuItem* lists = Add(bar, "&Lists");
  lists->SetGroupIndex(1);
  Add(
      lists, "&Books", [this] { Open1Click(); }, Ctrl('B'));
  Line(lists);
  struct Browser {
    const char* caption;
    char letter;
  };
  // Each letter serves twice, as the Ctrl shortcut and as the list type, except for the claims,
  // where the two differ.
  for (Browser b : {Browser{"Bo&xes", 'X'},
                    {"&Categories", 'C'},
                    {"Clai&ms", 'M'},
                    {"C&onditions", 'O'},
                    {"&Entities", 'E'},
                    {"Pol&icies", 'I'},
                    {"&Warranties", 'W'},
                    {"&Places", 'P'},
                    {"&Rooms", 'R'},
                    {"&Zones", 'Z'}}) {
    // The claims' shortcut is Ctrl+M; their list letter is L.
    const auto letter = static_cast<TListType>(b.letter == 'M' ? 'L' : b.letter);
    // Rooms go through Room1Click, which may have to ask for a place before the browser can open.
    // The lambdas take letter by value because they outlive this loop.
    auto open = letter == TListType::Room
                    ? std::function<void()>([this] { Room1Click(); })
                    : std::function<void()>([this, letter] { OpenListBrowser(letter); });
    Add(lists, b.caption, open, Ctrl(b.letter));
  }

  TMenuItem* reports = Add(bar, "&Reports");
  reports->SetGroupIndex(1);
  Add(reports, "Print Item Boo&ks", [this] { ItemBooks1Click(); });
  TMenuItem* types = Add(reports, "Print List &Types");
  // These entries have no shortcuts, so the letter is the list type alone and the claims stand
  // here with L, not M.
  for (Browser b : {Browser{"Print Bo&xes", 'X'},
                    {"Print &Categories", 'C'},
                    {"Print Clai&ms", 'L'},
                    {"Print C&onditions", 'O'},
                    {"Print &Entities", 'E'},
                    {"Print &Places", 'P'},
                    {"Print Pol&icies", 'I'},
                    {"Print &Rooms", 'R'},
                    {"Print &Warranties", 'W'},
                    {"Print &Zones", 'Z'}})
    Add(types, b.caption,
        [this, letter = static_cast<TListType>(b.letter)] { PrintListTypeClick(letter); });
  Line(reports);
  // Captures type by value, since the click comes long after BuildMenus has returned. The numbers
  // run from 1 to 18, each used once but not in menu order. ReportsMenu1Click looks them up in its
  // table of preconditions and casts them to TItemReport, so a number changed here must change
  // there too.
  auto report = [this](TMenuItem* parent, const char* caption, int32_t type) {
    Add(parent, caption, [this, type] { ReportsMenu1Click(type); });
  };
  TMenuItem* all = Add(reports, "Print &All Items");
  report(all, "Includes B&oxed Items", 1);
  report(all, "Excludes Bo&xed Items", 15);
  report(reports, "Print All Items in Box&es", 17);
  report(reports, "Print All Bo&xes By Location", 2);
  report(reports, "Print Items in &Categories", 3);
  TMenuItem* locations = Add(reports, "Print Items at &Locations");
  report(locations, "Include Bo&xed Items", 4);
  report(locations, "Excl&ude Boxed Items", 14);
  report(locations, "&Boxed Items Only", 16);
  TMenuItem* claims = Add(reports, "Print Items on Clai&ms");
  report(claims, "&Open, Filed or Paid Claims", 5);
  report(claims, "&Closed Claims", 12);
  report(reports, "Print Items on &Policies", 6);
  report(reports, "Print Items on &Warranties", 7);
  report(reports, "Print Items From &Benefactors", 8);
  report(reports, "Print Items From Man&ufacturers", 9);
  report(reports, "Print Items From &Sellers", 10);
  report(reports, "Print Items with Be&neficiaries", 11);
  report(reports, "Print Items by &Owners", 18);
  report(reports, "Print Historical &Values", 13);

  TMenuItem* view = Add(bar, "&View");
  view->SetGroupIndex(2);
  Add(view, "&Bookset Totals", [this] { TotalsClick(TTotalsKind::Bookset); });
  Add(view, "&List Type Totals", [this] { TotalsClick(TTotalsKind::ListTypes); });
  Add(view, "&Status Totals", [this] { TotalsClick(TTotalsKind::Statuses); });
  Line(view);
  Add(
      view, "View &Pictures", [this] { sbtnImagesClick(); }, ShortCut(VK_F10, {}));

  TMenuItem* window = Add(bar, "&Window");
  window->SetGroupIndex(3);
  Add(window, "&Arrange Windows", [this] { ArrangeWindowsClick(); });
  Add(window, "&Cascade Windows", [this] { CascadeWindowsClick(); });
  Add(
      window, "Maximize/Restore", [this] { Maximize1Click(); }, ShortCut(VK_F11, {}));
  Add(
      window, "&Tile Windows", [this] { TileWindows1Click(); }, 0, false);

  TMenuItem* help = Add(bar, "&Help");
  help->SetGroupIndex(4);
  Add(help, "&Getting Started", [this] { GettingStarted1Click(); });
  Add(
      help, "&Help", [this] { Help2Click(); }, ShortCut(VK_F1, {}), false);
  Add(help, "Help &Contents", [this] { ContentsClick(); });
  Add(
      help, "&Keyboard Short-cuts", [this] { Keyboardshortcuts1Click(); }, Ctrl('K'));
  Add(help, "&Overview", [this] { Overview1Click(); });
  Line(help);
  TMenuItem* readMe = Add(help, "&Read Me");
  Add(readMe, "Use &Notepad", [this] { ShowDocument("readme.txt"); });
  Add(readMe, "Use &Wordpad", [this] { ShowDocument("readme.rtf"); });
  TMenuItem* history = Add(help, "&Version History");
  Add(history, "Use &Notepad", [this] { ShowDocument("version_history.txt"); });
  Add(history, "Use &Wordpad", [this] { ShowDocument("version_history.rtf"); });
  Add(
      help, "&Uninstall Instructions", [this] { UninstallHelp1Click(); }, 0, false);
  Line(help);
  Add(
      help, "&Display IntroScreen", [this] { IntroScreenClick(); }, Ctrl('S'));
  Add(
      help, "&About Tallyo", [this] { About1Click(); }, Ctrl('A'));

  // The menu is attached once the tree is complete.
  SetMenu(MainMenu1);
  // In an MDI main window this is the menu under which the open child windows are listed.
  SetWindowMenu(window);
}

// Lays the buttons out from one table: a row gives the field to fill, the name, the hint, the
// command and whether a gap follows. A new button needs a row here, a field in the form and a
// place in ToolButtons.
void TMainForm::BuildToolBar() {
  pnlToolBar = new TPanel(this);
  pnlToolBar->SetParent(this);
  pnlToolBar->SetAlign(alTop);
  pnlToolBar->SetHeight(36);
  pnlToolBar->SetBevelOuter(bvNone);
  // The buttons show pictures only: each says what it does when the mouse
  // rests on it.
  pnlToolBar->SetShowHint(true);
  struct Tool {
    // The address of the form's own field, so that the loop below can store the new button in it.
    TSpeedButton** button;
    const char* name;
    const char* hint;
    std::function<void()> click;
    bool gapAfter;
  };
  const Tool tools[] = {
      {&sbtnBookList, "sbtnBookList", "Item Books (Ctrl+B) ", [this] { Open1Click(); }, false},
      {&sbtnSave, "sbtnSave", "Backup ", [this] { BackupZDBClick(); }, false},
      {&sbtnPrint, "sbtnPrint", "", {}, true},
      {&sbtnOptions, "sbtnOptions", "Options ", [this] { OptionsClick(); }, true},
      {&sbtnImages, "sbtnImages", "Pictures (F10)", [this] { sbtnImagesClick(); }, true},
      {&sbtnBox, "sbtnBox", "Boxes (Ctrl+ X) ", [this] { OpenListBrowser(TListType::Box); }, false},
      {&sbtnCategory, "sbtnCategory", "Categories (Ctrl+C) ",
       [this] { OpenListBrowser(TListType::Category); }, false},
      {&sbtnCondition, "sbtnCondition", "Conditions (Ctrl+O) ",
       [this] { OpenListBrowser(TListType::Condition); }, false},
      {&sbtnClaim, "sbtnClaim", "Claims (Ctrl+M) ", [this] { OpenListBrowser(TListType::Claim); },
       false},
      {&sbtnEntity, "sbtnEntity", "Entities (Ctrl+E) ",
       [this] { OpenListBrowser(TListType::Entity); }, false},
      {&sbtnInsurance, "sbtnInsurance", "Policies (Ctrl+I) ",
       [this] { OpenListBrowser(TListType::Policy); }, false},
      {&sbtnPlace, "sbtnPlace", "Places (Ctrl+P) ", [this] { OpenListBrowser(TListType::Place); },
       false},
      {&sbtnRoom, "sbtnRoom", "Rooms (Ctrl+R) ", [this] { Room1Click(); }, false},
      {&sbtnWarranty, "sbtnWarranty", "Warranties (Ctrl+W) ",
       [this] { OpenListBrowser(TListType::Warranty); }, false},
      {&sbtnZone, "sbtnZone", "Zones (Ctrl+Z) ", [this] { OpenListBrowser(TListType::Zone); },
       true},
      {&sbtnExit, "sbtnExit", "Exit ", [this] { Exit1Click(); }, false},
  };
  // A button is 30 wide and the next starts 31 further on, or 40 after a gap. The first three
  // therefore stand at 4, 35 and 66, and the options button, which follows a gap, at 106.
  int left = 4;
  for (const Tool& t : tools) {
    auto* b = new TSpeedButton(this);
    b->SetName(t.name);
    b->SetParent(pnlToolBar);
    // A top of 3 and a height of 30 leave 3 below in the panel's 36.
    b->SetBounds(left, 3, 30, 30);
    b->SetFlat(true);
    b->SetHint(t.hint);
    // The picture is looked up by the button's name, so renaming a button here also changes which
    // glyph is asked for.
    b->SetGlyph(ToolGlyph(t.name));
    // A row with an empty command, as the print button's, leaves OnClick unset. The command is
    // copied because the table goes away when the method returns.
    if (t.click) b->OnClick = [click = t.click](TObject*) { click(); };
    *t.button = b;
    left += 31 + (t.gapAfter ? 9 : 0);
  }
}

// ---- File

void TMainForm::Open1Click() {
  // There is at most one book list: a second call brings up the one already open.
  if (OpenWindows.BookListOpen) {
    ShowBook();
    return;
  }
  // Raised before the window is made, so that code running during the making already sees the book
  // list as open.
  OpenWindows.BookListOpen = true;
  // Covers an exception out of the maker or Show. A maker that answers no window returns normally,
  // so that path lowers the flag itself.
  zdb::TZDBOnFailure notOpen([] { OpenWindows.BookListOpen = false; });
  TForm* books = ListWindowMakers().NewBookList(this);
  if (!books) {
    OpenWindows.BookListOpen = false;
    return;
  }
  // A window that was released while it was being made must not be shown any more.
  if (!books->Released()) books->Show();
}

void TMainForm::Password1Click() {
  UserPasswordCommand();
}

void TMainForm::PrinterSetup1Click() {
  TPrinterSetupDialog dialog(this);
  dialog.Execute();
}

// Uses the form's ordinary Close, so leaving by menu or button takes the same path as closing the
// window.
void TMainForm::Exit1Click() {
  Close();
}

// ---- Edit

void TMainForm::FindGlobalClick_New(bool overBoxes) {
  Screen->SetCursor(crHourGlass);
  // The guard also runs when the search throws, so neither the hourglass nor the flag can outlast
  // the command. The cursor goes back to the one noted at start, not to whatever was showing
  // before.
  zdb::TZDBOnExit normal([] {
    ItemListHandOver.ShowAllAfterFind = false;
    Screen->SetCursor(StartUp.NormalCursor);
  });
  // Cleared before the search as well, so that a hit left from earlier is not taken for one of
  // this search.
  ItemListHandOver.ShowAllAfterFind = false;
  ItemEditorPort().FindItem(overBoxes);
}

// The common gate of the move commands: the bookset must have something to move, and the item
// editor must be closed. The count is tested first, so with no boxes and an open editor the user
// hears only about the boxes. Each caller passes its own errorId for the record lookup.
bool TMainForm::MoverAllowed(const char* errorId, const schema::IntField& countField,
                             const char* refusal) {
  // Must come before the count is read, because countField is taken from the System table's
  // current row.
  FindBooksetRecord(CurrentBookset, errorId);
  if (rowfields::Int(*DataMod->System, countField) <= 0) {
    Warn(refusal);
    return false;
  }
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("Please close the ITEM DETAIL window before calling this function.");
    return false;
  }
  return true;
}

// Does not call MoverAllowed itself; the menu command below does so first. The source is a
// parameter so that a caller can start the job with a book already chosen.
void TMainForm::MoveItemsBetweenBooks(const std::string& presetSource) {
  TCategoryItemsRequest request;
  request.MoveMode = TMoveMode::Books;
  request.PresetSource = presetSource;
  JobPort().CategoryItems(request);
}

void TMainForm::TransferItemsBetweenBooks1Click() {
  if (MoverAllowed("0216", schema::system::BookCount, "There are not item books for transfer."))
    MoveItemsBetweenBooks("");
}

// Books, boxes and categories share the CategoryItems job and differ only in MoveMode; locations
// have a job of their own, RoomItems.
void TMainForm::TransferItemsBetweenBoxes1Click() {
  if (!MoverAllowed("0217", schema::system::BoxCount, "There are no boxes for transfer.")) return;
  TCategoryItemsRequest request;
  request.MoveMode = TMoveMode::Boxes;
  JobPort().CategoryItems(request);
}

void TMainForm::TransferItemsBetweenCategories1Click() {
  if (!MoverAllowed("0218", schema::system::CategoryCount, "There are no categories for transfer."))
    return;
  TCategoryItemsRequest request;
  request.MoveMode = TMoveMode::Categories;
  JobPort().CategoryItems(request);
}

// Serves both Move Boxes and Move Items Between Locations. Either way the target is a location, so
// the count of places is what is checked, even when boxes are moved.
void TMainForm::TransferItemsBetweenLocations1Click(TMoveMode moveMode) {
  if (!MoverAllowed("0219", schema::system::PlaceCount, "There are no locations for transfer."))
    return;
  TRoomItemsRequest request;
  request.MoveMode = moveMode;
  JobPort().RoomItems(request);
}

// Needs no count from the bookset, so it tests only the item editor and does not go through
// MoverAllowed.
void TMainForm::RemoveItemsByStatus1Click() {
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("The ITEM DETAIL window must be closed before items can be removed.",
         "Please close the ITEM DETAIL window before removing items by status.");
    return;
  }
  JobPort().ItemRemoval();
}

void TMainForm::RunValueChangesClick() {
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("The ITEM DETAIL WINDOW must be closed before Appreciation/Depreciation can be run.");
    return;
  }
  // The run goes through every item: the child windows are recorded and
  // closed first, and come back after it (or after a No).
  {
    TBusyCursor busy;
    // While this is set the children skip their activate and paint work, which would be wasted on
    // windows about to close. The guard lowers it even if the closing throws. The block ends
    // before the question, so neither the flag nor the busy cursor is still on while the user
    // reads it.
    OpenWindows.WindowsClosing = true;
    zdb::TZDBOnExit back([] { OpenWindows.WindowsClosing = false; });
    SaveActiveForms();
  }
  // Repaints the main window without its children before the message box opens over it.
  Repaint();
  // Both ways out call this, so the recorded windows return whether the run was made or declined.
  auto reload = [this] {
    TBusyCursor busy;
    ReloadWindows();
  };
  // No is the default button, so a stray Enter does not start the run. Any answer other than Yes
  // counts as No.
  if (MessageBox("Run the Appreciation/Depreciation update process now. Are you sure?",
                 "Tallyo for Windows", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
    Inform("The Appreciation/Depreciation update process did not run.");
    reload();
    return;
  }
  TValueRunRequest request;
  request.RunMode = 0;
  request.ResumeRun = false;
  JobPort().ValueRun(request);
  reload();
}

void TMainForm::DisplayNextAppreciationDepreciationDate1Click() {
  // Moves the System table to the current bookset's row, from which the date is read next.
  FindBooksetRecord(CurrentBookset, "0197");
  const rtl::TDateTime next =
      rtl::DateOf(rowfields::Field(*DataMod->System, schema::system::NextRunDate)->AsDateTime());
  // A TDateTime counts days with the time as a fraction, and DateOf drops the fraction. So 0.75
  // becomes 0 and, like anything below 1, means that no run is scheduled. A real date reads like
  // 05 March 2024 with the day first, otherwise March 05, 2024.
  if (next >= 1)
    Warn("Next Appreciation/Depreciation run date is " +
         rtl::FormatDateTime(DayFirstOption ? "dd mmmm yyyy" : "mmmm dd, yyyy", next) + ".");
  else
    Warn("There is no Appreciation/Depreciation scheduled to run.");
}

void TMainForm::Fonts1Click() {
  ListFontCommand();
}

void TMainForm::OptionsClick() {
  ShowOptions(this);
}

// ---- Lists

void TMainForm::OpenListBrowser(TListType letter) {
  // The menu, the tool bar and the room command all reach the browsers through here.
  Load_frmListing(letter);
}

void TMainForm::Room1Click() {
  // The place is asked for only when a room browser is to be opened anew. While the windows are
  // being restored, or with the browser already open, the place in Settings stays and no dialog
  // appears.
  if (!OpenWindows.RestoringWindows && !OpenWindows.ListWindowOpen[TListType::Room]) {
    if (Settings.PlaceCount < 1) {
      Warn("There are no places for rooms to exist.");
      return;
    }
    std::string place;
    {
      // The block frees the chooser before the room list opens, so the chosen name is copied out
      // first. Cancelling returns before anything has been changed.
      std::unique_ptr<TfrmSelectPlace> chooser(Create<TfrmSelectPlace>(this));
      chooser->FromListWindow = false;
      if (chooser->ShowModal() != mrOk) return;
      place = chooser->PlaceName;
    }
    // Settings is set first because the lambda below writes its value into the bookset's row. Both
    // are done before the browser opens, so that it opens for the new place.
    Settings.RoomListPlace = ListEntryNumber(TListType::Place, place);
    WriteBooksetRow([](zdb::TZDBTable& system) {
      rowfields::Field(system, schema::system::RoomListPlace)->SetAsInteger(Settings.RoomListPlace);
    });
  }
  OpenRoomList();
}

void TMainForm::OpenRoomList() {
  OpenListBrowser(TListType::Room);
}

// ---- Reports

void TMainForm::ItemBooks1Click() {
  zdb::TZDBTable& books = *DataMod->Books;
  bool none;
  {
    // The Books table is shared, so its index is put back on every way out of the block. The name
    // is declared before the guard and therefore still exists when the guard uses it.
    const std::string index = books.IndexName();
    zdb::TZDBOnExit back([&] { books.SetIndexName(index); });
    books.SetIndexName(schema::books::PrimaryIndex);
    books.Last();
    // Looks only at the last row under the primary index. Books up to number 24 do not count as
    // item books: a last number of 24 means nothing to print, 25 means one book. The empty test
    // comes first, since an empty table has no row to read.
    none = books.IsEmpty() || rowfields::Field(books, schema::books::Book)->AsInteger() <= 24;
  }
  if (none) {
    Warn("There are no Item Books to print.");
    return;
  }
  TReportMenuRequest request;
  // Matches the limit of 24 tested above; change the two together.
  request.MinBookNo = 25;
  request.SingleBook = false;
  request.BooksetNo = CurrentBookset;
  request.BookNo = 0;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  request.ReportKind = TReportKind::ItemBooks;
  // Created only after the refusal, and held until the report menu returns.
  THourglass back;
  ReportPort().ReportMenu(request);
}

// The menu knows only the list type; the other fields of the handover keep their defaults.
void TMainForm::PrintListTypeClick(TListType letter) {
  TListReportHandover handover;
  handover.Letter = letter;
  PrintListReport(handover);
}

void TMainForm::PrintListReport(const TListReportHandover& handover) {
  THourglass back;
  ReportPort().ReportMenu(ListReportRequest(handover));
}

// Runs one of the item reports, first refusing those whose list is empty, so that the user gets a
// plain message and not an empty report.
void TMainForm::ReportsMenu1Click(int32_t reportType) {
  struct Need {
    int32_t type;
    TNameCacheKind cache;  // the name cache that must hold an entry; Claim a claim row
    const char* refusal;
  };
  // Types not in the table, which are 1, 4 and 13 to 18, run without a check. Both claim reports,
  // 5 and 12, ask only for some claim, not for one in the state they print.
  static constexpr Need kNeeds[] = {
      {2, TNameCacheKind::Box, "There are no Boxes to print."},
      {3, TNameCacheKind::Category, "There are no Categories to print."},
      {5, TNameCacheKind::Claim, "There are no Claims to print."},
      {12, TNameCacheKind::Claim, "There are no Claims to print."},
      {6, TNameCacheKind::Policy, "There are no Policies to print."},
      {7, TNameCacheKind::Warranty, "There are no Warranties to print."},
      {8, TNameCacheKind::Benefactor, "There are no Benefactors to print."},
      {9, TNameCacheKind::Manufacturer, "There are no Manufacturers to print."},
      {10, TNameCacheKind::Merchant, "There are no Sellers to print."},
      {11, TNameCacheKind::Beneficiary, "There are no Beneficiaries to print."},
  };
  for (const Need& need : kNeeds) {
    if (need.type != reportType) continue;
    // Claims are looked up in the table, the other types in their name cache. Type 12, for
    // example, passes over three rows and lands on its claim row, where ClaimRowExists decides.
    bool found =
        need.cache == TNameCacheKind::Claim ? ClaimRowExists() : CacheHoldsEntries(need.cache);
    if (!found) {
      Warn(need.refusal);
      return;
    }
  }
  THourglass back;
  TReportItemsRequest request;
  // The menu's number is used directly as the TItemReport value, so the two numberings must agree.
  request.ReportType = static_cast<TItemReport>(reportType);
  request.CallerId = TReportCaller::MainMenu;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  request.BookChoice = -1;
  request.StatusFlags = "FFFFTFTFFF";
  ReportPort().ReportItems(request);
}

// ---- View

void TMainForm::TotalsClick(TTotalsKind which) {
  // The request carries the bookset, so the totals window is told which one to add up.
  TTotalsRequest request;
  request.Which = which;
  request.BooksetNo = CurrentBookset;
  ShowTotalsWindow(request);
}

void TMainForm::DeletionTotals1Click() {
  TotalsClick(TTotalsKind::Deletions);
}

void TMainForm::sbtnImagesClick() {
  // An open picture window is only brought up; the subject is not worked out again from the active
  // window.
  if (PictureWindow.ImageWindowOpen) {
    ShowImageWindow();
    return;
  }
  TForm* active = ActiveMDIChild();
  // Without an active child the caption is empty, none of the tests below match, and the window
  // opens without a subject.
  const AnsiString caption = active ? active->Caption() : AnsiString();
  TImageSubject subject;  // no subject
  // The trimmed head lets one value serve for words of different length: a caption starting with
  // "New " gives "New".
  const std::string head4 = TrimmedHead(caption, 4);
  // The editor and the book list show their own pictures, so both branches return without setting
  // a subject here. The casts make sure that a window with a matching caption but another type is
  // left alone.
  if (head4 == "Edit" || head4 == "View") {
    if (auto* editor = dynamic_cast<TItemEditorWindow*>(active)) editor->ShowItemPictures();
    return;
  }
  if (TrimmedHead(caption, 10) == "Item Books") {
    if (auto* books = dynamic_cast<TBookListWindow*>(active)) books->ShowBookPictures();
    return;
  }
  if (head4 == "New") {
    // A new item has no pictures yet.
  } else if (caption == "ALL ITEMS" || TrimmedHead(caption, 11) == "Item List:" ||
             TrimmedHead(caption, 13) == "Items In Box:") {
    auto* list = dynamic_cast<TItemListWindow*>(active);
    subject.Name = list ? list->SelectedItemName() : std::string();
    // With no item selected the subject stays at -1. Otherwise Scope 0 goes with the default Kind
    // '0', which stands for an item.
    subject.Scope = subject.Name.empty() ? -1 : 0;
  } else if (caption.substr(0, 5) == "Rooms" || caption == "Boxes" || caption == "Categories" ||
             caption == "Conditions" || caption == "Claims" || caption == "Entities" ||
             caption == "Insurance" || caption == "Places" || caption == "Warranties" ||
             caption == "Zones") {
    // Rooms are matched by their first five letters because the caption goes on with more text;
    // the other browsers have fixed captions. CurrentSubject fills the three fields in place.
    if (auto* browser = dynamic_cast<TListBrowserWindow*>(active)) {
      subject.Scope = 0;
      browser->CurrentSubject(subject.Kind, subject.SubKey, subject.Entry);
    }
  }
  // Stored before the window is shown, so that it is there when the window comes up. A new item or
  // an unknown caption stores the default, which has no subject.
  PictureWindow.ImageSubject = subject;
  ShowImageWindow();
}

// ---- Help

void TMainForm::GettingStarted1Click() {
  Application->HelpContext(40);
}

void TMainForm::Help2Click() {
  TForm* active = ActiveMDIChild();
  if (!active) {
    Application->HelpContext(HelpContext());
    return;
  }
  // With a child open, its help: that of its focused control, else its own.
  TWinControl* focused = active->ActiveControl();
  // A context of 0 counts as none: a focused control with 0 in a child with 55 opens topic 55.
  int context = focused && focused->HelpContext() ? focused->HelpContext() : active->HelpContext();
  Application->HelpContext(context);
}

void TMainForm::ContentsClick() {
  Application->HelpContext(10);
}

void TMainForm::Keyboardshortcuts1Click() {
  Application->HelpContext(120);
}

void TMainForm::Overview1Click() {
  ShowHtmlHelp(HelpFolder() + "/Overview", 100);
}

// The viewer is not chosen here: the Notepad and Wordpad entries differ only in the file name they
// pass, .txt or .rtf.
void TMainForm::ShowDocument(const char* name) {
  ShowProgramDocument(ProgramDocument(name));
}

void TMainForm::UninstallHelp1Click() {
  OpenUninstallTopic();
}

void TMainForm::IntroScreenClick() {
  ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
}

void TMainForm::About1Click() {
  // Held by the unique_ptr, so the box is freed after ShowModal and also if filling it throws.
  std::unique_ptr<TAboutBox> about(Create<TAboutBox>(this));
  // A version text of 7.2 and a build text of 15 would show as "7.2  +15". The fields are filled
  // before ShowModal, which returns only when the box closes.
  about->lblVersion->SetCaption(VersionText + "  +" + BuildText);
  about->HasArial = ListFontInstalled[0];
  about->SubstituteFontName = "MS Sans Serif";
  about->ShowModal();
}

}  // namespace app
