// The columns of the item file, shared by the export and the import: per
// column its header, what it holds, the stored field the export reads, and
// the pair of the item being added that the import fills (an entry's name
// pair for an entry column). A new item field is one row here, and both
// follow.
//
// Threads: any (the table is read only).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CurrentItem.h"
#include "schema/Field.h"

namespace app {

// What a column of the item file holds and how its text is read back.
enum class TItemColumnKind : uint8_t {
  Book,      // the item book's name
  Text,      // Field, a text
  Status,    // Field (IT0060), by its word
  Date,      // Field
  Flag,      // Field
  Number,    // Field, an integer
  Money,     // Field
  Float,     // Field
  Entry,     // Field holds the number of an entry of Letter (rooms: of the item's place)
  Pictures,  // the item's pictures
};

// The pair of CurrentItem a column's value goes into; none for the book and
// the pictures.
using TItemTarget =
    std::variant<std::monostate, TTextPair TCurrentItem::*, TIntPair TCurrentItem::*,
                 TShortPair TCurrentItem::*, TMoneyPair TCurrentItem::*, TFlagPair TCurrentItem::*,
                 TOldNew<double> TCurrentItem::*>;

struct TItemColumn {
  const char* Header;
  TItemColumnKind Kind;
  const schema::FieldSpec* Field;
  TListType Letter;
  TItemTarget Target;
  // The item editor edits the field through a control on Items20, which
  // its save reads: the import sets the field there too.
  bool OnRecord = false;
  // An empty value keeps what a new item has (the entry defaults, none, or
  // today's status date), as the editor's new item shows it.
  bool EmptyKeepsDefault = false;
};

// The columns in the file's order.
const std::vector<TItemColumn>& ItemColumns();

// The status words, in the order of the status boxes of the report options
// (CLAIM, GIFT, LOST, OWN, RECYCLE, SELL, SOLD, STOLEN, TRASH), then DELETE
// (an item marked for removal by status), with their codes.
struct TStatusName {
  TItemStatus Status;
  const char* Word;
};
inline constexpr int kExportStatusCount = 10;
const std::array<TStatusName, kExportStatusCount>& ExportStatuses();
// The word of a status code; empty for one without a word.
std::string_view StatusWordOf(TItemStatus status);

}  // namespace app
