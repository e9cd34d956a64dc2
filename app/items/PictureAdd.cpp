/*
 * Lets the user pick a picture file, checks it, copies it into the picture folder if wanted and
 * has the Images rows written. RunPictureAdd creates the dialog, sets its mode and shows it; OK
 * then runs validation, copy, row update and the saving of the user's choice, in that order.
 * Validation leaves its result in PictureStoreMode and target_, which the later steps rely on.
 * Paths in the edits are code page 1252 and are converted to UTF-8 for file calls. Afterwards the
 * picture window is brought onto the picture that is now current.
 */
#include "app/items/PictureAdd.h"

#include <filesystem>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/PictureRows.h"
#include "app/items/PictureWindow.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

// The message comes first and the focus moves after it is closed. CanFocus is asked because the
// control may be unable to take the focus, as edtImage is while hidden.
void Refuse(TWinControl* focus, const AnsiString& line1, const AnsiString& line2 = "") {
  BeepForMessage();
  ShowMsgBox(line1, line2, msgkind::Warning, msgbuttons::Ok);
  if (focus && focus->CanFocus()) focus->SetFocus();
}

// The folder part of a path (with its final separator), and the rest.
AnsiString FolderPart(const AnsiString& path) {
  // Only '/' separates here: "/pics/a.jpg" gives "/pics/", and a bare "a.jpg" gives an empty
  // folder.
  const size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}
AnsiString NamePart(const AnsiString& path) {
  const size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}
AnsiString ExtensionPart(const AnsiString& path) {
  // The dot is sought in the name alone, so a dot in a folder does not count: "/a.b/c" has no
  // extension, while "x.old.jpg" gives ".jpg".
  const AnsiString name = NamePart(path);
  const size_t dot = name.find_last_of('.');
  return dot == AnsiString::npos ? AnsiString() : name.substr(dot);
}

// The picture folder as the user's texts spell paths (code page 1252).
AnsiString PictureFolderText() {
  return rtl::Utf8ToCp1252(StartUp.PictureFolder);
}

}  // namespace

bool IsPictureExtension(const std::string& ext) {
  // The dot is part of the comparison, so "JPG" without it fails, as do an empty extension and
  // ".jpeg".
  const std::string upper = rtl::AnsiUpperCase(ext);
  return upper == ".BMP" || upper == ".EMF" || upper == ".ICO" || upper == ".JPG" ||
         upper == ".WMF";
}

TfrmImageAdd::TfrmImageAdd(TComponent* owner, TfrmImage* window) : TForm(owner), window_(window) {
  SetCaption("Add Image");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(470);
  SetClientHeight(250);
  lblFile = parts::Label(this, this, "&File:", 12, 16);
  edtFile = parts::Put<TEdit>(this, this, 48, 12, 410, 23);
  edtFile->SetMaxLength(256);
  lblFile->SetFocusControl(edtFile);
  bbtnBrowse = parts::Put<TButton>(this, this, 48, 42, 90, 25);
  bbtnBrowse->SetCaption("&Browse");
  cmdImageFolder = parts::Put<TButton>(this, this, 148, 42, 110, 25);
  cmdImageFolder->SetCaption("I&mage Folder");
  gbxLocation = parts::Put<TGroupBox>(this, this, 12, 76, 446, 66);
  gbxLocation->SetCaption(" Location ");
  rbtnImageLoc = parts::Put<TRadioButton>(this, gbxLocation, 12, 20, 420, 17);
  rbtnImageLoc->SetCaption(" &Load image from location specified");
  rbtnImageLoc->SetChecked(true);
  rbtnImageFolder = parts::Put<TRadioButton>(this, gbxLocation, 12, 40, 420, 17);
  rbtnImageFolder->SetCaption(" Lo&ad image from Tallyo image folder");
  lblName = parts::Label(this, this, "New Image &Name", 12, 156);
  edtImage = parts::Put<TEdit>(this, this, 120, 152, 338, 23);
  edtImage->SetMaxLength(256);
  lblName->SetFocusControl(edtImage);
  lblNote = parts::Label(this, this,
                         "The Image File Name  is ignored if you have selected an image in the "
                         "image folder.",
                         12, 180);
  lblNote->SetShowAccelChar(false);
  rbtnBefore = parts::Put<TRadioButton>(this, this, 12, 214, 80, 17);
  rbtnBefore->SetCaption("Bef&ore");
  rbtnAfter = parts::Put<TRadioButton>(this, this, 92, 214, 80, 17);
  rbtnAfter->SetCaption("Aft&er");
  rbtnAfter->SetChecked(true);
  bbtnOkay = parts::Button(this, this, bkOK, "O&K", 200, 210);
  // Keeps the button from closing the dialog by itself; OkClick sets the modal result once the
  // file has passed its checks, so a refused file leaves the dialog open.
  bbtnOkay->SetModalResult(mrNone);
  bbtnOkay->SetDefault(true);
  bbtnCancel = parts::Button(this, this, bkCancel, "&Cancel", 290, 210);
  bbtnHelp = parts::Button(this, this, bkHelp, "&Help", 380, 210);
  bbtnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  bbtnBrowse->OnClick = [this](TObject*) { Browse(false); };
  cmdImageFolder->OnClick = [this](TObject*) { Browse(true); };
  rbtnImageLoc->OnClick = [this](TObject*) { ShowNameControls(); };
  rbtnImageFolder->OnClick = [this](TObject*) { ShowNameControls(); };
  bbtnOkay->OnClick = [this](TObject*) { OkClick(); };
  // Mode-dependent set-up waits for the show event because ImageMode is assigned after
  // construction.
  OnShow = [this](TObject*) { FormShow(); };
}

