/*
 * Builds a dialog of eight rows, each a drop-down list of names with a use box, and moves the
 * entry defaults between these controls and Settings. LoadControls fills the lists from the name
 * caches and the Lists20 table, then sets the use boxes, whose clicks run the rules in UseClicked.
 * ReadControls turns the shown names back into entry numbers and keeps them in chosen_. Changed
 * and CopyToMemory work from that copy, so ReadControls has to run before them.
 */
#include "app/main/EntryDefaults.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/main/BooksetRow.h"
#include "app/main/NameCaches.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

using namespace ui;

namespace {

constexpr int kRowTop = 14;
constexpr int kRowHeight = 30;

// The names of a cache without its separator line.
void FillFromCache(TComboBox* combo, TNameCacheKind kind) {
  const TNameCache& cache = *NameCache(kind);
  combo->Items()->BeginUpdate();
  combo->Items()->Clear();
  for (int line = 1; line < cache.Count(); ++line) combo->Items()->Add(cache[line]);
  combo->Items()->EndUpdate();
}

// Selects the first name, then the one named when it is there.
void SelectName(TComboBox* combo, const std::string& name) {
  if (combo->Items()->Count() == 0) return;
  combo->SetItemIndex(0);
  // IndexOf gives -1 for a name that is not in the list; the first name then stays selected, and
  // Chosen reads that one as the default.
  const int at = combo->Items()->IndexOf(name);
  if (!name.empty() && at >= 0) combo->SetItemIndex(at);
}

}  // namespace

TfrmGlobalDefaults::TfrmGlobalDefaults(TComponent* owner)
    : TOptionDialog(owner, "Entry Defaults", 307, -1, -1, "Update of Global Defaults has FAILED",
                    StoreEntryDefaults) {
  cmdHelp->SetCaption(" &Help");
  int row = 0;
  auto line = [this, &row](const char* name, const char* label, const char* use, TComboBox*& combo,
                           TCheckBox*& box) {
    // The first row's top is 14 and the eighth's 14 + 7 * 30 = 224. After the eight calls row is
    // 8, so LayOut below gets 302 and 264; a further row moves both by 30.
    const int top = kRowTop + row++ * kRowHeight;
    TLabel* caption = parts::Label(this, this, label, 14, top + 4);
    combo = parts::Put<TComboBox>(this, this, 124, top, 220, 21);
    combo->SetName(std::string("cbx") + name);
    combo->SetStyle(csDropDownList);
    caption->SetFocusControl(combo);
    box = parts::Put<TCheckBox>(this, this, 360, top + 2, 126, 17);
    box->SetName(std::string("ckb") + name);
    box->SetCaption(use);
    // The handler outlives this call, so b keeps a copy of the pointer instead of referring to the
    // parameter.
    box->OnClick = [this, b = box](TObject*) { UseClicked(b); };
  };
  line("Beneficiary", "B&eneficiary", " Use Default &1", cbxBeneficiary, ckbBeneficiary);
  line("Beneficiary2", "Be&neficiary 2", " Use Default &2", cbxBeneficiary2, ckbBeneficiary2);
  line("Box", "&Box", " Use Default &3", cbxBox, ckbBox);
  line("Policy", "&Insurance Policy", " Use Default &4", cbxPolicy, ckbPolicy);
  line("Owner", "&Owner", " Use Default &5", cbxOwner, ckbOwner);
  line("Place", "&Place", " Use Default &6", cbxPlace, ckbPlace);
  line("Room", "&Room", " Use Default &7", cbxRoom, ckbRoom);
  line("Warranty", "&Warranty", " Use Default &8", cbxWarranty, ckbWarranty);
  LayOut(500, kRowTop + row * kRowHeight + 48, kRowTop + row * kRowHeight + 10);

  cbxPlace->OnChange = [this](TObject*) { FillRooms(); };
  ChainEnter({cbxBeneficiary, ckbBeneficiary, cbxBeneficiary2, ckbBeneficiary2, cbxBox, ckbBox,
              cbxPolicy, ckbPolicy, cbxOwner, ckbOwner, cbxPlace, ckbPlace, cbxRoom, ckbRoom,
              cbxWarranty, ckbWarranty, cmdOk});
}

