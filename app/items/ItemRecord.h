// The item record's load and store between the Items row on the editor's
// cursor Items20 and CurrentItem (app/datamodel/CurrentItem.h), and the
// small services around it: a new item's record and insert buffer, whether
// anything was entered for a new item, whether anything was changed on a
// stored one.
//
// Load: every Old value from the row, references by number with their
// names looked up (NoSelectionText when the entry is missing), dates as
// texts in the record's date format (RecordDayFirst, the bookset's dash
// option; a zero date is an empty text), then every New value := its Old
// one. Store: the New values into the row, references by the number of
// their names, date texts read back in the record's day order ("-" read as
// "/"; an empty text is the zero date), an item in a box at its box's
// place, room and zone. The fields the editor's data-aware controls edit
// on Items20 itself (quantity, sizes, weight, the five amounts, the notes)
// are the freshest New values: the store reads them from the row.
//
// Threads: the GUI thread only; the data module's Items20 and Lists20.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <array>

#include "app/datamodel/CurrentItem.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// Fills CurrentItem from the row Items20 stands on (in add mode the
// acquired, purchase, sold, value-type, borrowed and returned dates keep
// their texts), every New value equal to its Old one.
void LoadCurrentItem();

// Readies CurrentItem and the insert buffer of Items20 (in insert state)
// for a new item: the entry defaults in use, today's dates, the category
// and the acquired or purchase date of the item added before kept.
void PrepareNewItem();

// Every field of the Items20 record buffer to its initial value.
void ClearItems20Record();

// The fields of the row from `first` to `last` in stored order to 0,
// false, the zero date or the empty text.
void ClearItemFields(zdb::TZDBTable& row, const schema::FieldSpec& first,
                     const schema::FieldSpec& last);

// The eight size fields of an item, in the order of the Locate page: the
// record's pair and the stored field.
struct TItemSizeField {
  TIntPair TCurrentItem::*Pair;
  const schema::IntField* Field;
};
const std::array<TItemSizeField, 8>& ItemSizeFields();
// The size fields of the row into one side of the record's pairs
// (&TIntPair::Old or &TIntPair::New); the volume is not among them.
void ReadItemSizes(TCurrentItem& c, const zdb::TZDBTable& row, int32_t TIntPair::*side);

// Something was entered for the item being added.
bool NewItemHasData();

// Above 0 when a member of the item being edited was changed; 0 also when
// only the status became "9" (delete).
int16_t CountItemChanges();

// Whether two date texts stand for different dates (empty texts compare
// as texts; others are read in the record's day order).
bool DateTextsDiffer(std::string_view a, std::string_view b);

// ---- The store, for the item services.

// The date of a date text in the record's day order ("-" read as "/"); 0
// for an empty text. A text that is no date raises rtl::EConvertError.
rtl::TDateTime DateOfItemText(std::string_view text);

// The New values of CurrentItem into the row on Items20 (in insert or edit
// state), as an addition and a change both write them: the key and texts,
// the status word and date, the category, the location (a boxed item at its
// box's place, room and zone), the dates, every reference, the documents,
// the value type's fields and dates. The New numbers of the references take
// the numbers written; the New sizes, weight, volume and amounts take the
// row's data-aware fields.
void StoreItemRecord(zdb::TZDBTable& items);

}  // namespace app
