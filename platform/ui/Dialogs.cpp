/*
 * Puts modal questions, file choosers and the printer set-up on screen through Qt and turns their
 * outcome into the layer's own values. MessageDlg, ShowMessage and MessageBox reduce their
 * arguments to a list of answers, a default and an icon for Ask, which goes either to the test
 * script or to RunBox. The file and printer dialogs make the same test-mode choice in Execute,
 * before a Qt dialog exists. Real dialogs run with a ToolkitModal held. A cancelled file or
 * printer dialog leaves the stored choice as it was. Two further functions draw style and theme
 * icons into bitmaps.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

namespace {

// Ties together the names one button has: the set member callers pass, the answer they get back
// and Qt's own button. The caption is used only to report a box that nobody sees; a visible box
// takes its text from Qt.
struct ButtonInfo {
  TMsgDlgBtn button;
  TModalResult result;
  QMessageBox::StandardButton standard;
  const char* caption;
};

// The order matters: MessageDlg walks this table, so the first row present in the caller's set
// becomes the default. A set of mbCancel and mbYes gives {mrYes, mrCancel} with mrYes as default.
// mbHelp has no row because it never ends the dialog with an answer.
constexpr ButtonInfo kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes, "Yes"},
    {mbNo, mrNo, QMessageBox::No, "No"},
    {mbOK, mrOk, QMessageBox::Ok, "OK"},
    {mbCancel, mrCancel, QMessageBox::Cancel, "Cancel"},
    {mbAbort, mrAbort, QMessageBox::Abort, "Abort"},
    {mbRetry, mrRetry, QMessageBox::Retry, "Retry"},
    {mbIgnore, mrIgnore, QMessageBox::Ignore, "Ignore"},
    {mbAll, mrAll, QMessageBox::YesToAll, "Yes to All"},
};

// mtCustom falls to the default: the application's title, or an empty caption while there is no
// Application.
const char* CaptionOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    default:
      return Application ? Application->Title().c_str() : "";
  }
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

// Runs a message box until a button other than Help is pressed.
TModalResult RunBox(QMessageBox::Icon icon, const AnsiString& caption, const AnsiString& text,
                    const std::vector<TModalResult>& answers, TModalResult defaultAnswer,
                    int helpContext) {
  detail::CheckNotPainting("A message box");
  if (detail::UnseenModal()) {
    // Nobody can answer: the default button does, as Enter would.
    for (const auto& b : kButtons)
      if (b.result == defaultAnswer) detail::TellUnseenModal(caption, text, b.caption);
    return defaultAnswer;
  }
  detail::ToolkitModal modal;
  QMessageBox box(icon, ToQ(caption), ToQ(text));
  std::vector<std::pair<QAbstractButton*, TModalResult>> map;
  // An answer without a row in kButtons gets no button. The box owns the buttons; the map only
  // leads from a clicked one back to its answer.
  for (TModalResult r : answers)
    for (const auto& b : kButtons)
      if (b.result == r) {
        QAbstractButton* button = box.addButton(b.standard);
        map.emplace_back(button, r);
        if (r == defaultAnswer) box.setDefaultButton(static_cast<QPushButton*>(button));
        // The last match wins: for {mrYes, mrNo, mrCancel} Escape is first tied to No and then
        // moved to Cancel.
        if (r == mrCancel || r == mrNo) box.setEscapeButton(button);
      }
  QAbstractButton* help = helpContext ? box.addButton(QMessageBox::Help) : nullptr;
  // Pressing Help closes the box like any other button, so the loop shows it again once the topic
  // has been opened.
  for (;;) {
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (help && clicked == help) {
      Application->HelpContext(helpContext);
      continue;
    }
    for (auto& [button, r] : map)
      if (button == clicked) return r;
    // Reached when no mapped button was clicked. Cancel is preferred if it was offered, else the
    // last answer: {mrAbort, mrRetry, mrIgnore} gives mrIgnore.
    return answers.empty() ? mrCancel
                           : (std::find(answers.begin(), answers.end(), mrCancel) != answers.end()
                                  ? mrCancel
                                  : answers.back());
  }
}

// The one gate for all message boxes. The script receives the kind, texts, answers and default,
// but neither the icon nor the help context.
TModalResult Ask(detail::MessageKind kind, QMessageBox::Icon icon, const AnsiString& caption,
                 const AnsiString& text, const std::vector<TModalResult>& answers,
                 TModalResult defaultAnswer, int helpContext) {
  if (detail::TestMode()) {
    detail::MessageRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    r.buttons = answers;
    r.defaultAnswer = defaultAnswer;
    return detail::ScriptMessage(r);
  }
  return RunBox(icon, caption, text, answers, defaultAnswer, helpContext);
}

}  // namespace

TModalResult MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext) {
  std::vector<TModalResult> answers;
  for (const auto& b : kButtons)
    if (buttons.Contains(b.button)) answers.push_back(b.result);
  // An empty set, or one with only mbHelp, becomes a lone OK. The default is taken before that
  // answer is added, so it has to name mrOk itself.
  TModalResult def = answers.empty() ? mrOk : answers.front();
  if (answers.empty()) answers.push_back(mrOk);
  // Help needs both mbHelp and a nonzero context, since RunBox adds no Help button for 0.
  return Ask(detail::MessageKind::Dialog, IconOf(type), CaptionOf(type), message, answers, def,
             buttons.Contains(mbHelp) ? helpContext : 0);
}

void ShowMessage(const AnsiString& message) {
  Ask(detail::MessageKind::ShowMessage, QMessageBox::NoIcon,
      Application ? Application->Title() : "", message, {mrOk}, mrOk, 0);
}

TBitmap MessageIcon(TMsgDlgType type, int size) {
  TBitmap bitmap;
  QStyle::StandardPixmap which;
  switch (type) {
    case mtWarning:
      which = QStyle::SP_MessageBoxWarning;
      break;
    case mtError:
      which = QStyle::SP_MessageBoxCritical;
      break;
    case mtInformation:
      which = QStyle::SP_MessageBoxInformation;
      break;
    case mtConfirmation:
      which = QStyle::SP_MessageBoxQuestion;
      break;
    default:
      return bitmap;
  }
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; without the fill they would show around the icon.
  image.fill(Qt::transparent);
  QPainter p(&image);
  QApplication::style()->standardIcon(which).paint(&p, QRect(0, 0, size, size));
  // The painter must let go of the image before it is moved into the bitmap.
  p.end();
  detail::Access::SetImage(bitmap, std::move(image));
  return bitmap;
}

TBitmap ThemeIcon(const AnsiString& name, int size) {
  TBitmap bitmap;
  // The symbolic drawing first: a small dark outline that reads on a
  // button's face, where a theme's coloured one at 16 pixels may not.
  QIcon icon = QIcon::fromTheme(detail::ToQ(name + "-symbolic"));
  if (icon.isNull()) icon = QIcon::fromTheme(detail::ToQ(name));
  if (icon.isNull()) return bitmap;
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  icon.paint(&p, QRect(0, 0, size, size));
  p.end();
  detail::Access::SetImage(bitmap, std::move(image));
  return bitmap;
}

// Each group of four bits in the flags is read on its own: the lowest picks the buttons, the next
// the icon, the third the default button. Unknown button values give a lone OK, unknown icon
// values no icon.
int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  std::vector<TModalResult> answers;
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      answers = {mrOk, mrCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      answers = {mrAbort, mrRetry, mrIgnore};
      break;
    case MB_YESNOCANCEL:
      answers = {mrYes, mrNo, mrCancel};
      break;
    case MB_YESNO:
      answers = {mrYes, mrNo};
      break;
    case MB_RETRYCANCEL:
      answers = {mrRetry, mrCancel};
      break;
    default:
      answers = {mrOk};
      break;
  }
  size_t defIndex = (flags & 0xF00) >> 8;
  // MB_YESNO with MB_DEFBUTTON2 gives index 1 and so mrNo. An index past the end is cut to the
  // last answer: MB_OK with MB_DEFBUTTON3 still gives mrOk.
  TModalResult def = answers[std::min(defIndex, answers.size() - 1)];
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONWARNING:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  TModalResult r = Ask(detail::MessageKind::MessageBox, icon, caption, text, answers, def, 0);
  // The answer's number is passed on untranslated, so comparing it with IDYES and the like relies
  // on the mr values being equal to them.
  return static_cast<int>(r);
}

// ---- File dialogs

namespace {
// Turns "Jpeg (*.jpg)|*.jpg;*.jpeg" into "Jpeg (*.jpg *.jpeg)". A last part without a partner is
// dropped, and an empty filter gives an empty list.
QStringList QtFilters(const AnsiString& filter) {
  QStringList parts = ToQ(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    // Qt reads the patterns from the brackets, so a bracket already at the end of the name is cut
    // before the real one is added.
    name.remove(QRegularExpression("\\s*\\([^)]*\\)\\s*$"));
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << name + " (" + patterns + ")";
  }
  return out;
}
}  // namespace

bool TOpenDialog::Execute() {
  // The option counts only for opening; a save dialog must accept a new name.
  bool mustExist = !Saving() && Options.Contains(ofFileMustExist);
  if (detail::TestMode()) {
    // The script works on a copy, so a refused dialog leaves FileName alone.
    std::string name = FileName;
    bool ok = detail::ScriptFileDialog(
        Saving() ? detail::FileDialogKind::Save : detail::FileDialogKind::Open, Title, InitialDir,
        name, mustExist);
    if (ok) FileName = name;
    return ok;
  }
  detail::CheckNotPainting("A file dialog");
  detail::ToolkitModal modal;
  QFileDialog dlg(nullptr, ToQ(Title), ToQ(InitialDir));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt asks before overwriting unless told not to, the reverse of the option here.
  if (Saving() && !Options.Contains(ofOverwritePrompt))
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters = QtFilters(Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // FilterIndex counts from 1 and may be out of range: with two filters 0 selects the first and
    // 9 the second. The clamp needs at least one filter, hence the check around it.
    int index = std::clamp(FilterIndex, 1, static_cast<int>(filters.size())) - 1;
    dlg.selectNameFilter(filters[index]);
  }
  if (!DefaultExt.empty()) dlg.setDefaultSuffix(ToQ(DefaultExt));
  if (!FileName.empty()) dlg.selectFile(ToQ(FileName));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  FileName = FromQ(dlg.selectedFiles().front());
  // Without filters indexOf gives -1 and the stored index becomes 0, which the clamp above raises
  // to 1 if filters are set later.
  FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
  return true;
}

// ---- Printer set-up

TPrinterSettings& PrinterSettings() {
  // One object for the whole program, made at the first call, so a choice lasts from one dialog to
  // the next.
  static TPrinterSettings settings;
  return settings;
}

bool TPrinterSetupDialog::Execute() {
  if (detail::TestMode()) return detail::ScriptPrinterSetup();
  detail::CheckNotPainting("The printer set-up");
  TPrinterSettings& s = PrinterSettings();
  QPrinter printer;
  // With no stored name the QPrinter keeps the default printer it was built with.
  if (!s.PrinterName.empty()) printer.setPrinterName(ToQ(s.PrinterName));
  printer.setPageOrientation(s.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(s.Copies);
  detail::ToolkitModal modal;
  QPrintDialog dlg(&printer);
  if (dlg.exec() != QDialog::Accepted) return false;
  // The dialog writes the user's choice into the QPrinter; it is copied back only after
  // acceptance.
  s.PrinterName = FromQ(printer.printerName());
  s.Landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  s.PaperName = FromQ(printer.pageLayout().pageSize().name());
  s.Copies = printer.copyCount();
  return true;
}

}  // namespace ui
