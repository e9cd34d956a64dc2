/*
 * Saves which child windows are open as fixed-size records in a file, and opens them again from
 * it. On saving, a child's caption decides its entry: its position may go to the settings or the
 * System row, its key into a record, and then it is closed. On restoring, the records of the
 * current bookset are taken in file order, and each key leads to the command that opens its
 * window. kGeometryKinds joins the two directions: saving looks up captions in it, restoring looks
 * up keys.
 */
#include "app/main/WindowState.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WriteFailure.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

// `key` is the text stored in a record, `kind` the letter that picks the System fields, and
// `listLetter` the list type of a browser, or a blank for windows opened by other commands. Keys
// live on in saved files: once one is renamed here, RestoreActiveForms no longer knows the old
// text and falls through to treating it as a book name. The fields stand as height, left, top,
// width, and SaveWindowGeometry fills them by index.
struct TGeometryKind {
  std::string_view caption;  // the whole caption, or its first characters
  size_t compared;           // 0: the whole caption
  const char* key;
  char kind;
  char listLetter;
  std::array<schema::IntField, 4> fields;
};

// In the order the captions are tested.
constexpr TGeometryKind kGeometryKinds[] = {
    {"Item Books",
     14,
     "BOOKLIST",
     'B',
     ' ',
     {schema::system::BookListHeight, schema::system::BookListLeft, schema::system::BookListTop,
      schema::system::BookListWidth}},
    {"ALL ITEMS",
     0,
     "ITEMSALL",
     'A',
     ' ',
     {schema::system::AllItemsListHeight, schema::system::AllItemsListLeft,
      schema::system::AllItemsListTop, schema::system::AllItemsListWidth}},
    {"Categories",
     0,
     "CategoryList",
     'C',
     'C',
     {schema::system::CategoryListHeight, schema::system::CategoryListLeft,
      schema::system::CategoryListTop, schema::system::CategoryListWidth}},
    {"Claims",
     0,
     "ClaimList",
     'L',
     'L',
     {schema::system::ClaimListHeight, schema::system::ClaimListLeft, schema::system::ClaimListTop,
      schema::system::ClaimListWidth}},
    {"Insurance",
     0,
     "PolicyList",
     'I',
     'I',
     {schema::system::PolicyListHeight, schema::system::PolicyListLeft,
      schema::system::PolicyListTop, schema::system::PolicyListWidth}},
    {"Places",
     0,
     "PlaceList",
     'P',
     'P',
     {schema::system::PlaceListHeight, schema::system::PlaceListLeft, schema::system::PlaceListTop,
      schema::system::PlaceListWidth}},
    {"Rooms in",
     8,
     "RoomList",
     'R',
     'R',
     {schema::system::RoomListHeight, schema::system::RoomListLeft, schema::system::RoomListTop,
      schema::system::RoomListWidth}},
    {"Pictures",
     8,
     "Pictures",
     'M',
     ' ',
     {schema::system::PictureWindowHeight, schema::system::PictureWindowLeft,
      schema::system::PictureWindowTop, schema::system::PictureWindowWidth}},
    {"Zones",
     0,
     "ZoneList",
     'Z',
     'Z',
     {schema::system::ZoneListHeight, schema::system::ZoneListLeft, schema::system::ZoneListTop,
      schema::system::ZoneListWidth}},
    {"Boxes",
     0,
     "BoxList",
     'X',
     'X',
     {schema::system::BoxListHeight, schema::system::BoxListLeft, schema::system::BoxListTop,
      schema::system::BoxListWidth}},
    {"Warranties",
     0,
     "WarrantyList",
     'W',
     'W',
     {schema::system::WarrantyListHeight, schema::system::WarrantyListLeft,
      schema::system::WarrantyListTop, schema::system::WarrantyListWidth}},
    {"Conditions",
     0,
     "Condition",
     'O',
     'O',
     {schema::system::ConditionListHeight, schema::system::ConditionListLeft,
      schema::system::ConditionListTop, schema::system::ConditionListWidth}},
    {"Entities",
     0,
     "EntityList",
     'E',
     'E',
     {schema::system::EntityListHeight, schema::system::EntityListLeft,
      schema::system::EntityListTop, schema::system::EntityListWidth}},
};

