/*
 * Opens the list editors from three places: the list browser's commands, the editors' own Find and
 * the item editor's look-ups. A letter's ListTypes row decides the path: one with a maker gets a
 * TListEditor, one without a maker goes to TfrmNewList, and a letter without a row is passed to
 * the handler installed before. The caller's mode, parent and name are set on an editor before
 * ShowModal, and the name last shown is read back before the editor is destroyed. Additions and
 * changes come back as journal lines, which the browser applies once the window has closed.
 * InstallListEditors puts the handlers in place and must run before the ports can reach them.
 */
#include "app/lists/ListEditors.h"

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FindDialog.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/ListLookupPort.h"
#include "app/lists/Entity.h"
#include "app/lists/FindType.h"
#include "app/lists/ListJournal.h"
#include "app/lists/ListTypes.h"
#include "app/lists/Listing.h"
#include "app/lists/NewList.h"
#include "app/main/BooksetSettings.h"
#include "platform/ui/Dialogs.h"
#include "schema/KeyName.h"

namespace app {

namespace {

// A letter that has an editor (every list type) and whose editor is the
// zone and condition editor.
bool HasEditor(TListType letter) {
  return ListTypeOf(letter) != nullptr;
}
// False for a letter without a row as well, so callers test HasEditor first where the two cases
// differ.
bool IsSimpleList(TListType letter) {
  const TListTypeRow* row = ListTypeOf(letter);
  return row && !row->MakeEditor;
}

// The zone and condition editor on an entry (empty: a new one); answers its
// ShownEntryName.
std::string RunSimpleListEditor(TListType letter, TListEditorMode mode, const std::string& name,
                                const std::string& description) {
  // The window reads its letter, mode, bookset and texts from these fields, so they are set before
  // ShowModal. The answer is copied out while the editor still exists on the stack.
  TfrmNewList editor(nullptr);
  editor.ListLetter = letter;
  editor.EditorMode = mode;
  editor.BooksetNo = CurrentBookset;
  editor.txtName->SetText(name);
  editor.txtDescription->SetText(description);
  editor.ShowModal();
  return editor.ShownEntryName;
}

// The description of the browser's selected row.
std::string SelectedDescription(const TfrmListing& browser) {
  // The grid's row number indexes Rows() directly. With no selection (a negative row) or a row
  // past the end, the description is empty rather than read out of range.
  const int32_t row = browser.ListGrid->Row();
  if (row < 0 || row >= static_cast<int32_t>(browser.Rows().size())) return {};
  return browser.Rows()[static_cast<size_t>(row)].Description;
}

// The browser's commands of the letters that have an editor; every other
// command and letter goes to the commands installed before.
class TEditorCommands : public TListingCommands {
 public:
  // The commands that were installed when these went in. InstallListEditors sets it before the
  // port is switched over, so the forwarding methods use it without a null test.
  TListingCommands* Before = nullptr;

  void New(TfrmListing& browser) override {
    if (!HasEditor(browser.ListLetter)) return Before->New(browser);
    // The unassigned row is one of the browser's entries, not a real one.
    const bool hasStarRow =
        browser.ListLetter == TListType::Category || browser.ListLetter == TListType::Policy;
    // The limit applies to real entries. With a limit of 250, a category browser that counts 251
    // rows has 250 real ones and is refused; at 250 rows it has 249 and may add one more.
    const int32_t real = browser.EntryCount - (hasStarRow ? 1 : 0);
    const bool boxes = browser.ListLetter == TListType::Box;
    if (real >= (boxes ? Settings.MaxBoxes : Settings.MaxListEntries)) {
      BeepForMessage();
      ShowMsgBox("Maximum limit has been reached. No more " + browser.PluralName + " can be added.",
                 boxes ? "Total boxes existing = " + std::to_string(browser.EntryCount) : "",
                 msgkind::Warning, msgbuttons::Ok);
      browser.ListGrid->SetFocus();
      return;
    }
    // Opened before the editor, so that the lines written while the window is up are there for
    // ApplyJournalAfterNew.
    TJournalScope journal;
    if (IsSimpleList(browser.ListLetter))
      RunSimpleListEditor(browser.ListLetter, TListEditorMode::Add, "", "");
    else
      RunListEditor(browser.ListLetter, TListEditorMode::Add, "", browser.PlaceNo);
    browser.ApplyJournalAfterNew(journal.Lines());
  }

