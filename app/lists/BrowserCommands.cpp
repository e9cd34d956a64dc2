/*
 * Carries out the list windows' commands on the entry selected in the grid: delete, open its
 * items, box or rooms, print, and change colour or place. Each command checks that there is
 * something to act on, finds the row again by name and then hands the work to the record services,
 * the job windows or the main form. State passes to those windows through Settings and
 * ItemListHandOver, which must be filled before the window is opened. BrowserEntryUse decides
 * whether a deletion may go ahead.
 */
#include "app/lists/BrowserCommands.h"

#include <memory>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditorListSync.h"
#include "app/lists/EntityRecords.h"
#include "app/lists/ListEditor.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/ListTypes.h"
#include "app/lists/Listing.h"
#include "app/lists/ListingCommands.h"
#include "app/lists/ListingLayout.h"
#include "app/lists/Room.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/ReportPort.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace lists = schema::lists;

namespace {

// The refusal of a deletion for the reason the in-use routine gave.
void RefuseDeletion(TListType letter, TEntryUse use, const std::string& subject) {
  const std::string notAllowed = "Delete is not allowed.";
  // The reason alone does not settle the wording: Totals on a box means it still holds something,
  // and Referenced on a policy means claims name it.
  if (use == TEntryUse::Totals && letter == TListType::Box) {
    ShowWarningBox(subject + " is not empty.", notAllowed, 0, 0, msgkind::Warning, 607);
  } else if (use == TEntryUse::Totals) {
    Warn(subject + " is in use.", notAllowed);
  } else if (use == TEntryUse::Referenced && letter == TListType::Entity) {
    Warn(subject + " is in use. Delete not allowed.");
  } else {
    const bool claims = use == TEntryUse::Referenced && letter == TListType::Policy;
    ShowWarningBox(subject + (claims ? " has claims." : " is in use."), notAllowed, 0, 0,
                   msgkind::Warning);
  }
}

// The name caches (and the item editor's drop-downs) an entry is kept in:
// an entity's of each role its row has, another's of its letter.
std::vector<TNameCacheKind> NameKindsOf(TListType letter, const zdb::TZDBTable& row) {
  // An entity can sit in several caches at once, one for each cached role whose flag is set in its
  // row, or in none when no such flag is set.
  if (letter != TListType::Entity) return {NameCacheKindOf(letter)};
  std::vector<TNameCacheKind> kinds;
  for (size_t i : CachedEntityRoles())
    if (rowfields::Flag(row, EntityRoles()[i].Field)) kinds.push_back(EntityRoles()[i].CacheKind);
  return kinds;
}

// Holds no state of its own: the window passed in supplies the list letter, the selection and the
// place, so one object serves all list windows.
class TBrowserCommands : public TListingCommands {
 public:
  void Delete(TfrmListing& browser) override;
  void Items(TfrmListing& browser) override;
  void Box(TfrmListing& browser) override;
  void Rooms(TfrmListing& browser) override;
  void Print(TfrmListing& browser) override;
  void ChangeColor(TfrmListing& browser) override;
  void ChangePlace(TfrmListing& browser) override;
};

void TBrowserCommands::Delete(TfrmListing& browser) {
  const TListType letter = browser.ListLetter;
  if (browser.EntryCount <= 0) {
    Warn("There are no " + browser.PluralName + " to delete.");
    return;
  }
  const std::string name = browser.SelectedName();
  if (name.empty()) return;
  // A leading asterisk marks the built-in entry that stands for no choice, which has to stay in
  // the list.
  if (name[0] == '*') {
    Warn(letter == TListType::Policy ? "\"Not Covered\" cannot be deleted"
                                     : "\"Unassigned\" cannot be deleted");
    return;
  }
  const TListTypeRow* type = ListTypeOf(letter);
  zdb::TZDBTable& lists = *DataMod->Lists40;
  // Rooms are keyed under their place, so the name is looked up among that place's rooms; the
  // other types use 0.
  const int32_t subKey = letter == TListType::Room ? browser.PlaceNo : 0;
  if (!type || !LocateListEntry(lists, letter, subKey, name)) {
    Warn("ERROR: List Type not found [91]");
    return;
  }
  // Checked before the confirmation is shown, so the user is not asked about an entry that cannot
  // go.
  if (const TEntryUse use = BrowserEntryUse(letter, lists); use != TEntryUse::Free) {
    RefuseDeletion(letter, use, std::string(type->Delete.Label) + " " + rtl::AnsiUpperCase(name));
    return;
  }
  {
    TfrmNotifyLong notice(nullptr);
    notice.SetCaption(type->Delete.Caption + name);
    notice.lblNotify->SetCaption(type->Delete.Notice);
    notice.SetHelpContext(type->Delete.Help);
    // Anything but OK leaves here with nothing changed; the block also ends the dialog before the
    // deletion starts.
    if (notice.ShowModal() != ui::mrOk) return;
  }
  // The dialog may have let the cursor move: the entry is found again.
  if (!LocateListEntry(lists, letter, subKey, name)) {
    Warn("ERROR: List Type not found [91]");
    return;
  }
  const TListEntry entry = ReadListEntry(lists);
  // Read before the row goes.
  const std::vector<TNameCacheKind> kinds = NameKindsOf(letter, lists);
  std::unique_ptr<TListRecordService> records = NewListRecords(letter);
  records->SetCursor(&lists);
  records->Delete(entry);
  // DeleteTouched is filled by Delete, so it is read only afterwards; for a box it names the place
  // and room whose counts went down, so that open list windows can show them.
  TListEditor::RefreshBrowsers(records->DeleteTouched(), {});
  if (Settings.BeepOnDeletions) ui::MessageBeep(0);
  // The count and the grid row go together, since the commands test EntryCount to refuse an empty
  // list.
  --browser.EntryCount;
  browser.DeleteRow(browser.ListGrid->Row());
  // Uses the kinds gathered before the deletion, because the role flags went with the row. An open
  // item editor keeps its own drop-down lists, so the name is taken out of those as well.
  for (TNameCacheKind kind : kinds) {
    UpdateNameCache(entry.Name, kind, 'D');
    if (ItemEditorShown.ItemEditorOpen) RemoveEditorListEntry(entry.Name, kind);
  }
  // The place count in memory is read again from the bookset's row instead of being lowered here,
  // so it follows what the file holds.
  if (letter == TListType::Place && FindBooksetRecord(CurrentBookset, ""))
    Settings.PlaceCount = rowfields::Int(*DataMod->System, schema::system::PlaceCount);
  if (letter == TListType::Box) {
    ItemListHandOver.ItemToRefind.BoxName = entry.Name;
    if (MainForm) MainForm->CloseBoxItemsWindow();
  }
  // A room whose place is not there: its count of rooms could not go down.
  if (auto* rooms = dynamic_cast<TRoomRecords*>(records.get());
      rooms && !rooms->PlaceProblem.empty())
    Warn("ERROR: Room has no place [81]");
}

void TBrowserCommands::Items(TfrmListing& browser) {
  if (browser.EntryCount <= 0) {
    Warn("There are no " + browser.PluralName + " to open.");
    return;
  }
  // Refused while the item editor is open, before any row is looked up.
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("Please close the ITEM DETAIL window before calling this function.");
    return;
  }
  const TListType letter = browser.ListLetter;
  const std::string name = browser.SelectedName();
  zdb::TZDBTable& entries = *DataMod->Lists;
  const int32_t subKey = letter == TListType::Room ? browser.PlaceNo : 0;
  if (!LocateListEntry(entries, letter, subKey, name)) {
    Warn("ERROR: " + browser.SingularName + " " + name + " not found [72]");
    return;
  }
  const int32_t number = rowfields::Int(entries, lists::Entry);
  switch (letter) {
    case TListType::Policy:
      // The built-in policy entry is turned away here; other policies fall through to the window
      // shared with claims and warranties, which works by entry number, not by name.
      if (!name.empty() && name[0] == '*') {
        if (BeepOnMessages) ui::MessageBeep(0);
        Warn("\"Not covered\" cannot be opened.");
        return;
      }
      [[fallthrough]];
    case TListType::Claim:
    case TListType::Warranty:
      JobPort().CoveredItems({letter, number});
      break;
    case TListType::Category:
    case TListType::Box:
      JobPort().CategoryItems(
          {letter == TListType::Box ? TMoveMode::Boxes : TMoveMode::Categories, name, {}});
      break;
    case TListType::Place:
      JobPort().RoomItems({TMoveMode::Items, name, {}});
      break;
    // A room needs its place's name too, as the room's name alone does not say which place it
    // belongs to. For a place the second name stays empty.
    case TListType::Room:
      JobPort().RoomItems({TMoveMode::Items, browser.PlaceName, name});
      break;
    // Types without an item window leave at once, so the grid is not reloaded for them.
    default:
      return;
  }
  // What the window moved or changed shows at once, on the same entry.
  browser.LoadGrid();
  browser.ApplyView();
  browser.FindRow(name);
}