// The list type whose browser a window key reopens; 0 for none.
char ListKeyLetter(std::string_view key) {
  // BOOKLIST, ITEMSALL and Pictures carry a blank and so answer 0 here; RestoreActiveForms tests
  // for them first.
  for (const TGeometryKind& g : kGeometryKinds)
    if (g.listLetter != ' ' && key == g.key) return g.listLetter;
  return 0;
}

}  // namespace

TWindowStateEntry WindowStateEntryOf(std::string_view caption) {
  using Kind = TWindowStateEntry::Kind;
  std::string head4 = TrimmedHead(caption, 4);
  if (head4 == "New" || head4 == "Edit" || head4 == "View") return {Kind::ItemEditor, {}, ' ', ' '};
  for (const TGeometryKind& g : kGeometryKinds) {
    bool match = g.compared ? TrimmedHead(caption, g.compared) == g.caption : caption == g.caption;
    if (match) return {Kind::Geometry, g.key, g.kind, g.listLetter};
  }
  // The heading has 13 characters and a blank follows, so the name starts at 14: "Items In Box:
  // Attic" gives "Attic". The min keeps substr from throwing on a caption that ends at the colon.
  if (TrimmedHead(caption, 13) == "Items In Box:")
    return {Kind::Box, std::string(caption.substr(std::min<size_t>(14, caption.size()))), ' ', ' '};
  if (caption.substr(0, 10) == "Item List:")
    return {Kind::Book, std::string(caption.substr(std::min<size_t>(11, caption.size()))), ' ',
            ' '};
  return {};
}

const std::array<schema::IntField, 4>* GeometryFields(char kind) {
  for (const TGeometryKind& g : kGeometryKinds)
    if (g.kind == kind) return &g.fields;
  return nullptr;
}

// The first 12 characters are for the bookset's name in capitals, and the key follows.
// RestoreActiveForms cuts the record at the same place, so both have to change together.
std::string WindowStateRecord(std::string_view booksetName, std::string_view key) {
  return FixedWidth(PadRight(rtl::AnsiUpperCase(booksetName), 12) + std::string(key),
                    kWindowRecordSize);
}

std::vector<std::string> WindowStateRecords(std::string_view bytes) {
  std::vector<std::string> records;
  if (bytes.size() <= 11) return records;
  // Takes whole records only: a shorter rest at the end of the file is dropped.
  for (size_t at = 0; at + kWindowRecordSize <= bytes.size(); at += kWindowRecordSize)
    records.emplace_back(bytes.substr(at, kWindowRecordSize));
  return records;
}

// ---- Writing and reading the file.

