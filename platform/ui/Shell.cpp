#include "platform/ui/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/private/QtSupport.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

namespace {

constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;

// The folder of help pages a help file name stands for: the name without
// its extension ("help/Tallyo.hlp" -> "help/Tallyo").
QString HelpFolder(const AnsiString& helpFile) {
  QFileInfo info(detail::ToQ(helpFile));
  if (info.isDir()) return info.filePath();
  QString path = info.filePath();
  if (!info.suffix().isEmpty()) path.chop(info.suffix().size() + 1);
  return path;
}

bool OpenPage(const QString& page) {
  return ShowFile(detail::FromQ(page), "help page");
}

// Starts the desktop's opener on `path`; false when it does not start.
bool StartOpener(const AnsiString& path, const AnsiString& what) {
  // The opener hands the file on and ends, or (on a desktop it does not
  // know) runs the browser it found until that ends: its end is waited for
  // by the event loop, never here, and only a failure is told, when it comes.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({detail::ToQ(path)});
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, path, what](int code, QProcess::ExitStatus status) {
                     opener->deleteLater();
                     if (status == QProcess::NormalExit && code == 0) return;
                     // No browser for it: the program's own window shows it.
                     if (ShowInHelpWindow(path)) return;
                     ShowMessage("The desktop's opener, xdg-open, found no program to open the " +
                                 what + ":\n" + path +
                                 "\n\nInstall a web browser (or name one in the BROWSER "
                                 "variable), or open the file yourself.");
                   });
  opener->start();
  if (opener->waitForStarted()) return true;
  delete opener;
  return false;
}

}  // namespace

bool OpenHelpContext(const AnsiString& helpFile, int context) {
  if (detail::TestMode()) {
    detail::RecordHelp("context", context, helpFile);
    return true;
  }
  QString name = context ? QString::number(context) : QStringLiteral("index");
  return OpenPage(HelpFolder(helpFile) + "/" + name + ".html");
}

bool OpenHelpTopic(const AnsiString& helpFile, const AnsiString& topic) {
  if (detail::TestMode()) {
    detail::RecordHelp("topic", 0, topic);
    return true;
  }
  // A topic name is a page name, never a path.
  if (topic.empty() || topic.find_first_of("/\\") != std::string::npos ||
      topic.find("..") != std::string::npos)
    return false;
  return OpenPage(HelpFolder(helpFile) + "/" + detail::ToQ(topic) + ".html");
}

bool OpenHtmlHelp(const AnsiString& helpFile, int context) {
  if (detail::TestMode()) {
    detail::RecordHelp("html", context, helpFile);
    return true;
  }
  return OpenPage(HelpFolder(helpFile) + "/" + QString::number(context) + ".html");
}

int RunProgram(const AnsiString& program, const std::vector<AnsiString>& args,
               const AnsiString& folder) {
  if (detail::TestMode()) return detail::RecordProgramStart(program, args, folder);
  QStringList list;
  for (const auto& a : args) list << detail::ToQ(a);
  bool ok = QProcess::startDetached(detail::ToQ(program), list, detail::ToQ(folder));
  return ok ? kStarted : kFileNotFound;
}

int OpenDocument(const AnsiString& document, const AnsiString& folder) {
  if (detail::TestMode()) return detail::RecordProgramStart("xdg-open", {document}, folder);
  return RunProgram("xdg-open", {document}, folder);
}

bool ShowFile(const AnsiString& path, const AnsiString& what) {
  if (!QFileInfo(detail::ToQ(path)).isFile()) {
    ShowMessage("The " + what + " was not found:\n" + path +
                "\n\nIt may not be written yet, or the program was installed without it.");
    return false;
  }
  if (detail::TestMode() ? OpenDocument(path, {}) > 32 : StartOpener(path, what)) return true;
  if (!detail::TestMode() && ShowInHelpWindow(path)) return true;
  ShowMessage("No program could be started to open the " + what + ":\n" + path +
              "\n\nThe desktop's opener, xdg-open (Debian package xdg-utils), is missing or "
              "did not start. Install it, or open the file yourself.");
  return false;
}

}  // namespace ui

#include "platform/ui/Forms.h"

namespace ui {

bool TApplication::HelpContext(int context) {
  return OpenHelpContext(helpFile_, context);
}
bool TApplication::HelpJump(const AnsiString& topic) {
  return OpenHelpTopic(helpFile_, topic);
}

}  // namespace ui