void TBrowserCommands::Box(TfrmListing& browser) {
  if (browser.EntryCount <= 0) {
    Warn("There are no " + browser.PluralName + " to open.");
    return;
  }
  const std::string name = browser.SelectedName();
  zdb::TZDBTable& lists = *DataMod->Lists40;
  if (!LocateListEntry(lists, TListType::Box, 0, name)) {
    Warn("ERROR: Box " + name + " not found [72]");
    return;
  }
  // The box's item list (kind 6), opened or brought forward.
  ItemListHandOver.RequestedBoxName = rowfields::Text(lists, lists::Name);
  ItemListHandOver.ActiveItemListView = TItemListView::BoxInAllBooks;
  if (MainForm) MainForm->ShowBoxItems();
}

void TBrowserCommands::Rooms(TfrmListing& browser) {
  if (browser.EntryCount <= 0) {
    Warn("There are no " + browser.PluralName + " to open.");
    return;
  }
  const std::string name = browser.SelectedName();
  const int32_t place = ListEntryNumber(TListType::Place, name);
  // The grid shows only entries of the file: a place it shows is there.
  if (place <= 0) ShowAbortBox("0151", "PLACE " + name + " NOT FOUND.", "");
  // The place number is handed over through Settings, so it must be set before the room list is
  // opened.
  Settings.RoomListPlace = place;
  if (MainForm) MainForm->OpenRoomList();
}

