// The design the two find dialogs share (the list-entry search of the list
// editors and the item search): the find text with its drop-down of earlier
// texts (at most 30, newest first, no duplicates), where to look (name and
// description, name only, description only), the options (case, whole
// words, close on find), the direction and the start, Find and Find Next,
// the question at either end of the range, the full and the short layout,
// and the keys (F3 Find Next, Escape Cancel, Ctrl+S the credits).
//
// A dialog derived from TFindDialog supplies its cursor (the range it
// searches, one entry at a time), the match of the entry current on it,
// what a hit calls back, and the settings and history it keeps for the run;
// the matching of one entry's name and description is MatchEntry.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace rtl {
class TStringList;
}

namespace app {

// How a find text is looked for; Field 0 name and description, 1 name
// only, 2 description only.
struct TFindHow {
  bool CaseSensitive = false;
  bool WholeWords = false;
  int32_t Field = 0;
};

// Whether the entry matches the text: the text (upper-cased unless case
// matters) in the name (as typed when case matters, else its upper-case
// key) or in the description (upper-cased unless case matters); with whole
// words both the text and the field are taken with a blank on each side, so
// that a word matches between blanks or at either end, and punctuation next
// to it prevents the match.
bool MatchEntry(std::string_view text, const TFindHow& how, std::string_view typedName,
                std::string_view upperName, std::string_view description);

// The settings a dialog keeps for the run, and its history and last text.
struct TFindState {
  bool* CaseSensitive = nullptr;
  bool* WholeWords = nullptr;
  bool* Forward = nullptr;
  bool* FromStart = nullptr;
  int16_t* Field = nullptr;
  rtl::TStringList* History = nullptr;
  std::string* LastText = nullptr;
};

inline constexpr int kFindHistoryLimit = 30;

class TFindDialog : public ui::TForm {
 public:
  explicit TFindDialog(ui::TComponent* owner);
  ~TFindDialog() override;

  ui::TLabel *lblFind, *lblSearch;
  ui::TComboBox *cbxFind, *cbxSearch;
  ui::TButton *cmdFind, *cmdFindNext, *cmdCancel, *cmdHelp;
  ui::TGroupBox *gbxOptions, *gbxDirection, *gbxStart, *gbxReach;
  ui::TCheckBox *ckbCase, *ckbWhole, *ckbClose;
  ui::TRadioButton *rbtnForward, *rbtnBackward, *rbtnBegin, *rbtnCurrent, *rbtnGlobal, *rbtnLocal;
  ui::TBitBtn *bbtnMinimum, *bbtnMaximum;

  // The full layout is shown.
  bool FullLayout = true;

  void cmdFindClick();
  void cmdFindNextClick();
  void cbxFindChange();
  // The full and the short layout (the item search has sizes of its own).
  virtual void bbtnMaximumClick();
  virtual void bbtnMinimumClick();

 protected:
  // What the derived dialog gives: its state (set before the dialog shows)
  // and its cursor.
  TFindState state_;
  // The first or last entry of the range; false when it is empty.
  virtual bool GoFirst() = 0;
  virtual bool GoLast() = 0;
  // One entry on or back; false past the end or the beginning.
  virtual bool GoNext() = 0;
  virtual bool GoPrior() = 0;
  virtual bool MatchesCurrent(std::string_view text, const TFindHow& how) = 0;
  // A hit: the opener shows the entry.
  virtual void FoundCurrent() = 0;

  // The controls take the settings (the show).
  void ShowSettings();
  // The dialog kept on the screen after it grew.
  void KeepOnScreen();

 private:
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  // Searches from where Find or Find Next starts; true on a hit.
  bool SearchEntries(bool fromFind, std::string_view text);
  // One entry in the search direction, asking at the end of the range
  // whether to go on from the other end; false when the user said No.
  bool Step();
  bool AskToWrap();
  void RemoveDuplicates();
  TFindHow How() const;
  bool rangeEmpty_ = false;
};

}  // namespace app