// A new name matters only for a file that is to go into the picture folder, so the name controls
// follow that radio button.
void TfrmImageAdd::ShowNameControls() {
  const bool on = rbtnImageFolder->Checked();
  for (TControl* c : std::initializer_list<TControl*>{lblName, edtImage, lblNote})
    c->SetVisible(on);
}

void TfrmImageAdd::FormShow() {
  // Also puts System on the bookset's row, from which the last folder and the option flags are
  // read below.
  if (!FindBooksetRecord(CurrentBookset, "")) {
    BeepForMessage();
    ShowAbortBox("0181", "BOOKSET RECORD NOT FOUND!", "");
  }
  zdb::TZDBTable& system = *DataMod->System;
  lastFolder_ = rowfields::Text(system, schema::system::LastPictureFolder);
  const std::string beeps = rowfields::Text(system, schema::system::BeepOptions);
  // The fifth flag remembers the location choice; a text shorter than five characters counts as
  // 'F'.
  choice_ = beeps.size() >= 5 && beeps[4] == 'T' ? 'T' : 'F';
  rbtnImageFolder->SetChecked(choice_ == 'T');
  rbtnImageLoc->SetChecked(choice_ != 'T');
  if (ImageMode == 'A') {
    SetCaption("Add Image");
    rbtnBefore->SetVisible(true);
    rbtnAfter->SetVisible(true);
  } else if (ImageMode == 'C') {
    SetCaption("Change Image");
    // When changing a picture, its own row overrides the remembered choice. Images must therefore
    // stand on the picture's row when the dialog is shown.
    const bool inFolder = rowfields::Flag(*DataMod->Images, schema::images::InPictureFolder);
    rbtnImageFolder->SetChecked(inFolder);
    rbtnImageLoc->SetChecked(!inFolder);
    rbtnBefore->SetVisible(false);
    rbtnAfter->SetVisible(false);
  } else {
    ShowMessage("ImageMode invalid");
  }
  ShowNameControls();
  SetActiveControl(edtFile);
}

void TfrmImageAdd::Browse(bool pictureFolder) {
  TOpenDialog dialog(this);
  dialog.Filter =
      "Jpeg (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|Enhanced (*.emf)|*.emf|Metafile (*.wmf)|*.wmf|All "
      "files (*.*)|*.*";
  dialog.HelpContext = 424;
  dialog.Options = {ofHideReadOnly, ofFileMustExist, ofNoChangeDir};
  if (pictureFolder)
    dialog.InitialDir = PictureFolderText();
  else if (!lastFolder_.empty() && os::FileExists(rtl::Cp1252ToUtf8(lastFolder_)))
    dialog.InitialDir = lastFolder_;
  if (dialog.Execute()) edtFile->SetText(dialog.FileName);
  // Runs after a cancelled dialog too: whatever the edit holds is trimmed, and the new name is
  // proposed again from it.
  edtFile->SetText(std::string(TrimSpaces(edtFile->Text())));
  if (!edtFile->Text().empty()) {
    edtImage->SetText(NamePart(edtFile->Text()));
    bbtnOkay->SetFocus();
  } else {
    edtImage->SetText("");
    edtFile->SetFocus();
  }
}