namespace {

namespace fs = std::filesystem;

std::string StateFile(const char* name) {
  return StartUp.DataFolder + "/" + name;
}

void BeepWhenAsked() {
  BeepForMessage();
}

// The second line of a failure's message: why, and that the list of open
// windows is all it cost (the database is written apart from it).
std::string WhyAndWhatWasLost(int error) {
  return WriteFailure(error, StartUp.DataFolder) + " Only the list of open windows was not saved.";
}

// The file's records written to the new file and renamed over the old
// one; each failure told as the message of its step, with its cause. A
// record that cannot be written is lost alone; when none could be, the old
// file stays.
void WriteStateFile(const std::string& name, const std::vector<std::string>& records) {
  // Written under another name in the same folder, so the list in use stays whole until the
  // rename.
  const std::string fresh = StateFile(kWindowStateNew);
  os::TFile file;
  if (!file.Open(fresh, os::TFileAccess::Write, os::TFileShare::None,
                 os::TFileDisposition::CreateAlways)) {
    BeepWhenAsked();
    ShowMsgBox("Error on creating " + rtl::Utf8ToCp1252(name) + "[177]",
               WhyAndWhatWasLost(file.LastError()), msgkind::Warning, msgbuttons::Ok);
    return;
  }
  int64_t end = 0;
  int writeError = 0;
  int lost = 0, kept = 0;
  // An empty list goes through as well and leaves an empty file, so that a restore does not reopen
  // windows from an older list.
  for (const std::string& record : records) {
    if (record.empty()) continue;
    std::string bytes = record.substr(0, kWindowRecordSize);
    int32_t done = 0;
    // `end` moves only after a success, so it marks both where the next record goes and where a
    // failed one is cut off.
    if (file.WriteAt(bytes.data(), static_cast<int32_t>(bytes.size()), end, done)) {
      end += done;
      ++kept;
      continue;
    }
    // A part of the record may have reached the file: cut it off, so that
    // the records after it keep their places.
    writeError = file.LastError();
    file.SetSize(end);
    ++lost;
  }
  if (lost > 0) {
    // Told once, however many records a full disk refused.
    BeepWhenAsked();
    ShowMessage("error on writing to wsxqctrl.dfx\n\n" + WhyAndWhatWasLost(writeError));
    if (kept == 0) {
      file.Close();
      os::DeleteFile(fresh);
      return;
    }
  }
  // The order matters: the contents are flushed and the file closed before the rename gives it the
  // real name, and the folder is synced last so that the rename itself lasts. A failed step keeps
  // the later ones from counting, and the first error is the one told.
  int error = 0;
  bool stored = file.Flush();
  if (!stored) error = file.LastError();
  if (!file.Close() && stored) {
    error = file.LastError();
    stored = false;
  }
  if (stored && std::rename(fresh.c_str(), name.c_str()) != 0) {
    error = errno;
    stored = false;
  }
  if (stored) stored = os::SyncFolder(StartUp.DataFolder, &error);
  if (!stored) {
    os::DeleteFile(fresh);
    BeepWhenAsked();
    ShowMsgBox("Stream error on creating " + rtl::Utf8ToCp1252(name) + "[178]",
               WhyAndWhatWasLost(error), msgkind::Warning, msgbuttons::Ok);
  }
}

}  // namespace

void SaveWindowGeometry(int32_t height, int32_t left, int32_t top, char kind, int32_t width) {
  WriteSystemRow(CurrentBookset, "0210", [&](zdb::TZDBTable& system) {
    if (const auto* fields = GeometryFields(kind)) {
      const int32_t values[4] = {height, left, top, width};
      for (size_t i = 0; i < 4; ++i) rowfields::SetInt(system, (*fields)[i], values[i]);
    }
  });
}