void TfrmGlobalDefaults::LoadControls() {
  // A guard still set would swallow the first click fired below, and that use box would skip its
  // rules.
  clickGuard_ = false;
  const TEntryDefaults& d = Settings.EntryDefaults;
  const struct {
    TComboBox* combo;
    TNameCacheKind cache;
    TListType letter;
    int32_t number;
  } lists[] = {
      {cbxBeneficiary, TNameCacheKind::Beneficiary, TListType::Entity, d.Beneficiary},
      {cbxBeneficiary2, TNameCacheKind::Beneficiary, TListType::Entity, d.ContingentBeneficiary},
      {cbxBox, TNameCacheKind::Box, TListType::Box, d.Box},
      {cbxPolicy, TNameCacheKind::Policy, TListType::Policy, d.Policy},
      {cbxOwner, TNameCacheKind::Owner, TListType::Entity, d.Owner},
      {cbxPlace, TNameCacheKind::Place, TListType::Place, d.Place},
      {cbxWarranty, TNameCacheKind::Warranty, TListType::Warranty, d.Warranty}};
  for (const auto& l : lists) {
    FillFromCache(l.combo, l.cache);
    SelectName(l.combo, ListEntryName(l.letter, l.number));
  }
  // Comes after the loop because FillRooms takes the place from the text of cbxPlace; the stored
  // room can be selected only once its name is listed.
  FillRooms();
  SelectName(cbxRoom, RoomNameOf(d.Place, d.Room));
  // Checking a box runs its rules, as a click does.
  ckbBeneficiary->SetChecked(d.UseBeneficiary);
  ckbBeneficiary2->SetChecked(d.UseContingentBeneficiary);
  // The order settles stored flags that conflict: from unchecked boxes, with the box, place and
  // room flags all true, the box is accepted here and the place and room are then refused with a
  // warning each.
  ckbBox->SetChecked(d.UseBox);
  ckbPolicy->SetChecked(d.UsePolicy);
  ckbOwner->SetChecked(d.UseOwner);
  ckbPlace->SetChecked(d.UsePlace);
  ckbRoom->SetChecked(d.UseRoom);
  ckbWarranty->SetChecked(d.UseWarranty);
}

// Looks up the number of the shown place and walks its room rows in Lists20. The table is left
// open, on its primary index and with its row moved; without a place it is not touched and the
// list stays empty.
void TfrmGlobalDefaults::FillRooms() {
  cbxRoom->Items()->BeginUpdate();
  cbxRoom->Items()->Clear();
  const int32_t place = ListEntryNumber(TListType::Place, cbxPlace->Text());
  if (place > 0) {
    zdb::TZDBTable& lists20 = *DataMod->Lists20;
    if (!lists20.Active()) lists20.Open();
    lists20.SetIndexName(schema::lists::PrimaryIndex);
    // Positions on the first room of the place, or on the next row in key order when it has none;
    // the test in the loop then ends it at once.
    lists20.LocateNearestKey({CurrentBookset, 0, "R", place});
    db::TField* bookset = rowfields::Field(lists20, schema::lists::Bookset);
    db::TField* book = rowfields::Field(lists20, schema::lists::Book);
    db::TField* type = rowfields::Field(lists20, schema::lists::ListType);
    db::TField* parent = rowfields::Field(lists20, schema::lists::Parent);
    db::TField* roomPlace = rowfields::Field(lists20, schema::lists::RoomPlace);
    db::TField* name = rowfields::Field(lists20, schema::lists::Name);
    for (; !lists20.IsEmpty() && !lists20.Eof(); lists20.Next()) {
      // Stopping at the first foreign row is enough because the index keeps the rooms of one place
      // together. For place 4, the first row with parent 5 ends the walk.
      if (bookset->AsInteger() != CurrentBookset || book->AsInteger() != 0 ||
          type->AsString() != "R" || parent->AsInteger() != place ||
          roomPlace->AsInteger() != place)
        break;
      cbxRoom->Items()->Add(name->AsString());
    }
  }
  cbxRoom->Items()->EndUpdate();
  // With no rooms the index is -1 and the text empty, which makes UseClicked refuse the room's use
  // box.
  cbxRoom->SetItemIndex(cbxRoom->Items()->Count() > 0 ? 0 : -1);
}

