// The item editor's part in the list traffic: its look-up buttons, which
// open the list editor of the entry a drop-down shows (ListLookupPort.h),
// and the host through which the list editors and jobs keep its drop-downs
// in step (EditorListSync.h). The editor attaches both when it is made and
// detaches them when it goes.
//
//   button          page  drop-down     editor  notice when none is chosen
//   sbtnLook1       2     place         P       " No Place specified."
//                   3     merchant      E       " No Merchant specified."
//                   6     borrower      E       " No Borrower specified."
//                   7     policy        I       " No Insurance Policy specified."
//                   8     document box  X       " No Box specified."
//   sbtnLook2       2     room          R       " No Room specified."
//                   3     buyer         E       " No Buyer specified."
//                   6     beneficiary   E       " No beneficiary specified."
//                   7     claim         L       " No insurance claim specified."
//                   8     owner         E       " No Owner specified."
//   sbtnLook3       3     benefactor    E       " No Benefactor specified."
//                   6     beneficiary 2 E       " Beneficiary 2 not specified."
//                   7     warranty      W       " No Warranty specified."
//   sbtnBoxInfo     2     box           X       " No Box specified."
//   sbtnMadeByInfo  1     made by       E       " No Manufacturer specified."
//
// A drop-down that has no entry yet (its separator line alone) makes its
// button add one instead, outside View: the list's editor in mode Add (an
// entity with the box of the drop-down's role checked), and the drop-down
// chooses the entry added when it closes.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

namespace app {

class TEditItem;

// Which look-up button was pressed.
enum class TLookUpButton { Look1, Look2, Look3, BoxInfo, MadeByInfo };

void AttachEditorLookups(TEditItem& editor);
void DetachEditorLookups(TEditItem& editor);

// A press of a look-up button on the page shown.
void EditorLookUpClick(TEditItem& editor, TLookUpButton button);

}  // namespace app