bool TfrmImageAdd::ValidatePictureFile() {
  // Reset on each attempt, since OK can be pressed again after a refusal and an earlier mode or
  // target must not linger.
  PictureStoreMode = 0;
  target_.clear();
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  if (images.RecordCount() >= Settings.MaxImages) {
    Refuse(bbtnCancel,
           "Image maximum of " + std::to_string(Settings.MaxImages) + " has been reached.",
           "No more images can be added for this bookset.");
    return false;
  }
  const AnsiString file = edtFile->Text();
  if (file.empty()) {
    Refuse(edtFile, "Image file was not specified.", "Please specify file path & name for image.");
    return false;
  }
  if (!os::FileExists(rtl::Cp1252ToUtf8(file))) {
    Refuse(edtFile, "IMAGE FILE DOES NOT EXIST.");
    return false;
  }
  // Upper-cased once, for the format checks here and for the comparison with the new name's
  // extension further down.
  const AnsiString ext = rtl::AnsiUpperCase(ExtensionPart(file));
  if (ext == ".GIF") {
    Refuse(edtFile, "GIF files are not supported at this time.");
    return false;
  }
  if (ext == ".PNL") {
    Refuse(edtFile, "PNL files are not supported at this time.");
    return false;
  }
  if (!IsPictureExtension(ext)) {
    Refuse(edtFile, "The file extension is invalid.",
           "Formats supported = .bmp, .emf, .ico, .jpg, .wmf");
    return false;
  }
  // FolderPart keeps its final '/', so the two match only if PictureFolder ends in one as well.
  // Case is ignored, and a file in a subfolder of the picture folder does not count as inside.
  const bool inFolder =
      rtl::AnsiUpperCase(FolderPart(file)) == rtl::AnsiUpperCase(PictureFolderText());
  // Loading from the given location needs no copy: mode 3 if the file happens to lie in the
  // picture folder, otherwise mode 0.
  if (!rbtnImageFolder->Checked()) {
    if (inFolder) PictureStoreMode = 3;
    return true;
  }
  // The file is already where it should go, so the new name is not looked at and target_ stays
  // empty.
  if (inFolder) {
    PictureStoreMode = 2;
    return true;
  }
  PictureStoreMode = 1;
  const AnsiString name(TrimSpaces(edtImage->Text()));
  if (!name.empty()) {
    // The name is appended to the picture folder, so a separator or a dot name would lead
    // somewhere else.
    if (name.find('/') != AnsiString::npos || name.find('\\') != AnsiString::npos || name == "." ||
        name == "..") {
      Refuse(edtImage, "The new image name must be a file name without a folder.");
      return false;
    }
    // The copy does not convert the picture, so "b.bmp" is refused as the new name for "a.jpg";
    // "b.JPG" passes.
    if (rtl::AnsiUpperCase(ExtensionPart(name)) != ext) {
      Refuse(edtImage, "File extension of NEW FILE NAME is incorrect.",
             "Must be the same as specified in the FILE entry.");
      return false;
    }
  }
  // PictureFolder is already UTF-8, so only the name is converted. An empty new name keeps the
  // file's own.
  target_ = StartUp.PictureFolder + rtl::Cp1252ToUtf8(name.empty() ? NamePart(file) : name);
  if (os::FileExists(target_)) {
    Refuse(bbtnCancel, "The image name already exists in the image folder.");
    return false;
  }
  return true;
}

// Relies on a successful ValidatePictureFile for the mode and target_. The full path as typed goes
// to fileName in every mode; folderName is the bare name, replaced by the new name only when a
// copy was made under it.
bool TfrmImageAdd::StorePictureFile(std::string& fileName, bool& inFolder,
                                    std::string& folderName) {
  const AnsiString file = edtFile->Text();
  fileName = file;
  folderName = NamePart(file);
  if (PictureStoreMode == 1) {
    // An error here is passed over because the copy that follows fails and reports it.
    std::error_code ignored;
    std::filesystem::create_directories(StartUp.PictureFolder, ignored);
    if (!os::CopyFileAsNew(rtl::Cp1252ToUtf8(file), target_)) {
      ShowMsgBox("Copy of image to the image folder has FAILED.", "", msgkind::Warning,
                 msgbuttons::Ok);
      return false;
    }
    const AnsiString name(TrimSpaces(edtImage->Text()));
    if (!name.empty()) folderName = name;
  }
  inFolder = PictureStoreMode != 0;
  return true;
}