void TBrowserCommands::ChangeColor(TfrmListing& browser) {
  // Works on a copy, so the window keeps its colour if the chooser is cancelled or the row cannot
  // be written.
  int32_t index = browser.ColorIndex;
  {
    std::unique_ptr<TfrmColor> chooser(ui::Create<TfrmColor>(nullptr));
    chooser->ColorIndex = index;
    // Just below and right of the window's coloured header.
    int32_t top = browser.Top() + browser.Panel1->Top() + 44;
    int32_t left = browser.Left() + browser.Panel1->Left() + 44;
    if (MainForm) {
      // The window's position is relative to the main form's client area, so the main form's own
      // position and the height of its caption and frame are added. With the window at 100, the
      // panel at 0, the main form at 50 and 60 of frame, the top is 100 + 0 + 44 + 50 + 60 = 254.
      top += MainForm->Top() + MainForm->Height() - MainForm->ClientHeight();
      left += MainForm->Left();
    }
    chooser->FormTop = top;
    chooser->FormLeft = left;
    if (chooser->ShowModal() != ui::mrOk) return;
    index = chooser->ColorIndex;
  }
  const schema::IntField field = ListTypeOf(browser.ListLetter)->ColorField;
  if (!WriteBooksetRow([&](zdb::TZDBTable& system) { rowfields::SetInt(system, field, index); })) {
    Warn("Color change did not take.");
    return;
  }
  // Reached only after the bookset row is written, so the colour on screen matches the stored one.
  browser.ColorIndex = index;
  browser.ApplyColor();
}

void TBrowserCommands::ChangePlace(TfrmListing& browser) {
  if (browser.ListLetter != TListType::Room) return;
  std::string name;
  {
    std::unique_ptr<TfrmSelectPlace> chooser(ui::Create<TfrmSelectPlace>(nullptr));
    chooser->PlaceName = browser.PlaceName;
    chooser->FromListWindow = true;
    if (chooser->ShowModal() != ui::mrOk) return;
    name = chooser->PlaceName;
  }
  // An empty name or the place already shown changes nothing and writes nothing.
  if (name.empty() || name == browser.PlaceName) return;
  Settings.RoomListPlace = ListEntryNumber(TListType::Place, name);
  // The choice is stored in the bookset's row as well as in Settings, then the same window is
  // switched to the new place's rooms.
  WriteBooksetRow([](zdb::TZDBTable& system) {
    rowfields::SetInt(system, schema::system::RoomListPlace, Settings.RoomListPlace);
  });
  browser.ShowPlace(Settings.RoomListPlace);
}

void TBrowserCommands::Print(TfrmListing& browser) {
  if (browser.EntryCount <= 0) {
    Warn("There are no " + browser.PluralName + " to print.");
    return;
  }
  // The report menu opens on the window's type, its selected entry and, for
  // the rooms window, the place whose rooms it shows.
  TListReportHandover handover;
  handover.Letter = browser.ListLetter;
  if (browser.ListLetter == TListType::Room) {
    handover.PlaceName = browser.PlaceName;
    handover.PlaceNo = browser.PlaceNo;
  }
  handover.Entry = browser.SelectedName();
  TMainForm::PrintListReport(handover);
}

}  // namespace

TEntryUse BrowserEntryUse(TListType letter, const zdb::TZDBTable& row) {
  const int32_t number = rowfields::Int(row, lists::Entry);
  switch (letter) {
    case TListType::Zone:
      if (!ZoneInUse(number)) return TEntryUse::Referenced;
      break;
    case TListType::Claim:
      // A claim counts as in use if even one total is not zero: no items but a paid amount of
      // 25.00 still gives Totals. This comes before the link check, so Totals is the reason
      // reported when both apply.
      if (rowfields::Int(row, lists::ItemCount) != 0 ||
          rowfields::Money(row, lists::CurrentValue) != rtl::Currency() ||
          rowfields::Money(row, lists::PaidAmount) != rtl::Currency() ||
          rowfields::Money(row, lists::ReplacementValue) != rtl::Currency())
        return TEntryUse::Totals;
      break;
    // A condition has no test of its own and is held back only by items linked to it.
    case TListType::Condition:
      break;
    default:
      // For the remaining types EntryUse's answer is final, and the link check below is not run.
      return EntryUse(letter, row);
  }
  return EntryHasItemLinks(letter, number) ? TEntryUse::ItemLinks : TEntryUse::Free;
}

void InstallBrowserCommands() {
  // The port is given a pointer, so the object is static and outlives this call; calling again
  // installs the same one.
  static TBrowserCommands commands;
  InstallPort<TListingCommands>(&commands);
}

}  // namespace app