  void Edit(TfrmListing& browser) override {
    if (!HasEditor(browser.ListLetter)) return Before->Edit(browser);
    if (browser.EntryCount <= 0) {
      ShowMsgBox("There are no " + browser.PluralName + " to edit.", "", msgkind::Warning,
                 msgbuttons::Ok);
      return;
    }
    // Taken before the editor runs: FollowShown compares it afterwards with the entry shown last.
    const std::string selected = browser.SelectedName();
    TJournalScope journal;
    std::string shown;
    bool reload = false;
    if (IsSimpleList(browser.ListLetter)) {
      shown = RunSimpleListEditor(browser.ListLetter, TListEditorMode::Edit, selected,
                                  SelectedDescription(browser));
    } else {
      // RunListEditor would not do here, because it destroys the editor and answers the name
      // alone, while EditorChangedFlag has to be read after the window closes. The tests above
      // leave just letters whose row has a maker.
      std::unique_ptr<TListEditor> editor = NewListEditor(browser.ListLetter);
      editor->EditorMode = TListEditorMode::Edit;
      editor->ListParent = browser.PlaceNo;
      editor->edtName->SetText(selected);
      editor->EditorChangedFlag = false;
      editor->ShowModal();
      shown = editor->ShownEntryName;
      reload = editor->EditorChangedFlag;
    }
    browser.ApplyJournalAfterEdit(journal.Lines());
    // When something was written, the journal pass has already dealt with the browser. With no
    // lines the user may still have moved to another entry, and the selection follows there.
    if (journal.Lines().empty()) FollowShown(browser, selected, shown);
    // What the browser shows besides the entry changed (a policy's expiry
    // moves items into or out of "*not covered").
    if (reload) {
      // Read again, not reused from `selected`, because the steps above may have moved the
      // selection. The reload rebuilds the grid, so the row is found again by name and not by
      // position.
      const std::string name = browser.SelectedName();
      browser.LoadGrid();
      browser.ApplyView();
      browser.FindRow(name);
    }
  }

  void View(TfrmListing& browser) override {
    if (!HasEditor(browser.ListLetter)) return Before->View(browser);
    const std::string selected = browser.SelectedName();
    // A leading '*' marks the browser's own row for items without an entry. No list entry stands
    // behind it that an editor could load.
    if (!selected.empty() && selected[0] == '*') {
      ShowMsgBox(browser.ListLetter == TListType::Policy
                     ? "\"Not Covered\" is not a viewable policy"
                     : "\"Unassigned\" is not a viewable category",
                 "", msgkind::Warning, msgbuttons::Ok);
      return;
    }
    if (browser.EntryCount <= 0) return;
    // Zones and conditions are viewed by their Edit.
    if (IsSimpleList(browser.ListLetter)) return Edit(browser);
    // No journal scope here, as the editor runs in mode View; the selection just follows the entry
    // shown last.
    FollowShown(
        browser, selected,
        RunListEditor(browser.ListLetter, TListEditorMode::View, selected, browser.PlaceNo));
  }

  // This object takes the place of the whole command port, so the commands it does not change must
  // be handed on one by one.
  void Delete(TfrmListing& b) override { Before->Delete(b); }
  void Items(TfrmListing& b) override { Before->Items(b); }
  void Box(TfrmListing& b) override { Before->Box(b); }
  void Rooms(TfrmListing& b) override { Before->Rooms(b); }
  void Print(TfrmListing& b) override { Before->Print(b); }
  void ChangeColor(TfrmListing& b) override { Before->ChangeColor(b); }
  void ChangePlace(TfrmListing& b) override { Before->ChangePlace(b); }

