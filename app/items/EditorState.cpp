/*
 * Defines the editor's one state object and its reset, picks the day order for date texts, and
 * asks the two data-loss questions in modal dialogs that hold the caller until answered.
 */
#include "app/items/EditorState.h"
#include "app/datamodel/Messages.h"

#include <memory>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/main/MainState.h"
#include "platform/ui/Forms.h"

namespace app {

TItemEditorState EditorState;

namespace {
// Must stay below EditorState: objects in one source file are constructed in order, so the lambda
// can't meet an unconstructed one.
const TStateReset kEditorStateReset([] { EditorState.Reset(); });
}  // namespace

bool RecordDayFirst() {
  return ItemEditorShown.ItemEditorOpen ? EditorState.EditorDayFirst : DayFirstOption;
}

bool ConfirmDataLoss(int32_t helpContext, const std::string& subject) {
  std::unique_ptr<TfrmConfirm> confirm(ui::Create<TfrmConfirm>(nullptr));
  confirm->SetCaption("CONFIRM?");
  confirm->label1->SetLeft(68);
  confirm->label1->SetCaption("Data entered for " + subject + " will be lost!");
  confirm->Label2->SetLeft(88);
  confirm->Label2->SetCaption("Do you wish to continue?");
  confirm->HelpContextId = helpContext;
  BeepForMessage();
  // Only mrCancel counts as No; any other modal result lets the caller go on.
  return confirm->ShowModal() != ui::mrCancel;
}

bool ConfirmDiscardItemEntry(char kind) {
  std::unique_ptr<TfrmConfirm> confirm(ui::Create<TfrmConfirm>(nullptr));
  confirm->SetCaption("CONFIRM?");
  confirm->Label2->SetLeft(88);
  confirm->Label2->SetCaption("will be erased. Are you sure?");
  // Just '1' is tested, so any other kind, not only '2', gets the wording for changes.
  if (kind == '1') {
    confirm->label1->SetLeft(68);
    confirm->label1->SetCaption("WARNING! Data entered for Add");
  } else {
    confirm->label1->SetLeft(64);
    confirm->label1->SetCaption("WARNING! Changes entered for item");
  }
  BeepForMessage();
  return confirm->ShowModal() != ui::mrCancel;
}

}  // namespace app
