/*
 * Keeps the settings in one static object, built on first use and reset in place.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ResetFormatSettings() {
  FormatSettings() = TFormatSettings();
}

}  // namespace rtl
