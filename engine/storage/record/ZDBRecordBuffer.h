// Record and key buffers: the unit of every record exchange between the
// dataset layer, the cursors and the table data, and the routines that read
// and write one field of them.
//
// Record buffer (RecordBufferSize = DataSize + 7 bytes), n physical fields:
//
//   offset               size              content
//   0                    B = ceil(n / 8)   null bitmap: bit i (bit i mod 8 of
//                                          byte i div 8) set = field i NULL
//   B                    ...               field values at their MemoryOffset,
//                                          MemorySize bytes each, in memory form
//   DataSize             6                 TZDBRecordID (PageNo Int32, Slot
//                                          UInt16), little-endian
//   DataSize + 6         1                 bookmark flag of the dataset layer;
//                                          the engine writes 3 after an insert
//
// DataSize is the memory offset of the last field plus its memory size (0
// without fields). The dataset layer keeps its calculated fields behind the
// record, from DataSize + 7.
//
// Key buffer (KeyBufferSize = DataSize + 6 bytes): the first DataSize bytes
// as a record buffer (the index columns set, the others NULL), then a
// modified flag byte, an exclusive flag byte and an Int32 count of key
// fields, all three the dataset layer's. The engine reads only the first
// DataSize bytes.
//
// Field values cross to the dataset layer in its own forms for four types:
// SHORTINT as a 16-bit integer, CARDINAL as a 64-bit integer, SINGLE and
// EXTENDED as doubles; every other type in its memory form.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

class TZDBFieldDef;
class TZDBFieldDefs;
class TZDBVariant;

// Bookmark flag the engine leaves behind an inserted record.
inline constexpr uint8_t kInsertedBookmarkFlag = 3;

// Reads physical field fieldNo of buffer into data: False when the field is
// NULL, True otherwise (data is then filled unless it is nullptr; BLOB
// fields fill nothing). A field number outside the definitions raises 10000.
bool ReadRecordField(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, void* data,
                     const uint8_t* buffer);
// Where physical field FieldNo sits in a record buffer and of what type it
// is: what ReadRecordField and WriteRecordField look up in the definitions,
// taken once by a reader or writer of the same field in many records. It
// holds while the layout does (the table open).
struct TZDBFieldPlace {
  int32_t FieldNo = 0;  // its NULL bit
  int32_t Offset = 0;   // MemoryOffset
  int32_t Size = 0;     // MemorySize
  TZDBSQLDataType Type = dtNone;
  TZDBStorageDataType Base = stNone;
};
// A field number outside the definitions raises code.
TZDBFieldPlace RecordFieldPlace(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, int32_t code);
// ReadRecordField and WriteRecordField of the field at place.
bool ReadFieldAt(const TZDBFieldPlace& place, void* data, const uint8_t* buffer);
// ReadFieldAt hands out the field's value as its stored bytes, unchanged:
// not a type it widens, nor a BLOB, which it does not copy.
bool ReadsAsStored(const TZDBFieldPlace& place);
void WriteFieldAt(const TZDBFieldPlace& place, const void* data, uint8_t* buffer);
// Writes physical field fieldNo of buffer from data. The field becomes NULL
// (its value bytes left as they are) for nullptr data and for a text whose
// first character is zero; a text is copied up to its terminator and the
// rest of the field zero-filled, so that data may be shorter than the field.
// A field number outside the definitions raises 10004.
void WriteRecordField(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, const void* data,
                      uint8_t* buffer);
// Writes value, which is of the field's storage type, into field fieldNo of
// buffer: NULL sets the field's NULL bit; otherwise the bit is cleared and
// at most MemorySize bytes are written, the rest of the field zero; a text
// longer than the field is cut and keeps its terminator.
void WriteVariantField(int32_t fieldNo, const TZDBFieldDef& def, const TZDBVariant& value,
                       uint8_t* buffer);
// True when the first count bytes of a and b are equal; nullptr raises
// 10122 (a) or 10123 (b).
bool CompareRecordBuffers(const uint8_t* a, const uint8_t* b, int32_t count);

}  // namespace zdb
