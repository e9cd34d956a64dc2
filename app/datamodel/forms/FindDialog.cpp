/*
 * Runs a text search over a data cursor from a form with a full and a short layout. Find saves its
 * text as the last one, puts it in the history and calls SearchEntries, which places the cursor,
 * then tests and steps until an entry matches or the user declines to go round. Find Next steps
 * once itself and repeats the saved text. The settings live behind the pointers in state_, so a
 * derived dialog must fill them before it is shown or searches, and must give a cursor unless it
 * overrides the moves.
 */
#include "app/datamodel/forms/FindDialog.h"
#include "app/datamodel/Messages.h"

#include <cmath>

#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"

namespace app {

using namespace ui;

// Prepares the pattern for a single test; a search over many entries keeps one TFindPattern
// instead, as SearchEntries does.
bool MatchEntry(std::string_view text, const TFindHow& how, std::string_view typedName,
                std::string_view upperName, std::string_view description) {
  return TFindPattern(text, how).Matches(typedName, upperName, description);
}

// The text is prepared once here: with case ignored and whole words on, "desk" becomes " DESK ".
TFindPattern::TFindPattern(std::string_view text, const TFindHow& how)
    : how_(how), pattern_(how.CaseSensitive ? std::string(text) : rtl::AnsiUpperCase(text)) {
  if (how.WholeWords) pattern_ = " " + pattern_ + " ";
}

bool TFindPattern::Matches(std::string_view typedName, std::string_view upperName,
                           std::string_view description) const {
  // The upper-case key is compared as it stands, because the pattern was upper-cased too. The
  // description has no such key, so In upper-cases it character by character, and it is looked at
  // only when the name has not matched.
  if ((how_.Field == 0 || how_.Field == 1) && In(how_.CaseSensitive ? typedName : upperName, false))
    return true;
  return (how_.Field == 0 || how_.Field == 2) && In(description, !how_.CaseSensitive);
}

// Compares the pattern at each start without building a framed copy of the field. For the whole
// word "desk" in "oak desk" the pattern " desk " has 6 characters and the framed field 10, so the
// last start, 4, matches: the blank between the words, the word, and the added blank at position
// 9. An empty pattern matches at once.
bool TFindPattern::In(std::string_view field, bool upperIt) const {
  // The field as framed: position 0 and the last are the blanks of whole
  // words; the others are its characters, upper-cased when asked.
  const size_t frame = how_.WholeWords ? 1 : 0;
  const size_t length = field.size() + 2 * frame;
  auto at = [&](size_t i) -> char {
    if (frame && (i == 0 || i == length - 1)) return ' ';
    // Unsigned, so that characters above 127 reach AnsiUpperChar as 128 to 255 and not as negative
    // values.
    const auto c = static_cast<unsigned char>(field[i - frame]);
    return static_cast<char>(upperIt ? rtl::AnsiUpperChar(c) : c);
  };
  const size_t size = pattern_.size();
  if (size > length) return false;
  for (size_t start = 0; start + size <= length; ++start) {
    size_t i = 0;
    while (i < size && at(start + i) == pattern_[i]) ++i;
    if (i == size) return true;
  }
  return false;
}

TFindDialog::TFindDialog(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetKeyPreview(true);
  SetPosition(poDesigned);
  lblFind = parts::Label(this, this, "&Find", 12, 11);
  cbxFind = parts::Put<TComboBox>(this, this, 58, 8, 232, 21);
  lblFind->SetFocusControl(cbxFind);
  lblSearch = parts::Label(this, this, "&Search", 12, 37);
  cbxSearch = parts::Put<TComboBox>(this, this, 58, 34, 232, 21);
  cbxSearch->SetStyle(csDropDownList);
  lblSearch->SetFocusControl(cbxSearch);
  // The order gives the item index its meaning: the index is stored as the Field of TFindHow, so
  // these three must stay at 0, 1 and 2.
  for (const char* choice : {"Name & Description", "Name Only", "Description Only"})
    cbxSearch->Items()->Add(choice);
  auto button = [this](const char* caption, int top) {
    auto* b = parts::Put<TButton>(this, this, 302, top, 75, 25);
    b->SetCaption(caption);
    return b;
  };
  cmdFind = button("F&ind", 8);
  cmdFindNext = button("Find &Next", 36);
  cmdCancel = button("&Cancel", 64);
  cmdHelp = button("&Help", 92);
  cmdCancel->SetCancel(true);
  cmdCancel->SetModalResult(mrCancel);

  gbxOptions = parts::Put<TGroupBox>(this, this, 8, 62, 140, 80);
  gbxOptions->SetCaption("Options");
  auto check = [this](const char* caption, int top) {
    auto* c = parts::Put<TCheckBox>(this, gbxOptions, 10, top, 124, 17);
    c->SetCaption(caption);
    return c;
  };
  ckbCase = check("Cas&e sensitive", 16);
  ckbWhole = check("&Whole words", 36);
  ckbClose = check("C&lose on find", 56);
  auto group = [this](const char* caption, int left, int top) {
    auto* g = parts::Put<TGroupBox>(this, this, left, top, 140, 56);
    g->SetCaption(caption);
    return g;
  };
  auto radio = [this](TGroupBox* g, const char* caption, int top) {
    auto* r = parts::Put<TRadioButton>(this, g, 10, top, 124, 17);
    r->SetCaption(caption);
    return r;
  };
  gbxDirection = group("Direction", 156, 62);
  rbtnForward = radio(gbxDirection, "Forwar&d", 16);
  rbtnBackward = radio(gbxDirection, "&Backward", 34);
  gbxStart = group("Start", 8, 146);
  rbtnBegin = radio(gbxStart, "&At the beginning", 16);
  rbtnCurrent = radio(gbxStart, "Current p&osition", 34);
  gbxReach = group("Reach", 156, 146);
  rbtnGlobal = radio(gbxReach, "&Global", 16);
  rbtnLocal = radio(gbxReach, "&Local", 34);
  rbtnGlobal->SetChecked(true);
  bbtnMinimum = parts::Button(this, this, TBitBtnKind::bkCustom, "&Min", 302, 176, 75, 25);
  bbtnMaximum = parts::Button(this, this, TBitBtnKind::bkCustom, "&Max", 176, 88, 75, 25);

  // Each control writes its setting at once.
  ckbCase->OnClick = [this](TObject*) {
    *state_.CaseSensitive = ckbCase->Checked();
    SettingChanged();
  };
  ckbWhole->OnClick = [this](TObject*) {
    *state_.WholeWords = ckbWhole->Checked();
    SettingChanged();
  };
  ckbClose->OnClick = [this](TObject*) { SettingChanged(); };
  // Shared by both direction buttons. The handlers keep copies of this lambda, which outlive the
  // constructor, so it captures nothing local. Backward, the first start choice reads "At the
  // end", because the search then starts from GoLast.
  auto direction = [this](bool forward) {
    *state_.Forward = forward;
    rbtnForward->SetChecked(forward);
    rbtnBackward->SetChecked(!forward);
    rbtnBegin->SetCaption(forward ? "&At the beginning" : "&At the end");
    SettingChanged();
  };
  rbtnForward->OnClick = [direction](TObject*) { direction(true); };
  rbtnBackward->OnClick = [direction](TObject*) { direction(false); };
  auto start = [this](bool fromStart) {
    *state_.FromStart = fromStart;
    rbtnBegin->SetChecked(fromStart);
    rbtnCurrent->SetChecked(!fromStart);
    SettingChanged();
  };
  rbtnBegin->OnClick = [start](TObject*) { start(true); };
  rbtnCurrent->OnClick = [start](TObject*) { start(false); };
  // No selection, index -1, is stored as 0, name and description.
  cbxSearch->OnChange = [this](TObject*) {
    *state_.Field = static_cast<int16_t>(std::max(0, cbxSearch->ItemIndex()));
    SettingChanged();
  };
  cbxFind->OnChange = [this](TObject*) { cbxFindChange(); };
  // The find and layout handlers call virtual methods, so a derived dialog's overrides run on the
  // click without being connected again.
  cmdFind->OnClick = [this](TObject*) { cmdFindClick(); };
  cmdFindNext->OnClick = [this](TObject*) { cmdFindNextClick(); };
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  bbtnMaximum->OnClick = [this](TObject*) { bbtnMaximumClick(); };
  bbtnMinimum->OnClick = [this](TObject*) { bbtnMinimumClick(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnActivate = [this](TObject*) {
    if (cbxFind->CanFocus()) cbxFind->SetFocus();
  };
}

TFindDialog::~TFindDialog() = default;

// The field takes the last text searched, which is why Find Next can be enabled together with
// Find. Without a last text both are disabled.
void TFindDialog::ShowSettings() {
  ckbCase->SetChecked(*state_.CaseSensitive);
  ckbWhole->SetChecked(*state_.WholeWords);
  const bool forward = *state_.Forward, fromStart = *state_.FromStart;
  rbtnForward->SetChecked(forward);
  rbtnBackward->SetChecked(!forward);
  rbtnBegin->SetCaption(forward ? "&At the beginning" : "&At the end");
  rbtnBegin->SetChecked(fromStart);
  rbtnCurrent->SetChecked(!fromStart);
  cbxSearch->SetItemIndex(*state_.Field >= 0 && *state_.Field <= 2 ? *state_.Field : 0);
  cbxFind->Items()->Assign(*state_.History);
  cbxFind->SetText(*state_.LastText);
  const bool any = !state_.LastText->empty();
  cmdFind->SetEnabled(any);
  cmdFindNext->SetEnabled(any);
  cmdFind->SetDefault(any);
}

// Find Next repeats the last text, so it is enabled only while the field holds exactly that. After
// a search for "oak", typing "oaks" disables it and deleting the "s" enables it again. Enter goes
// back to Find with each change that leaves a text.
void TFindDialog::cbxFindChange() {
  SettingChanged();
  const std::string& text = cbxFind->Text();
  if (text.empty()) {
    cmdFind->SetEnabled(false);
    cmdFindNext->SetEnabled(false);
    cmdFind->SetDefault(false);
    cmdFindNext->SetDefault(false);
    return;
  }
  cmdFind->SetEnabled(true);
  cmdFind->SetDefault(true);
  cmdFindNext->SetDefault(false);
  cmdFindNext->SetEnabled(text == *state_.LastText);
}

TFindHow TFindDialog::How() const {
  return {*state_.CaseSensitive, *state_.WholeWords, *state_.Field};
}

bool TFindDialog::AskToWrap() {
  BeepForMessage();
  const char* question = *state_.Forward
                             ? "Tallyo has searched to the end of the file. Do you want to "
                               "continue the search from the beginning of the file?"
                             : "Tallyo has searched to the beginning of the file. Do you want to "
                               "continue the search from the end of the file?";
  // Any answer but Yes counts as No and ends the search.
  return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

bool TFindDialog::GoFirst() {
  cursor_->First();
  return !cursor_->IsEmpty();
}

bool TFindDialog::GoLast() {
  cursor_->Last();
  return !cursor_->IsEmpty();
}

bool TFindDialog::GoNext() {
  if (cursor_->IsEmpty()) return false;
  cursor_->Next();
  // Tested after the move: Eof comes when Next finds no further entry, so arriving on the last
  // entry still returns true. GoPrior does the same with Bof.
  return !cursor_->Eof();
}

bool TFindDialog::GoPrior() {
  if (cursor_->IsEmpty()) return false;
  cursor_->Prior();
  return !cursor_->Bof();
}

bool TFindDialog::Step() {
  const bool forward = *state_.Forward;
  if (forward ? GoNext() : GoPrior()) return true;
  // Nothing to search after the question: that was the end of it.
  return AskToWrap() && (forward ? GoFirst() : GoLast());
}

// On true the cursor stands on the matching entry. With three entries, none matching, a forward
// Find from the beginning tests all three, asks, and after a Yes tests the same three and asks
// again. In a range with entries, a fruitless search therefore ends only by the user's No.
bool TFindDialog::SearchEntries(bool fromFind, std::string_view text) {
  const TFindPattern pattern(text, How());
  const bool forward = *state_.Forward;
  if (fromFind) {
    bool placed;
    // From the current position the search begins one entry further on, so the entry shown now is
    // not the first one tested. If there is none further on, it begins at the other end without
    // asking.
    if (*state_.FromStart)
      placed = forward ? GoFirst() : GoLast();
    else
      placed = (forward ? GoNext() : GoPrior()) || (forward ? GoFirst() : GoLast());
    if (!placed) {
      // An empty range ends at the question, whatever the answer.
      AskToWrap();
      return false;
    }
  }
  // The test comes before the step, because the cursor already stands on the first entry to test:
  // the placing above did that for Find, and cmdFindNextClick's own Step for Find Next.
  for (;;) {
    if (MatchesCurrent(pattern)) return true;
    if (!Step()) return false;
  }
}

// With 30 texts already listed the insertion makes 31, and index 30, the oldest, goes. An earlier
// copy of the same text stays until RemoveDuplicates is called.
void TFindDialog::AddToHistory(const std::string& text) {
  cbxFind->Items()->Insert(0, text);
  state_.History->Insert(0, text);
  if (cbxFind->Items()->Count() > kFindHistoryLimit) {
    cbxFind->Items()->Delete(kFindHistoryLimit);
    if (state_.History->Count() > kFindHistoryLimit) state_.History->Delete(kFindHistoryLimit);
  }
}

void TFindDialog::RemoveDuplicates() {
  auto dedupe = [](rtl::TStrings& items) {
    if (items.Count() == 0) return;
    const std::string first = items[0];
    // Backward, so that a deletion does not shift the items still to be compared: of "oak", "elm",
    // "oak", index 2 goes while 0 and 1 keep their places. The comparison is exact, so "Oak" would
    // stay.
    for (int i = items.Count() - 1; i >= 1; --i)
      if (items[i] == first) items.Delete(i);
  };
  dedupe(*cbxFind->Items());
  dedupe(*state_.History);
}

// The last text and the history are written before the search, so they hold the text even when
// nothing is found.
void TFindDialog::cmdFindClick() {
  const TCursor before = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  const std::string text = cbxFind->Text();
  *state_.LastText = text;
  AddToHistory(text);
  const bool hit = SearchEntries(true, text);
  BeepForMessage();
  if (hit) {
    RemoveDuplicates();
    cbxFind->SetText(text);
    FoundCurrent();
    // After a hit Enter goes on to the next match, until cbxFindChange hands it back to Find.
    cmdFindNext->SetEnabled(true);
    cmdFindNext->SetDefault(true);
    cmdFind->SetDefault(false);
    Screen->SetCursor(before);
    if (ckbClose->Checked()) SetModalResult(mrOk);
    return;
  }
  // Reached when the user declined to go on or the range is empty.
  MessageDlg("No occurrences were found.", mtInformation, {mbOK});
  RemoveDuplicates();
  // Item 0 is the text just searched, put there by AddToHistory, so the field keeps it ready for
  // correction.
  cbxFind->SetItemIndex(0);
  Screen->SetCursor(before);
  if (cbxFind->CanFocus()) cbxFind->SetFocus();
}

// Steps off the present entry before searching; otherwise the last hit would be tested first and
// found again.
void TFindDialog::cmdFindNextClick() {
  const TCursor before = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // A No at the end of the range ends here, quietly.
  if (!Step()) {
    Screen->SetCursor(before);
    return;
  }
  // The text of the last Find, whatever the field shows now.
  const bool hit = SearchEntries(false, *state_.LastText);
  Screen->SetCursor(before);
  BeepForMessage();
  if (hit) {
    RemoveDuplicates();
    FoundCurrent();
    cmdFindNext->SetEnabled(true);
    cmdFindNext->SetDefault(true);
    cmdFind->SetDefault(false);
    return;
  }
  MessageDlg("No occurrences were found.", mtInformation, {mbOK});
  if (cbxFind->CanFocus()) cbxFind->SetFocus();
}

// The new size is set before KeepOnScreen, which reads it and also gives both text boxes the width
// of 232 that this layout uses.
void TFindDialog::bbtnMaximumClick() {
  FullLayout = true;
  SetHeight(254);
  SetWidth(395);
  for (TControl* c :
       std::initializer_list<TControl*>{gbxOptions, gbxDirection, gbxStart, gbxReach, bbtnMinimum})
    c->SetVisible(true);
  bbtnMaximum->SetVisible(false);
  lblFind->SetTop(11);
  cbxFind->SetTop(8);
  lblSearch->SetTop(37);
  cbxSearch->SetTop(34);
  const int tops[] = {8, 36, 64, 92};
  TButton* buttons[] = {cmdFind, cmdFindNext, cmdCancel, cmdHelp};
  for (int i = 0; i < 4; ++i) buttons[i]->SetBounds(302, tops[i], 75, 25);
  KeepOnScreen();
}

// The option groups are only hidden, so their settings still apply to a search. The narrower text
// boxes set here are widened again by KeepOnScreen when the full layout returns.
void TFindDialog::bbtnMinimumClick() {
  FullLayout = false;
  SetHeight(146);
  SetWidth(278);
  for (TControl* c :
       std::initializer_list<TControl*>{gbxOptions, gbxDirection, gbxStart, gbxReach, bbtnMinimum})
    c->SetVisible(false);
  bbtnMaximum->SetVisible(true);
  lblFind->SetTop(9);
  cbxFind->SetTop(6);
  lblSearch->SetTop(35);
  cbxSearch->SetTop(32);
  cbxFind->SetWidth(200);
  cbxSearch->SetWidth(200);
  cmdFind->SetBounds(58, 59, 75, 25);
  cmdFindNext->SetBounds(137, 59, 75, 25);
  cmdCancel->SetBounds(20, 88, 75, 25);
  cmdHelp->SetBounds(98, 88, 75, 25);
  bbtnMaximum->SetBounds(176, 88, 75, 25);
}

// The layout is applied before the place, because centring needs the width and height that the
// layout gives. The layout methods are virtual, so a derived dialog's own sizes are used.
void TFindDialog::TakeStoredPlace(const zdb::TZDBTable& system, const TFindPlaceFields& fields,
                                  double centreRise) {
  const int32_t left = rowfields::Int(system, fields.Left);
  const int32_t top = rowfields::Int(system, fields.Top);
  ckbClose->SetChecked(rowfields::Flag(system, fields.Closes));
  if (rowfields::Flag(system, fields.Full))
    bbtnMaximumClick();
  else
    bbtnMinimumClick();
  // Only the low 16 bits decide: a stored 65535 reads as -1 and means centred. On a 1024 by 768
  // screen the full layout of 395 by 254 then gets left 315 (314.5 rounded) and, with the default
  // rise, top 257.
  if (static_cast<int16_t>(left) < 0) {
    if (centreRise < 0) centreRise = Height() / 2.0;
    SetLeft(static_cast<int32_t>(std::lround(Screen->Width() / 2.0 - Width() / 2.0)));
    SetTop(static_cast<int32_t>(std::lround(Screen->Height() / 2.0 - centreRise)));
  } else {
    SetLeft(left);
    SetTop(top);
  }
}

// A left below 0, from a dialog moved past the left edge, is taken as centred by TakeStoredPlace.
void TFindDialog::StorePlace(zdb::TZDBTable& system, const TFindPlaceFields& fields) const {
  rowfields::SetInt(system, fields.Left, Left());
  rowfields::SetInt(system, fields.Top, Top());
  rowfields::SetFlag(system, fields.Full, FullLayout);
  rowfields::SetFlag(system, fields.Closes, ckbClose->Checked());
}

// Corrects the right and bottom edges and leaves 28 pixels free below. On a 1024 by 768 screen the
// full layout at 800, 600 moves to left 629, top 486.
void TFindDialog::KeepOnScreen() {
  cbxFind->SetWidth(232);
  cbxSearch->SetWidth(232);
  if (Left() + Width() > Screen->Width()) SetLeft(Screen->Width() - Width());
  if (Top() + Height() > Screen->Height() - 28) SetTop(Screen->Height() - Height() - 28);
}

// A handled key is set to 0 so that it is not processed further. F3 follows the button: while Find
// Next is disabled the key is left as it came.
void TFindDialog::FormKeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_F3 && cmdFindNext->Enabled()) {
    cmdFindNextClick();
    key = 0;
  } else if (key == VK_ESCAPE) {
    SetModalResult(mrCancel);
    key = 0;
  } else if (key == 'S' && shift.Contains(ssCtrl)) {
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    key = 0;
  }
}

}  // namespace app