void TfrmImageAdd::RememberPictureChoice() {
  const AnsiString file = edtFile->Text();
  AnsiString folder = FolderPart(file);
  // The final separator is removed from both folders so that they compare with lastFolder_, which
  // is stored without one: "/pics/a.jpg" gives "/pics".
  if (!folder.empty()) folder.pop_back();
  AnsiString pictures = PictureFolderText();
  if (!pictures.empty() && pictures.back() == '/') pictures.pop_back();
  const bool folderChanged = !file.empty() && folder != lastFolder_ && folder != pictures;
  const bool folderChoice = rbtnImageFolder->Checked();
  // Nothing is written unless the folder is new or the choice differs from the stored flag. With
  // choice_ 'F' and the folder button checked, for example, the row is updated to 'T'.
  if (!folderChanged && !(!folderChoice && choice_ == 'T') && !(folderChoice && choice_ == 'F'))
    return;
  const char store = folderChoice ? 'T' : 'F';
  if (!FindBooksetRecord(CurrentBookset, "")) ShowAbortBox("0182", "BOOKSET RECORD NOT FOUND!", "");
  zdb::TZDBTable& system = *DataMod->System;
  PostRowEdit(system, [&] {
    // Position 5 counts from one and is the beeps[4] that FormShow reads.
    std::string beeps = WithOptionFlags(rowfields::Text(system, schema::system::BeepOptions), 24,
                                        {{5, store == 'T'}});
    rowfields::SetText(system, schema::system::BeepOptions, beeps);
    if (folderChanged) rowfields::SetText(system, schema::system::LastPictureFolder, folder);
  });
  choice_ = store;
  lastFolder_ = folderChanged ? folder : lastFolder_;
}

// The file is copied before the rows are written, so that a row is not written for a copy that
// failed. A failed check or copy returns with the dialog still open.
void TfrmImageAdd::OkClick() {
  edtFile->SetText(std::string(TrimSpaces(edtFile->Text())));
  if (!ValidatePictureFile()) return;
  TPictureFile stored;
  if (!StorePictureFile(stored.FileName, stored.InPictureFolder, stored.FolderFileName)) return;
  bool done;
  if (ImageMode == 'A')
    done = AddPictureRows(window_->Place, window_->Subject, rbtnBefore->Checked(), stored);
  else
    done = ReplacePictureFile(window_->Place, window_->Subject, stored);
  // Only a copy made by this dialog is taken back when the rows could not be written; in the other
  // modes the file is the user's own.
  if (!done && PictureStoreMode == 1) os::DeleteFile(target_);
  if (done) RememberPictureChoice();
  SetModalResult(done ? mrOk : mrCancel);
}

void RunPictureAdd(TfrmImage& window, char mode) {
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  if (mode == 'A' && images.RecordCount() >= Settings.MaxImages) {
    BeepForMessage();
    ShowMsgBox("Image maximum has been reached. No more images can be added.",
               "Total images existing = " + std::to_string(images.RecordCount()), msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  // Kept for comparison, since the dialog hands window.Place to the row functions.
  const TPicturePlace before = window.Place;
  {
    std::unique_ptr<TfrmImageAdd> dialog(Create<TfrmImageAdd>(&window, &window));
    dialog->ImageMode = mode;
    dialog->SetHelpContext(mode == 'A' ? 421 : 422);
    if (mode == 'C') {
      dialog->edtFile->SetText(rowfields::Text(images, schema::images::FileName));
      dialog->edtImage->SetText(rowfields::Text(images, schema::images::FolderFileName));
    }
    dialog->ShowModal();
  }
  // A negative Current means there is no picture to show.
  if (window.Place.Current < 0) return;
  // A change refreshes the window even after a cancel. An addition does so only if Current or Next
  // moved, or if there was no picture before.
  if (mode == 'C' || window.Place.Current != before.Current || window.Place.Next != before.Next ||
      before.Current < 0) {
    const TPicturePlace place = window.Place;
    if (LocatePicture(window.Subject, place.Current)) {
      window.ShowPicture(PictureFileOfRow());
      window.Place.First = 0;
      window.Place.Last = place.Last;
      window.SaveLastShownPicture();
    }
  }
}

}  // namespace app
