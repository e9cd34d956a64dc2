/*
 * Reports a command whose window does not exist yet, with a log line and a message box, and
 * supplies the noun phrases that name the list editors in that message.
 */
#include "app/main/NotBuilt.h"

#include <cctype>
#include <string>

#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"

namespace app {

void ShowNotBuilt(const std::string& entry) {
  // Noted before the early return, so a window being restored still leaves its line.
  NoteMissingService(entry.c_str());
  if (RestoringWindows) return;
  std::string line = entry;
  // "the room editor" becomes "The room editor". The cast matters because toupper is undefined for
  // a negative char, and the test keeps an empty text from being indexed.
  if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  ShowMsgBox(line + " is not built yet.", "This part of Tallyo comes in a later version.",
             msgkind::Information, msgbuttons::Ok);
}

std::string ListEditorName(TListType letter) {
  switch (letter) {
    case TListType::Category:
      return "the category editor";
    case TListType::Box:
      return "the box editor";
    case TListType::Zone:
      return "the zone editor";
    case TListType::Room:
      return "the room editor";
    case TListType::Place:
      return "the place editor";
    case TListType::Entity:
      return "the entity editor";
    case TListType::Policy:
      return "the policy editor";
    case TListType::Condition:
      return "the condition editor";
    case TListType::Claim:
      return "the claim editor";
    case TListType::Warranty:
      return "the warranty editor";
    default:
      return "the list editor";
  }
}

}  // namespace app