// Each branch tests the rules of one use box and puts the first one broken into refusal; null at
// the end accepts the click. Unchecking a refused box calls this method again, and that inner call
// returns at the guard.
void TfrmGlobalDefaults::UseClicked(TCheckBox* box) {
  if (clickGuard_) {
    clickGuard_ = false;
    return;
  }
  auto empty = [](TComboBox* combo) { return combo->Text().empty(); };
  // Compares the shown names, not entry numbers; two empty lists do not count as equal.
  auto sameBeneficiaries = [this] {
    return !cbxBeneficiary->Text().empty() && cbxBeneficiary->Text() == cbxBeneficiary2->Text();
  };
  const char* refusal = nullptr;
  bool beep = true;
  if (box == ckbBeneficiary) {
    if (empty(cbxBeneficiary)) {
      refusal = "No beneficiary selected.";
      beep = false;
    } else if (box->Checked() && ckbBeneficiary2->Checked() && sameBeneficiaries()) {
      refusal = "Default beneficiaries cannot be the same.";
    }
  } else if (box == ckbBeneficiary2) {
    if (empty(cbxBeneficiary2))
      refusal = "No beneficiary selected.";
    else if (box->Checked() && ckbBeneficiary->Checked() && sameBeneficiaries())
      refusal = "Default beneficiaries cannot be the same.";
  } else if (box == ckbBox) {
    // The box excludes place and room, while those two may be used together. The place and room
    // branches test the same rule from their side, so whichever was checked first stays.
    if (empty(cbxBox))
      refusal = "No box selected.";
    else if (ckbPlace->Checked() || ckbRoom->Checked())
      refusal = "Default box is not allowed when place or room is selected.";
  } else if (box == ckbPlace) {
    if (empty(cbxPlace))
      refusal = "No place selected.";
    else if (ckbBox->Checked())
      refusal = "Default place is not allowed when box is selected.";
  } else if (box == ckbRoom) {
    if (empty(cbxRoom))
      refusal = "No room selected.";
    else if (ckbBox->Checked())
      refusal = "Default room is not allowed when box is selected.";
  } else if (box == ckbPolicy) {
    if (empty(cbxPolicy)) refusal = "No insurance policy specified.";
  } else if (box == ckbOwner) {
    if (empty(cbxOwner)) refusal = "No owner selected.";
  } else if (box == ckbWarranty) {
    if (empty(cbxWarranty)) refusal = "No warranty specified.";
  }
  if (!refusal) return;
  if (beep && BeepOnMessages) MessageBeep(0);
  MessageDlg(refusal, mtWarning, {mbOK});
  // The guard holds only while this unchecking fires its click: a box that
  // is unchecked already fires none, and a guard left set would let the
  // next click pass its rules.
  clickGuard_ = true;
  box->SetChecked(false);
  clickGuard_ = false;
}

TEntryDefaults TfrmGlobalDefaults::Chosen() const {
  TEntryDefaults d;
  d.Beneficiary = ListEntryNumber(TListType::Entity, cbxBeneficiary->Text());
  d.ContingentBeneficiary = ListEntryNumber(TListType::Entity, cbxBeneficiary2->Text());
  d.Box = ListEntryNumber(TListType::Box, cbxBox->Text());
  d.Policy = ListEntryNumber(TListType::Policy, cbxPolicy->Text());
  d.Owner = ListEntryNumber(TListType::Entity, cbxOwner->Text());
  d.Place = ListEntryNumber(TListType::Place, cbxPlace->Text());
  // Needs d.Place set above, since a room's number is looked up within its place.
  d.Room = RoomNumberOf(d.Place, cbxRoom->Text());
  d.Warranty = ListEntryNumber(TListType::Warranty, cbxWarranty->Text());
  d.UseBeneficiary = ckbBeneficiary->Checked();
  d.UseContingentBeneficiary = ckbBeneficiary2->Checked();
  d.UseBox = ckbBox->Checked();
  d.UsePolicy = ckbPolicy->Checked();
  d.UseOwner = ckbOwner->Checked();
  d.UsePlace = ckbPlace->Checked();
  d.UseRoom = ckbRoom->Checked();
  d.UseWarranty = ckbWarranty->Checked();
  return d;
}

// Takes the copy that Changed and CopyToMemory use; it refuses nothing, so the result is always
// true.
bool TfrmGlobalDefaults::ReadControls() {
  chosen_ = Chosen();
  return true;
}

// Compares all numbers and flags, so another owner counts as a change even while its use box is
// unchecked.
bool TfrmGlobalDefaults::Changed() const {
  return !(chosen_ == Settings.EntryDefaults);
}

// Replaces the whole set, including the box number that StoreEntryDefaults leaves out; the store
// reads Settings, so this has to come first.
void TfrmGlobalDefaults::CopyToMemory() {
  Settings.EntryDefaults = chosen_;
}

}  // namespace app
