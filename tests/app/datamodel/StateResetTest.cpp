// One reset puts the state of every folder back as the process starts it
// (a test that changed one piece of each proves that each registered) and
// empties the ports' slots.
#include "app/datamodel/StateReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/items/EditorState.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListingCommands.h"
#include "app/main/BookDialogs.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/reports/ReportWork.h"

namespace app {
namespace {

struct TEveryListOpen : TRollUpWindows {
  bool ListWindowOpen(TListType) const override { return true; }
};

TEST(StateResetTest, EveryFoldersStateGoesBackAsTheProcessStartsIt) {
  struct Piece {
    const char* what;
    std::function<void()> change;
    std::function<bool()> asAtStart;
  };
  // A row proves something only if its change really leaves the starting value, since otherwise
  // the check would hold without a reset. Zero is not always that value: ImageSubject.Scope starts
  // at -1, so setting it to 0 is a real change.
  const Piece pieces[] = {
      {"CurrentItem", [] { CurrentItem.ItemName.New = "Lamp"; },
       [] { return CurrentItem.ItemName.New.empty(); }},
      {"ListFind", [] { ListFind.FindText = "tools"; }, [] { return ListFind.FindText.empty(); }},
      {"the date options", [] { DayFirstOption = DashDatesOption = true; },
       [] { return !DayFirstOption && !DashDatesOption; }},
      {"the shared settings",
       [] {
         CurrentBookset = 3;
         BeepOnMessages = true;
         ListFontInstalled[2] = true;
       },
       [] { return CurrentBookset == 0 && !BeepOnMessages && !ListFontInstalled[2]; }},
      {"Today", [] { Today.DayNumber = 45000; }, [] { return Today.DayNumber == 0; }},
      {"the system's version", [] { DetectWindowsVersion(); },
       [] { return WindowsVersionCode == 0 && LegacyWindows; }},
      {"the start's state",
       [] {
         // FirstPaint starts out true, so the change has to clear it; setting it would leave
         // nothing for the reset to undo.
         StartUp.FirstPaint = false;
         StartUp.DataFolder = "/tmp";
       },
       [] { return StartUp.FirstPaint && StartUp.DataFolder.empty(); }},
      {"the open windows",
       [] {
         OpenWindows.RestoringWindows = false;
         OpenWindows.ListWindowOpen.Set(TListType::Box, true);
       },
       [] { return OpenWindows.RestoringWindows && !OpenWindows.ListWindowOpen.Any(); }},
      {"the picture window", [] { PictureWindow.ImageSubject.Scope = 0; },
       [] { return PictureWindow.ImageSubject.Scope == -1; }},
      {"what the item lists are told",
       [] { ItemListHandOver.ActiveItemListView = TItemListView::AllItems; },
       [] { return ItemListHandOver.ActiveItemListView == TItemListView::NewBookWindow; }},
      {"the item editor shown", [] { ItemEditorShown.ItemEditorMode = TEditorMode::Edit; },
       [] { return ItemEditorShown.ItemEditorMode == TEditorMode::Closed; }},
      {"Settings", [] { Settings.MaxListEntries = 7; },
       [] { return Settings.MaxListEntries == TBooksetSettings{}.MaxListEntries; }},
      {"the book dialogs' results",
       [] {
         NewBookAdded = true;
         EditedBookName = "Attic";
       },
       [] { return !NewBookAdded && EditedBookName.empty(); }},
      {"the name caches", [] { NameCache(TNameCacheKind::Category)->Reset(); },
       [] { return NameCache(TNameCacheKind::Category)->Count() == 0; }},
      {"EditorState", [] { EditorState.EditorListCount = 9; },
       [] { return EditorState.EditorListCount == 0; }},
      {"ReportUnit", [] { ReportUnit.ReportSetupPending = true; },
       [] { return !ReportUnit.ReportSetupPending; }},
      {"ItemSearchContext",
       [] {
         ItemSearchContext.ItemFindHistory.Add("lamp");
         ItemSearchContext.ItemFindSettings.InBooks = false;
       },
       [] {
         return ItemSearchContext.ItemFindHistory.Count() == 0 &&
                ItemSearchContext.ItemFindSettings.InBooks;
       }},
  };
  for (const Piece& piece : pieces) piece.change();
  TEveryListOpen windows;
  // The port is given the address of a local object, so the slot has to be emptied before this
  // test returns; the reset below does that too.
  InstallPort<TRollUpWindows>(&windows);
  InstallListEditors();
  ResetProgramState();
  // EXPECT lets the loop run on after a failure, so one run names every piece that was not put
  // back.
  for (const Piece& piece : pieces) EXPECT_TRUE(piece.asAtStart()) << piece.what;
  EXPECT_FALSE(RollUpWindows().ListWindowOpen(TListType::Box)) << "the ports' defaults";
  // For a polymorphic object typeid gives the dynamic type, so a subclass still in the slot would
  // not compare equal.
  EXPECT_EQ(typeid(ListingCommands()), typeid(TListingCommands));
}

}  // namespace
}  // namespace app
