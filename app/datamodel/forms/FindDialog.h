// The design the two find dialogs share (the list-entry search of the list
// editors and the item search): the find text with its drop-down of earlier
// texts (at most 30, newest first, no duplicates), where to look (name and
// description, name only, description only), the options (case, whole
// words, close on find), the direction and the start, Find and Find Next,
// the question at either end of the range, the full and the short layout,
// and the keys (F3 Find Next, Escape Cancel, Ctrl+S the credits).
//
// A dialog derived from TFindDialog supplies its cursor (over the range it
// searches, one entry at a time; SearchOver), the match of the entry current on it,
// what a hit calls back, and the settings and history it keeps for the run;
// the matching of one entry's name and description is TFindPattern (made
// once per search, it matches each entry without allocating).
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
#include "schema/Field.h"

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}
namespace zdb {
class TZDBTable;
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

// The fields of an entry a find text is looked for in.
enum class TEntryField { TypedName, UpperName, Description };

// The find text made ready for matching entry after entry, as MatchEntry
// matches.
class TFindPattern {
 public:
  TFindPattern(std::string_view text, const TFindHow& how);
  bool Matches(std::string_view typedName, std::string_view upperName,
               std::string_view description) const;
  // The same, reading only the fields it looks at (it runs for every entry
  // of a search): read(TEntryField) gives the entry's text of that field.
  template <class Read>
  bool MatchesFields(Read read) const {
    if ((how_.Field == 0 || how_.Field == 1) &&
        In(read(how_.CaseSensitive ? TEntryField::TypedName : TEntryField::UpperName), false))
      return true;
    return (how_.Field == 0 || how_.Field == 2) &&
           In(read(TEntryField::Description), !how_.CaseSensitive);
  }

 private:
  // Whether the pattern occurs in the field (upper-cased first when
  // `upperIt`), the field framed by a blank on each side for whole words.
  bool In(std::string_view field, bool upperIt) const;
  TFindHow how_;
  std::string pattern_;  // framed by blanks for whole words
};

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

// The fields of the bookset's System row that keep a find dialog's place
// (its left's sign bit set: centred), layout and close-on-find box.
struct TFindPlaceFields {
  const schema::IntField& Left;
  const schema::IntField& Top;
  const schema::FlagField& Full;
  const schema::FlagField& Closes;
};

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

  virtual void cmdFindClick();
  virtual void cmdFindNextClick();
  void cbxFindChange();
  // The full and the short layout (the item search has sizes of its own).
  virtual void bbtnMaximumClick();
  virtual void bbtnMinimumClick();

 protected:
  // What the derived dialog gives: its state (set before the dialog shows)
  // and its cursor.
  TFindState state_;
  void SearchOver(db::TDataSet* cursor) { cursor_ = cursor; }
  // The first or last entry of the range; false when it is empty.
  virtual bool GoFirst();
  virtual bool GoLast();
  // One entry on or back; false past the end or the beginning.
  virtual bool GoNext();
  virtual bool GoPrior();
  virtual bool MatchesCurrent(const TFindPattern& pattern) = 0;
  // A hit: the opener shows the entry.
  virtual void FoundCurrent() = 0;
  // A settings control wrote its setting, or the find text changed.
  virtual void SettingChanged() {}
  // F3 Find Next, Escape Cancel, Ctrl+S the credits.
  virtual void FormKeyDown(uint16_t& key, ui::TShiftState shift);

  // The controls take the settings (the show).
  void ShowSettings();
  // The dialog kept on the screen after it grew.
  void KeepOnScreen();
  // The layout, close-on-find and place stored in `system`'s current row;
  // centred, its top lies `centreRise` above the screen's middle (half its
  // height when negative).
  void TakeStoredPlace(const zdb::TZDBTable& system, const TFindPlaceFields& fields,
                       double centreRise = -1);
  void StorePlace(zdb::TZDBTable& system, const TFindPlaceFields& fields) const;
  // The text as item 0 of the drop-down and of the history, the oldest
  // beyond kFindHistoryLimit dropped from both.
  void AddToHistory(const std::string& text);
  // Every later copy of item 0 out of the drop-down and the history.
  void RemoveDuplicates();
  // One entry in the search direction, asking at the end of the range
  // whether to go on from the other end; false when the user said No.
  bool Step();
  bool AskToWrap();
  TFindHow How() const;

 private:
  // Searches from where Find or Find Next starts; true on a hit.
  bool SearchEntries(bool fromFind, std::string_view text);
  db::TDataSet* cursor_ = nullptr;
};

}  // namespace app
