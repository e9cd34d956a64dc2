/*
 * Searches the entries of one list type through a cursor of its own, limited to a key range. The
 * constructor only wires the table, the shared search settings and the form events; FormCreate
 * then places the dialog, opens the table and sets the range and the title. During a search the
 * base dialog calls MatchesCurrent for the row under the cursor and FoundCurrent for a hit, which
 * passes the name to the opener. FormClose stores the dialog's place in the bookset's System row.
 */
#include "app/lists/FindType.h"

#include <cmath>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;
namespace lists = schema::lists;
namespace sys = schema::system;

namespace {

// One row per searchable letter: the letter, the caption and the help context of the dialog.
struct TFindTitle {
  char letter;
  const char* title;
  int32_t help;
};
constexpr TFindTitle kTitles[] = {{'X', "Find Box", 815},    {'C', "Find Category", 816},
                                  {'L', "Find Claim", 817},  {'E', "Find Entity", 818},
                                  {'I', "Find Policy", 819}, {'P', "Find Place", 820},
                                  {'R', "Find Room", 821},   {'W', "Find Warranty", 822}};

// The dialog's place in System: its left in SC3420 and its top in SC3430
// (the schema's constants carry the other names).
const TFindPlaceFields kPlace{sys::ListFindTop, sys::ListFindLeft, sys::ListFindMaximized,
                              sys::ListFindCloses};

}  // namespace

TfrmFindType::TfrmFindType(TComponent* owner, const TListFindRequest& request)
    : TFindDialog(owner), Request(request) {
  SetName("frmFindType");
  ListTable = NewTableCursor(this, "ListTable", schema::kListsTable,
                             {lists::Bookset, lists::Book, lists::ListType, lists::Parent,
                              lists::Entry, lists::UpperName, lists::Name, lists::Description});
  SearchOver(ListTable);
  // Pointers into the shared ListFind, so a change made in the dialog is still there when the next
  // one opens.
  state_ = {&ListFind.FindCaseSensitive, &ListFind.FindWholeWords,  &ListFind.FindForward,
            &ListFind.FindFromStart,     &ListFind.FindFieldChoice, ListFind.FindHistory,
            &ListFind.FindText};
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

TfrmFindType::~TfrmFindType() {
  if (ListTable->Active()) ListTable->Close();
}

void TfrmFindType::FormCreate() {
  // The data module makes the history with itself (and frees it).
  if (!ListFind.FindHistory) ListFind.FindHistory = new rtl::TStringList();
  // Taken again because the pointer copied in the constructor was null if the history did not
  // exist yet.
  state_.History = ListFind.FindHistory;
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0198", "SYSTEM CONTROL RECORD NOT FOUND", "");
  TakeStoredPlace(*DataMod->System, kPlace);
  const std::string letter = ToText(Request.Letter);
  zdb::TZDBTable& table = *ListTable;
  table.SetIndexName(lists::ByNameIndex);
  table.Open();
  // Fills the key fields of whichever range end is open. Both ends share bookset, book 0, letter
  // and parent, and only the name differs.
  auto key = [&](const std::string& name) {
    rowfields::Field(table, lists::Bookset)->SetAsInteger(CurrentBookset);
    rowfields::Field(table, lists::Book)->SetAsInteger(0);
    rowfields::Field(table, lists::ListType)->SetAsString(letter);
    rowfields::Field(table, lists::Parent)->SetAsInteger(Request.PlaceNo);
    rowfields::Field(table, lists::UpperName)->SetAsString(name);
  };
  table.BeginRangeLow();
  key("");
  table.BeginRangeHigh();
  // The high end is as long as the longest name, 24 characters; with the empty low end it spans
  // the names of the list.
  key(std::string(24, 'z'));
  table.ApplyKeyRange();
  // Stays as the caption, with help context 0, when no letter of kTitles matches.
  SetCaption("TITLE ERROR!");
  SetHelpContext(0);
  for (const TFindTitle& t : kTitles)
    if (ToChar(Request.Letter) == t.letter) {
      SetCaption(t.title);
      SetHelpContext(t.help);
    }
}

void TfrmFindType::FormShow() {
  ShowSettings();
  Screen->SetCursor(StartUp.NormalCursor);
}

void TfrmFindType::FormClose() {
  // The System cursor is shared and may have moved while the dialog was open, so the bookset's row
  // is found again before it is edited.
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0199", "SYSTEM CONTROL RECORD NOT FOUND", "");
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  StorePlace(system, kPlace);
  system.Post();
}

bool TfrmFindType::MatchesCurrent(const TFindPattern& pattern) {
  // The pattern asks for a field by its role and this maps it to the column of the current row; a
  // role other than the two names reads the description.
  return pattern.MatchesFields([this](TEntryField field) {
    return rowfields::Text(*ListTable, field == TEntryField::TypedName   ? lists::Name
                                       : field == TEntryField::UpperName ? lists::UpperName
                                                                         : lists::Description);
  });
}

void TfrmFindType::FoundCurrent() {
  if (ShowFoundEntry) ShowFoundEntry(rowfields::Text(*ListTable, lists::UpperName));
}

TListFindPort::~TListFindPort() = default;

// The answer when no dialog is installed in the port: the missing service is noted and showFound
// is not called.
void TListFindPort::Find(const TListFindRequest&, const std::function<void(const std::string&)>&) {
  NoteMissingService("the list search");
}

}  // namespace app