// Copies the old list aside before any window is closed. When the file is missing or the copy
// fails it returns early, with the windows still open. Only after that does BuildActiveFormsList
// close the children, and their records replace the file.
void TMainForm::SaveActiveForms() {
  const std::string name = StateFile(kWindowStateFile);
  zdb::TZDBOnExit back([] { BackToStartFolder(); });
  if (!os::FileExists(name)) {
    ShowMsgBox("Could not find Active Forms File", kWindowStateFile, msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  int error = 0;
  if (!os::CopyFileOver(name, StateFile(kWindowStateCopy), &error)) {
    ShowMsgBox("ERROR: Copy of Active Forms file FAILED [101]", WhyAndWhatWasLost(error),
               msgkind::Warning, msgbuttons::Ok);
    return;
  }
  std::vector<std::string> records = BuildActiveFormsList();
  WriteStateFile(name, records);
}

// Makes the records and closes the children in one pass, from the bottom of the stack to the top,
// so that reopening in file order brings up the top window last.
std::vector<std::string> TMainForm::BuildActiveFormsList() {
  using Kind = TWindowStateEntry::Kind;
  const std::string booksetKey = Settings.CurrentBooksetName;
  std::vector<std::string> records;
  std::vector<std::pair<TForm*, std::weak_ptr<void>>> bottomToTop;
  // The children are gathered before the first one closes, since closing can change the frame's
  // list and shift its indexes. The weak pointers tell whether a child was freed in the meantime.
  for (int i = MDIChildCount() - 1; i >= 0; --i)
    bottomToTop.emplace_back(MDIChildren(i), MDIChildren(i)->Alive());
  for (auto& [child, alive] : bottomToTop) {
    if (alive.expired() || child->Released()) continue;
    TWindowStateEntry entry = WindowStateEntryOf(child->Caption());
    std::string record;
    switch (entry.kind) {
      case Kind::None:
        continue;  // stays open, and gets no record
      case Kind::ItemEditor:
        // An editor leaves its position in the settings but no record, so a restore does not
        // reopen it.
        Settings.ItemEditorLeft = child->Left();
        Settings.ItemEditorTop = child->Top();
        break;
      case Kind::Geometry:
        record = WindowStateRecord(booksetKey, entry.key);
        SaveWindowGeometry(child->Height(), child->Left(), child->Top(), entry.geometryKind,
                           child->Width());
        OpenWindows.ListWindowOpen.Set(static_cast<TListType>(entry.listLetter), false);
        break;
      case Kind::Box:
        // A box is stored by its number, as in BOX12, and its name is looked up again on
        // restoring.
        record = WindowStateRecord(
            booksetKey, "BOX" + std::to_string(ListEntryNumber(TListType::Box, entry.key)));
        break;
      case Kind::Book:
        record = WindowStateRecord(booksetKey, entry.key);
        break;
    }
    // Comes after everything has been read from the child, as closing may free it.
    child->Close();
    if (!record.empty()) records.push_back(std::move(record));
  }
  return records;
}

// Opens the windows listed for the current bookset. A missing file brings up the book list when
// the frame has no child; a file that cannot be read is reported and opens nothing.
void TMainForm::RestoreActiveForms() {
  const std::string name = StateFile(kWindowStateFile);
  zdb::TZDBOnExit back([] { BackToStartFolder(); });
  if (!os::FileExists(name)) {
    if (MDIChildCount() == 0) Open1Click();
    return;
  }
  std::string bytes;
  {
    os::TFile file;
    if (!file.Open(name, os::TFileAccess::Read, os::TFileShare::Read,
                   os::TFileDisposition::OpenExisting)) {
      BeepWhenAsked();
      ShowMessage("Error on opening wsxqctrl.dfx");
      return;
    }
    int64_t size = 0;
    int32_t done = 0;
    // More than 1048576 bytes are refused before the buffer is sized, which also keeps the casts
    // to int32_t below in range.
    if (!file.GetSize(size) || size > (1 << 20)) {
      BeepWhenAsked();
      ShowMessage("Stream error on opening wsxqctrl.dfx");
      return;
    }
    bytes.resize(static_cast<size_t>(size));
    if (!file.ReadAt(bytes.data(), static_cast<int32_t>(size), 0, done) || done != size) {
      BeepWhenAsked();
      ShowMessage("Read error on reading wsxqctrl.dfx");
      return;
    }
  }
  const std::string bookset = rtl::AnsiUpperCase(Settings.CurrentBooksetName);
  for (const std::string& record : WindowStateRecords(bytes)) {
    // Records of another bookset are passed over. Both names are compared in capitals, and the
    // record's padding is trimmed first.
    if (rtl::AnsiUpperCase(TrimSpaces(std::string_view(record).substr(0, 12))) != bookset) continue;
    const std::string key(TrimSpaces(std::string_view(record).substr(12)));
    if (key == "BOOKLIST") {
      Open1Click();
    } else if (key == "ITEMSALL") {
      ItemsAllClick();
    } else if (key.compare(0, 3, "BOX") == 0) {
      // The prefix test minds case, so the key BoxList does not come here. BOX12 gives the number
      // 12, while BOX alone or BOX1a fails the check below and is skipped.
      const std::string digits(TrimSpaces(std::string_view(key).substr(3)));
      int32_t number = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // A box that is gone, or a record that names none, reopens nothing.
      if (ec != std::errc() || end != digits.data() + digits.size()) continue;
      // The name and the view are handed over before the list window is made. The view is set
      // after the check, so a skipped record leaves it as it was.
      ItemListHandOver.RequestedBoxName = ListEntryName(TListType::Box, number);
      if (ItemListHandOver.RequestedBoxName.empty()) continue;
      ItemListHandOver.ActiveItemListView = TItemListView::BoxInAllBooks;
      if (TForm* list = ListWindowMakers().NewItemList(this)) {
        if (!list->Released()) list->Show();
        ItemListHandOver.ItemListRefresh = true;
        ShowBoxItems();
      }
    } else if (key == "Pictures") {
      RestorePictureWindow();
    } else if (char letter = ListKeyLetter(key)) {
      if (static_cast<TListType>(letter) == TListType::Room)
        Room1Click();
      else
        OpenListBrowser(static_cast<TListType>(letter));
    } else {
      // A key that matches nothing above is taken as the name of a book, whose items are shown.
      ItemListHandOver.SelectedBookName = key;
      ItemListHandOver.ItemListRefresh = true;
      ShowItems();
    }
  }
  // A window placed on a larger frame the last time comes back inside this
  // one.
  for (int i = 0; i < MDIChildCount(); ++i) PlaceInFrame(MDIChildren(i), -1, -1, -1, -1);
  // When no record opened a window, the book list comes up, so the frame is not left empty by
  // intent.
  if (MDIChildCount() == 0) Open1Click();
}

// Reopens the picture window on the subject stored in the bookset's row; a missing row or a
// subject number of -1 opens none. The subject is filled in completely before ShowImageWindow is
// called.
void TMainForm::RestorePictureWindow() {
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  zdb::TZDBTable& system = *DataMod->System;
  const int32_t entry = rowfields::Field(system, schema::system::PictureSubjectNumber)->AsInteger();
  if (entry == -1) return;
  const std::string kind = rowfields::Field(system, schema::system::PictureSubjectKind)->AsString();
  PictureWindow.ImageSubject.Scope = 0;
  // An empty field has no first character to take, so a blank stands for it.
  PictureWindow.ImageSubject.Kind = kind.empty() ? ' ' : kind[0];
  PictureWindow.ImageSubject.SubKey =
      rowfields::Field(system, schema::system::PictureSubjectParent)->AsInteger();
  PictureWindow.ImageSubject.Entry = entry;
  PictureWindow.ImageSubject.Name =
      rowfields::Field(system, schema::system::PictureSubjectItem)->AsString();
  ShowImageWindow();
}

// Answers null when the splash is not active. Otherwise the caller owns the window, which goes
// away with the pointer.
std::unique_ptr<TIntroBox> ShowReloadSplash(const std::string& version) {
  if (!DataMod->SplashActive) return nullptr;
  std::unique_ptr<TIntroBox> splash(Create<TIntroBox>(nullptr));
  splash->lblVersion->SetCaption(version);
  splash->lblPgmLoad->SetCaption("program reloading - please wait...");
  splash->lblPgmLoad->SetLeft(102);
  splash->lblPgmLoad->Show();
  splash->Show();
  // Paints at once, as the restoring that follows keeps the thread busy.
  splash->Update();
  return splash;
}

void TMainForm::ReloadWindows() {
  std::unique_ptr<TIntroBox> splash = ShowReloadSplash(ProgramVersionText);
  OpenWindows.WindowsReloading = true;
  OpenWindows.RestoringWindows = true;
  // Made after the splash, so it runs first on the way out: both flags are cleared before the
  // splash is freed, also when restoring throws.
  zdb::TZDBOnExit done([] {
    OpenWindows.RestoringWindows = false;
    OpenWindows.WindowsReloading = false;
  });
  RestoreActiveForms();
}

}  // namespace app
