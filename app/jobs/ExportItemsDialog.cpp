/*
 * Builds the modal export dialog and turns its fields into one TItemExportRequest. The constructor
 * lays out the controls and fills the book list, and the handlers change the ticks and the file
 * name. ExportClick reads everything back, checks it in order, and hands the request to
 * ExportItems on the same thread. Each check that fails returns early with the dialog still open,
 * so the user can correct the field and try again. The dialog closes with mrOk only after a
 * successful export.
 */
#include "app/jobs/ExportItemsDialog.h"

#include <filesystem>
#include <memory>

#include "app/datamodel/Messages.h"
#include "app/datamodel/forms/FormParts.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Dialogs.h"

namespace app {

using namespace ui;

void ShowExportItems(TComponent* owner) {
  // The unique_ptr destroys the form when ShowModal has returned, so no selection carries over to
  // the next call.
  std::unique_ptr<TfrmExportItems> form(new TfrmExportItems(owner));
  form->ShowModal();
}

TfrmExportItems::TfrmExportItems(TComponent* owner) : TForm(owner) {
  SetCaption("Export Items");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(kExportItemsHelp);
  // Lets the form see F5 and F6 before the focused control does.
  SetKeyPreview(true);
  SetClientWidth(420);
  SetClientHeight(306);

  lblBook = parts::Label(this, this, "&Book", 12, 16);
  cbxBook = parts::Put<TComboBox>(this, this, 72, 12, 336, 21);
  cbxBook->SetStyle(csDropDownList);
  lblBook->SetFocusControl(cbxBook);
  cbxBook->Items()->Add("All Books");
  // books_ keeps the order of the list, shifted by one because "All Books" takes row 0;
  // ExportClick relies on this, so the list must stay unsorted.
  books_ = ExportBooks();
  for (const TExportBook& b : books_) cbxBook->Items()->Add(b.Name);
  cbxBook->SetItemIndex(0);

  gbxStatus = parts::Put<TGroupBox>(this, this, 12, 44, 396, 128);
  gbxStatus->SetCaption(" Status Selection ");
  const auto& statuses = ExportStatuses();
  for (int i = 0; i < kExportStatusCount; ++i) {
    // Four boxes to a row: for i = 5 the column is 1 and the row is 1, giving left 108 and top 44.
    TCheckBox* box =
        parts::Put<TCheckBox>(this, gbxStatus, 14 + (i % 4) * 94, 22 + (i / 4) * 22, 90, 18);
    box->SetCaption(statuses[static_cast<size_t>(i)].Word);
    box->SetChecked(true);
    StatusBoxes[static_cast<size_t>(i)] = box;
  }
  bbtnSelectAll = parts::Button(this, gbxStatus, bkCustom, "All Selections [F5]", 14, 92, 150, 26);
  bbtnClearAll =
      parts::Button(this, gbxStatus, bkCustom, "Clear All Selections [F6]", 172, 92, 180, 26);
  bbtnSelectAll->OnClick = [this](TObject*) { SelectAllStatuses(true); };
  bbtnClearAll->OnClick = [this](TObject*) { SelectAllStatuses(false); };

  lblFile = parts::Label(this, this, "&File", 12, 188);
  txtFile = parts::Put<TEdit>(this, this, 72, 184, 252, 21);
  lblFile->SetFocusControl(txtFile);
  bbtnBrowse = parts::Button(this, this, bkCustom, "B&rowse...", 332, 182, 76, 25);
  bbtnBrowse->OnClick = [this](TObject*) { BrowseClick(); };

  Progress = parts::Put<TProgressBar>(this, this, 12, 222, 396, 18);
  Progress->SetVisible(false);

  bbtnExport = parts::Button(this, this, bkCustom, "&Export", 88, 262, 76);
  bbtnExport->SetDefault(true);
  bbtnExport->OnClick = [this](TObject*) { ExportClick(); };
  bbtnCancel = parts::Button(this, this, bkCancel, "&Cancel", 172, 262, 76);
  bbtnCancel->SetModalResult(mrCancel);
  bbtnCancel->SetCancel(true);
  bbtnHelp = parts::Button(this, this, bkHelp, "&Help", 256, 262, 76);
  bbtnHelp->OnClick = [](TObject*) { Application->HelpContext(kExportItemsHelp); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnShow = [this](TObject*) { SetActiveControl(cbxBook); };
}

void TfrmExportItems::FormKeyDown(uint16_t& key, TShiftState) {
  if (key == VK_F5 || key == VK_F6) {
    SelectAllStatuses(key == VK_F5);
    // A zeroed key counts as handled, so the focused control does not act on it as well.
    key = 0;
  }
}

void TfrmExportItems::SelectAllStatuses(bool on) {
  for (TCheckBox* box : StatusBoxes) box->SetChecked(on);
}

void TfrmExportItems::BrowseClick() {
  TSaveDialog dialog(this);
  dialog.Title = "Export Items To";
  dialog.Filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  dialog.DefaultExt = "csv";
  dialog.Options = {ofHideReadOnly, ofPathMustExist};
  const std::string typed = txtFile->Text();
  // The dialog starts in the folder part of a typed name ("out/may.csv" gives "out"); a name
  // without a slash starts in the documents folder.
  dialog.InitialDir = typed.find('/') != std::string::npos
                          ? typed.substr(0, typed.find_last_of('/'))
                          : rtl::Utf8ToCp1252(os::DocumentsFolder());
  dialog.FileName = typed.empty() ? std::string("items.csv") : typed;
  if (dialog.Execute()) txtFile->SetText(WithCsvExtension(dialog.FileName));
}

void TfrmExportItems::ExportClick() {
  TItemExportRequest request;
  const int book = cbxBook->ItemIndex();
  // Row 0, or -1 for no selection, becomes book number 0, which stands for all books; row 3 takes
  // books_[2].
  request.BookNo = book <= 0 ? 0 : books_[static_cast<size_t>(book - 1)].No;
  bool any = false;
  for (size_t i = 0; i < StatusBoxes.size(); ++i) {
    request.Statuses[i] = StatusBoxes[i]->Checked();
    any = any || request.Statuses[i];
  }
  if (!any) {
    Warn("Please tick at least one status to export.");
    return;
  }
  // Trailing spaces are dropped first, so a name of nothing but spaces is treated as empty.
  std::string name = txtFile->Text();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    Warn("Please name the file to export to.");
    SetActiveControl(txtFile);
    return;
  }
  name = WithCsvExtension(name);
  // The completed name is shown in the field and stays there if a later step stops the export.
  txtFile->SetText(name);
  // Control text is Windows-1252 while the file functions are given UTF-8, so the request carries
  // the converted name and the messages use the unconverted one.
  request.Target = rtl::Cp1252ToUtf8(name);
  // With an error_code the check does not throw; a path that does not exist yet simply counts as
  // no folder.
  std::error_code ec;
  if (std::filesystem::is_directory(request.Target, ec)) {
    Warn(name + " is a folder.", "Please name a file.");
    return;
  }
  // The question appears only when the file exists, and any answer but Yes leaves before
  // ExportItems is called.
  if (os::FileExists(request.Target) &&
      ShowMsgBox(name + " exists already.", "Do you want to replace it?", msgkind::Question,
                 msgbuttons::YesNoDefaultNo) != msganswer::Yes)
    return;

  // The comparison is strict: 1,000 items run without the bar, 1,001 show it.
  const bool showProgress = CountExportItems(request) > kExportProgressFrom;
  Progress->SetPosition(0);
  Progress->SetVisible(showProgress);
  // Stays an empty function when the bar is hidden.
  TExportProgress progress;
  if (showProgress) {
    progress = [this](int32_t done, int32_t total) {
      // A total of 0 still gives the bar a maximum of 1, so its range is never empty.
      Progress->SetMax(total > 0 ? total : 1);
      Progress->SetPosition(done);
      // The export occupies the GUI thread, so pending messages must be handled here for the bar
      // to repaint.
      Application->ProcessMessages();
    };
  }
  // ProcessMessages also delivers clicks during the export; with these buttons disabled, a click
  // cannot start a second export or cancel the dialog midway.
  for (TControl* c : std::initializer_list<TControl*>{bbtnExport, bbtnCancel, bbtnBrowse})
    c->SetEnabled(false);
  const TItemExportResult result = ExportItems(request, progress);
  for (TControl* c : std::initializer_list<TControl*>{bbtnExport, bbtnCancel, bbtnBrowse})
    c->SetEnabled(true);
  Progress->SetVisible(false);
  if (!result.Ok) {
    Warn("The items were not exported.", result.Error);
    return;
  }
  std::string where = name;
  // Items without a status match no tick box, so the success message reports them separately, with
  // its own wording for exactly one.
  if (result.WithoutStatus == 1)
    where +=
        "\r\n1 item of the chosen books was left out: it has no status (give it one in the "
        "item editor).";
  else if (result.WithoutStatus > 1)
    where += rtl::Format(
        "\r\n%d items of the chosen books were left out: they have no status (give them one in "
        "the item editor).",
        result.WithoutStatus);
  Inform(result.Rows == 1 ? std::string("1 item was exported to")
                          : rtl::Format("%d items were exported to", result.Rows),
         where);
  SetModalResult(mrOk);
}

}  // namespace app
