#include "app/datamodel/forms/Openers.h"

#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"

namespace app {

namespace {
constexpr int kFileNotFound = 2;
}  // namespace

bool ShowHtmlHelp(const AnsiString& helpFile, int32_t context) {
  return OpenChmHelp(helpFile, context) != 0;
}

int OpenChmHelp(const AnsiString& helpFile, int32_t context) {
  return ui::OpenHtmlHelp(helpFile + ".CHM", context) ? 1 : 0;
}

int RunProgram(const AnsiString& program, const std::vector<AnsiString>& args,
               const AnsiString& folder) {
  return ui::RunProgram(program, args, folder);
}

int OpenDocumentFile(const AnsiString& path) {
  if (!os::FileExists(rtl::Cp1252ToUtf8(path))) return kFileNotFound;
  return ui::OpenDocument(path, {});
}

// Plain and rich text alike go to the desktop's opener, which picks the
// viewer; the box of a failure names the document, not a viewer the
// desktop may not have.
void ShowProgramDocument(const AnsiString& path) {
  ui::ShowFile(path, "document");
}

}  // namespace app
