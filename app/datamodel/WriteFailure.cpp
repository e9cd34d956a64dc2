/*
 * Builds one sentence in code page 1252 from an errno value and a folder, with wordings of their
 * own for ENOSPC and EDQUOT and the system's text otherwise.
 */
#include "app/datamodel/WriteFailure.h"

#include <cerrno>

#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"

namespace app {

std::string WriteFailure(int error, const std::string& folder) {
  const std::string where = rtl::Utf8ToCp1252(folder);
  if (error == ENOSPC) return "The disk is full: there is no room in " + where + ".";
  if (error == EDQUOT) return "The disk quota is used up: there is no room in " + where + ".";
  return "Writing in " + where + " failed: " + rtl::Utf8ToCp1252(os::SysErrorMessage(error)) + ".";
}

}  // namespace app