 private:
  // The browser selects the entry the editor showed last.
  static void FollowShown(TfrmListing& browser, const std::string& selected,
                          const std::string& shown) {
    // An empty name means that no entry was shown, and the selection stays. The names are compared
    // as index keys, the form in which LocateListEntry looks them up.
    if (shown.empty() || schema::KeyName(shown) == schema::KeyName(selected)) return;
    if (shown == "*unassigned" || shown == "*not covered") {
      // The star row is selected by position, as the last row: with 12 rows that is row 11.
      browser.SelectRow(static_cast<int32_t>(browser.Rows().size()) - 1);
      return;
    }
    browser.FindRow(shown);
  }
};

// The editors' Find: the list-entry search of the editor's letter (of its
// place, for rooms).
class TEditorFind : public TListFindPort {
 public:
  void Find(const TListFindRequest& request,
            const std::function<void(const std::string&)>& showFound) override {
    // Made without an owner and destroyed here when the search closes. The callback is set before
    // ShowModal because the search calls it while its window is open.
    std::unique_ptr<TfrmFindType> finder(ui::Create<TfrmFindType>(nullptr, request));
    finder->ShowFoundEntry = showFound;
    finder->ShowModal();
  }
};

// The item editor's look-ups of the letters that have an editor.
class TEditorLookups : public TListLookups {
 public:
  TListLookups* Before = nullptr;
  std::string Open(const TListLookupRequest& request) override {
    const TListTypeRow* row = ListTypeOf(request.Letter);
    // Having an editor is not enough: the row must also let look-ups open it. Past this test, an
    // Add request answers the last name added and a look-up answers the name last shown.
    if (!row || !row->EditorLooksUp) return Before->Open(request);
    if (request.Add) return AddListEntry(request.Letter, request.PlaceNo, request.Role);
    return RunListEditor(request.Letter, TListEditorMode::LookUp, request.Name, request.PlaceNo);
  }
};

}  // namespace

std::unique_ptr<TListEditor> NewListEditor(TListType letter) {
  const TListTypeRow* row = ListTypeOf(letter);
  return row && row->MakeEditor ? row->MakeEditor(letter) : nullptr;
}

std::string RunListEditor(TListType letter, TListEditorMode mode, const std::string& name,
                          int32_t parent) {
  std::unique_ptr<TListEditor> editor = NewListEditor(letter);
  if (!editor) return {};
  editor->EditorMode = mode;
  editor->ListParent = parent;
  editor->edtName->SetText(name);
  editor->ShowModal();
  return editor->ShownEntryName;
}

std::string AddListEntry(TListType letter, int32_t parent, const schema::FlagField* role,
                         zdb::TZDBTable* cursor) {
  std::unique_ptr<TListEditor> editor = NewListEditor(letter);
  if (!editor) return {};
  // Replaces the cursor the maker chose. It has to happen before ShowModal, since the editor puts
  // its display row on that cursor.
  if (cursor) editor->UseCursor(*cursor);
  editor->EditorMode = TListEditorMode::Add;
  editor->ListParent = parent;
  // PresetRoles runs parallel to EntityRoles(), and roles are matched by field name. Every box is
  // set, so the one for `role` is checked and the others are cleared. For an editor of another
  // type, or without a role, nothing is preset.
  if (auto* entity = dynamic_cast<TfrmEntity*>(editor.get()); entity && role)
    for (size_t i = 0; i < kEntityRoleCount; ++i)
      entity->PresetRoles[i] = EntityRoles()[i].Field.Name == role->Name;
  TJournalScope journal;
  editor->ShowModal();
  std::string added;
  // Later additions overwrite earlier ones: lines with the actions A, C, A give the name of the
  // second A. Without an A line the answer stays empty.
  for (const std::string& line : journal.Lines())
    if (const TJournalLine read = ReadJournalLine(line); read.Action == 'A') added = read.Name;
  return added;
}

void InstallListEditors() {
  // Static because the ports keep pointers to these objects after this function returns.
  static TEditorFind find;
  static TEditorCommands commands;
  static TEditorLookups lookups;
  InstallPort<TListFindPort>(&find);
  // Over the ones installed (the defaults when none is).
  if (&ListingCommands() != &commands) {
    // The order matters: after InstallPort, ListingCommands() would answer this very object, and
    // Before would forward to itself without end. The test above prevents the same loop when this
    // function is called again. The look-ups below follow the same rule, while Find forwards
    // nothing and needs no test.
    commands.Before = &ListingCommands();
    InstallPort<TListingCommands>(&commands);
  }
  if (&ListLookups() != &lookups) {
    lookups.Before = &ListLookups();
    InstallPort<TListLookups>(&lookups);
  }
}

}  // namespace app
