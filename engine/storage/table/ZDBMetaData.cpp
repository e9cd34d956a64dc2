/*
 * Implements the field, index and constraint definitions of a table, the lists that own them, and
 * their stored binary form. Each save method has a load method that reads the same elements in the
 * same order, so the two must be changed together. Elements carry separate error codes for writing
 * and reading, which tell where a failure occurred. Loading checks counts, lengths and type
 * numbers before relying on them. Lists are copied by creating a definition of the right class and
 * letting its Assign take over the values.
 */
#include "engine/storage/table/ZDBMetaData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"

namespace zdb {

namespace {

// Largest declared size a stored field may carry: its record bytes must fit
// an Int32 with room to spare.
constexpr int32_t kMaxFieldSize = 0x0FFFFFFF;

// ---- elements of the stored forms ----

// Bytes the stream still holds after its position.
int64_t Remaining(rtl::TStream& s) {
  // Clamped at 0, so that a position past the end counts as nothing left. The loaders divide this
  // by the least size of an element to bound a stored count.
  return std::max<int64_t>(0, s.Size() - s.Position());
}

[[noreturn]] void BadValue(int32_t code, const char* what, int64_t value) {
  throw EZDBException::CreateFmt(code, "Invalid stored definition: %s = %d", what, value);
}

// The size is compared as Int64, before the casts to Int32 or Byte that could cut it.
void CheckNameLength(const std::string& name, int32_t maxLength, int32_t code) {
  if (static_cast<int64_t>(name.size()) > maxLength) {
    throw EZDBException::CreateFmt(code,
                                   "Cannot store name '%s': %d characters, at most %d allowed",
                                   name, static_cast<int32_t>(name.size()), maxLength);
  }
}

// A name of the definition head: one length byte, then the characters.
void WriteShortName(rtl::TStream& s, const std::string& name, int32_t lengthCode,
                    int32_t charsCode) {
  // 255 is the most one length byte can hold. Without the check a name of 256 characters would be
  // written with length 0.
  CheckNameLength(name, 255, lengthCode);
  WriteU8(s, static_cast<uint8_t>(name.size()), lengthCode);
  WriteStreamChecked(name.data(), static_cast<int32_t>(name.size()), s, charsCode);
}

std::string ReadShortName(rtl::TStream& s, int32_t lengthCode, int32_t charsCode) {
  const uint8_t length = ReadU8(s, lengthCode);
  // The length byte bounds the name at 255 characters, so no further check is needed; a length of
  // 0 gives an empty name.
  std::string name(length, '\0');
  ReadStreamChecked(name.data(), length, s, charsCode);
  return name;
}

// A name preceded by P = length + 1 (a Byte or an Int32), then the name as a
// length-prefixed string of P bytes.
void WritePrefixedName(rtl::TStream& s, const std::string& name, bool int32Prefix,
                       int32_t prefixCode, int32_t stringCode) {
  // A Byte prefix holds length + 1, so such names stop at 254 characters.
  CheckNameLength(name, int32Prefix ? 255 : kMaxShortPrefixedNameLength, prefixCode);
  const auto length = static_cast<int32_t>(name.size());
  if (int32Prefix) {
    WriteI32(s, length + 1, prefixCode);
  } else {
    WriteU8(s, static_cast<uint8_t>(length + 1), prefixCode);
  }
  // One length byte and up to 255 characters fill the 256 bytes exactly, which the length check
  // above guarantees. The name AGE is stored as prefix 4, then the byte 3, then the three
  // characters.
  uint8_t bytes[256];
  bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(bytes + 1, name.data(), name.size());
  WriteStreamChecked(bytes, length + 1, s, stringCode);
}

std::string ReadPrefixedName(rtl::TStream& s, bool int32Prefix, int32_t prefixCode,
                             int32_t stringCode) {
  const int32_t p = int32Prefix ? ReadI32(s, prefixCode) : ReadU8(s, prefixCode);
  // The prefix counts the inner length byte too, so even an empty name has 1. The upper limit is
  // the size of the buffer below and must be checked before reading into it.
  if (p < 1 || p > 256) BadValue(prefixCode, "name prefix", p);
  uint8_t bytes[256];
  ReadStreamChecked(bytes, p, s, stringCode);
  // The length is stored twice and both must agree: prefix 4 requires the inner byte 3.
  if (bytes[0] != p - 1) BadValue(stringCode, "name length", bytes[0]);
  return std::string(reinterpret_cast<const char*>(bytes + 1), static_cast<size_t>(p - 1));
}

// Error codes for the three object references of a constraint, indexed by pair, so that an
// exception's code tells which id, prefix or name failed. The tables below differ by constraint
// kind and direction, which lets WritePairs and ReadPairs serve them all.
struct PairCodes {
  int32_t objectID[3];
  int32_t prefix[3];
  int32_t name[3];
};

// NOT NULL: write / read codes of the three pairs.
constexpr PairCodes kNotNullWrite = {
    {ecMetaNotNullWriteObjectID1, ecMetaNotNullWriteObjectID2, ecMetaNotNullWriteObjectID3},
    {ecMetaNotNullWritePrefix1, ecMetaNotNullWritePrefix2, ecMetaNotNullWritePrefix3},
    {ecMetaNotNullWriteName1, ecMetaNotNullWriteName2, ecMetaNotNullWriteName3}};
constexpr PairCodes kNotNullRead = {
    {ecMetaNotNullReadObjectID1, ecMetaNotNullReadObjectID2, ecMetaNotNullReadObjectID3},
    {ecMetaNotNullReadPrefix1, ecMetaNotNullReadPrefix2, ecMetaNotNullReadPrefix3},
    {ecMetaNotNullReadName1, ecMetaNotNullReadName2, ecMetaNotNullReadName3}};
constexpr PairCodes kCheckWrite = {
    {ecMetaCheckWriteObjectID1, ecMetaCheckWriteObjectID2, ecMetaCheckWriteObjectID3},
    {ecMetaCheckWritePrefix1, ecMetaCheckWritePrefix2, ecMetaCheckWritePrefix3},
    {ecMetaCheckWriteName1, ecMetaCheckWriteName2, ecMetaCheckWriteName3}};
constexpr PairCodes kCheckRead = {
    {ecMetaCheckReadObjectID1, ecMetaCheckReadObjectID2, ecMetaCheckReadObjectID3},
    {ecMetaCheckReadPrefix1, ecMetaCheckReadPrefix2, ecMetaCheckReadPrefix3},
    {ecMetaCheckReadName1, ecMetaCheckReadName2, ecMetaCheckReadName3}};
constexpr PairCodes kUniqueWrite = {
    {ecMetaUniqueWriteObjectID1, ecMetaUniqueWriteObjectID2, ecMetaUniqueWriteObjectID3},
    {ecMetaUniqueWritePrefix1, ecMetaUniqueWritePrefix2, ecMetaUniqueWritePrefix3},
    {ecMetaUniqueWriteName1, ecMetaUniqueWriteName2, ecMetaUniqueWriteName3}};
constexpr PairCodes kUniqueRead = {
    {ecMetaUniqueReadObjectID1, ecMetaUniqueReadObjectID2, ecMetaUniqueReadObjectID3},
    {ecMetaUniqueReadPrefix1, ecMetaUniqueReadPrefix2, ecMetaUniqueReadPrefix3},
    {ecMetaUniqueReadName1, ecMetaUniqueReadName2, ecMetaUniqueReadName3}};

// All three ids come first, then the three names. The width of the name prefix is not recorded in
// the stream: unique constraints use the Int32 form, NOT NULL and CHECK the Byte form, and the
// reader must pass the same choice as the writer.
void WritePairs(rtl::TStream& s, const std::array<TZDBObjectRef, 3>& pairs, const PairCodes& codes,
                bool int32Prefix) {
  for (int i = 0; i < 3; ++i) WriteI32(s, pairs[i].ObjectID, codes.objectID[i]);
  for (int i = 0; i < 3; ++i) {
    WritePrefixedName(s, pairs[i].Name, int32Prefix, codes.prefix[i], codes.name[i]);
  }
}

void ReadPairs(rtl::TStream& s, std::array<TZDBObjectRef, 3>& pairs, const PairCodes& codes,
               bool int32Prefix) {
  for (int i = 0; i < 3; ++i) pairs[i].ObjectID = ReadI32(s, codes.objectID[i]);
  for (int i = 0; i < 3; ++i) {
    pairs[i].Name = ReadPrefixedName(s, int32Prefix, codes.prefix[i], codes.name[i]);
  }
}

// A definition of a class without subclasses is of that class when its
// dynamic type is: a check cheaper than a cast through the hierarchy (every
// cursor that opens copies its table's lists).
template <class T>
const T& SourceAs(const TZDBMetaObjectDef& source) {
  if constexpr (std::is_final_v<T>) {
    // typeid of a reference to a polymorphic object gives its dynamic type, so equality makes the
    // static_cast below valid.
    if (typeid(source) != typeid(T)) throw rtl::Exception("Invalid class typecast");
    return static_cast<const T&>(source);
  } else {
    // T may have subclasses, as TZDBConstraintDef does, and these must be accepted too, which an
    // exact type comparison would refuse.
    const auto* typed = dynamic_cast<const T*>(&source);
    if (typed == nullptr) throw rtl::Exception("Invalid class typecast");
    return *typed;
  }
}

}  // namespace

// ---- TZDBMetaObjectDef ----

void TZDBMetaObjectDef::Assign(const TZDBMetaObjectDef& source) {
  // The id is copied along with the name, so a copy denotes the same object as its source.
  Name = source.Name;
  ObjectID = source.ObjectID;
}

// The common head of a stored definition, name and then id. The subclasses call it before reading
// their own elements.
void TZDBMetaObjectDef::LoadFromStream(rtl::TStream& stream) {
  Name = ReadShortName(stream, ecMetaReadNameLength, ecMetaReadName);
  ObjectID = ReadI32(stream, ecMetaReadObjectID);
}

void TZDBMetaObjectDef::SaveToStream(rtl::TStream& stream) const {
  WriteShortName(stream, Name, ecMetaWriteNameLength, ecMetaWriteName);
  WriteI32(stream, ObjectID, ecMetaWriteObjectID);
}

// ---- TZDBFieldDef ----

TZDBFieldDef::TZDBFieldDef() {
  ObjectID = -1;
}

void TZDBFieldDef::Assign(const TZDBMetaObjectDef& source) {
  // The class is checked before any member changes, so a source of another class leaves this
  // definition as it was.
  const auto& field = SourceAs<TZDBFieldDef>(source);
  TZDBMetaObjectDef::Assign(source);
  BaseType = field.BaseType;
  AdvancedType = field.AdvancedType;
  Size = field.Size;
  StoredSize = field.StoredSize;
  MemorySize = field.MemorySize;
  StoredOffset = field.StoredOffset;
  MemoryOffset = field.MemoryOffset;
  DefaultValue.Assign(field.DefaultValue, true);
  CompressionAlgorithm = field.CompressionAlgorithm;
  CompressionMode = field.CompressionMode;
  BlockSize = field.BlockSize;
  Increment = field.Increment;
  InitialValue = field.InitialValue;
  MinValue = field.MinValue;
  MaxValue = field.MaxValue;
  Cycled = field.Cycled;
}

void TZDBFieldDef::SetDataType(TZDBSQLDataType advancedType, int32_t size) {
  // Looked up before anything is assigned: an unsupported type raises the error and the definition
  // keeps its old type and sizes.
  const TZDBStorageDataType base = SQLTypeToStorageType(advancedType);
  if (base == stNone) {
    throw EZDBException::CreateFmt(ecMetaFieldTypeUnsupported, "Unsupported data type '%s'",
                                   SQLTypeName(advancedType));
  }
  AdvancedType = advancedType;
  BaseType = base;
  Size = size;
  CalcSizes();
}

// A BLOB field takes 6 bytes in the stored record whatever its size in memory; other types take
// the same in both. Offsets are not touched, so after a size change the list's CalcOffsets has to
// run again.
void TZDBFieldDef::CalcSizes() {
  MemorySize = GetDataSize(BaseType, Size);
  StoredSize = IsBlobStorageType(BaseType) ? 6 : MemorySize;
}

void TZDBFieldDef::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDef::LoadFromStream(stream);
  const uint8_t base = ReadU8(stream, ecMetaReadFieldBaseType);
  // The number is checked before the cast to the enumeration. The base type starts at 1, whereas
  // the advanced type below may be 0.
  if (base < 1 || base > kStorageTypeCount) BadValue(ecMetaReadFieldBaseType, "BaseType", base);
  BaseType = static_cast<TZDBStorageDataType>(base);
  const uint8_t advanced = ReadU8(stream, ecMetaReadFieldAdvancedType);
  if (advanced > kSQLTypeCount) BadValue(ecMetaReadFieldAdvancedType, "AdvancedType", advanced);
  AdvancedType = static_cast<TZDBSQLDataType>(advanced);
  Size = ReadI32(stream, ecMetaReadFieldSize);
  // Bounded before CalcSizes at the end computes with it.
  if (Size < 0 || Size > kMaxFieldSize) BadValue(ecMetaReadFieldSize, "Size", Size);
  // These three elements exist in the stream only for BLOB fields, so BaseType has to be known
  // before this point. For other fields the members keep the values they had.
  if (IsBlobStorageType(BaseType)) {
    CompressionAlgorithm = ReadU8(stream, ecMetaReadFieldCompressionAlgorithm);
    CompressionMode = ReadU8(stream, ecMetaReadFieldCompressionMode);
    BlockSize = ReadI32(stream, ecMetaReadFieldBlockSize);
    if (BlockSize < 1) BadValue(ecMetaReadFieldBlockSize, "BlockSize", BlockSize);
  }
  Increment = ReadI64(stream, ecMetaReadFieldIncrement);
  InitialValue = ReadI64(stream, ecMetaReadFieldInitialValue);
  MinValue = ReadI64(stream, ecMetaReadFieldMinValue);
  MaxValue = ReadI64(stream, ecMetaReadFieldMaxValue);
  Cycled = ReadU8(stream, ecMetaReadFieldCycled);
  // The default value is cleared to the field's base type before its stored form is read, which
  // again needs BaseType first.
  DefaultValue.Clear(BaseType);
  DefaultValue.LoadFromStream(stream);
  // The sizes are not stored but derived again from BaseType and Size. The offsets stay unset
  // here; they depend on the other fields of the list.
  CalcSizes();
}

// StoredSize, MemorySize and both offsets are left out, as they can be derived. The BLOB elements
// are written under the same condition that LoadFromStream reads them.
void TZDBFieldDef::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDef::SaveToStream(stream);
  WriteU8(stream, BaseType, ecMetaWriteFieldBaseType);
  WriteU8(stream, AdvancedType, ecMetaWriteFieldAdvancedType);
  WriteI32(stream, Size, ecMetaWriteFieldSize);
  if (IsBlobStorageType(BaseType)) {
    WriteU8(stream, CompressionAlgorithm, ecMetaWriteFieldCompressionAlgorithm);
    WriteU8(stream, CompressionMode, ecMetaWriteFieldCompressionMode);
    WriteI32(stream, BlockSize, ecMetaWriteFieldBlockSize);
  }
  WriteI64(stream, Increment, ecMetaWriteFieldIncrement);
  WriteI64(stream, InitialValue, ecMetaWriteFieldInitialValue);
  WriteI64(stream, MinValue, ecMetaWriteFieldMinValue);
  WriteI64(stream, MaxValue, ecMetaWriteFieldMaxValue);
  WriteU8(stream, Cycled, ecMetaWriteFieldCycled);
  DefaultValue.SaveToStream(stream);
}

// ---- TZDBIndexDef ----

void TZDBIndexDef::Assign(const TZDBMetaObjectDef& source) {
  const auto& index = SourceAs<TZDBIndexDef>(source);
  TZDBMetaObjectDef::Assign(source);
  Kind = index.Kind;
  // The columns are held through unique_ptr, so each one is copied into a new object, and the copy
  // can change without affecting the source.
  Columns.clear();
  for (const auto& column : index.Columns) {
    Columns.push_back(std::make_unique<TZDBIndexColumn>(*column));
  }
  Unique = index.Unique;
  Primary = index.Primary;
  RootPageNo = index.RootPageNo;
  // These last three members are not part of the stored form, but a copy made in memory keeps
  // them, so a temporary index stays temporary and with its owner.
  Temporary = index.Temporary;
  OwnerSessionID = index.OwnerSessionID;
  BuildStamp = index.BuildStamp;
}

// A negative count is taken as 0. The loop adds real column objects, because resize alone would
// fill up with null pointers; after it, resize can only cut columns off the end.
void TZDBIndexDef::SetColumnCount(int32_t count) {
  count = std::max(count, 0);
  while (static_cast<int32_t>(Columns.size()) < count) {
    Columns.push_back(std::make_unique<TZDBIndexColumn>());
  }
  Columns.resize(static_cast<size_t>(count));
}

void TZDBIndexDef::SetColumns(const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& ascDescList,
                              const std::vector<std::string>& caseOptions) {
  const char* text = "Error - different list lengths. L1 = %d, L2 = %d";
  // The three lists run in parallel and must be equally long. Both checks come before the columns
  // are cleared, so a mismatch leaves the definition unchanged.
  const auto count = static_cast<int32_t>(fieldNames.size());
  if (count != static_cast<int32_t>(ascDescList.size())) {
    throw EZDBException::CreateFmt(ecMetaSetColumnsOrders, text, count,
                                   static_cast<int32_t>(ascDescList.size()));
  }
  if (count != static_cast<int32_t>(caseOptions.size())) {
    throw EZDBException::CreateFmt(ecMetaSetColumnsCases, text, count,
                                   static_cast<int32_t>(caseOptions.size()));
  }
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto column = std::make_unique<TZDBIndexColumn>();
    column->FieldName = fieldNames[i];
    // Flags are bytes, 255 for set, and are tested elsewhere as different from 0. Only the exact
    // text DESC gives a descending column and only NO_CASE a case-insensitive one; other texts,
    // lower case included, leave the flag at 0.
    column->Descending = ascDescList[i] == "DESC" ? 255 : 0;
    column->CaseInsensitive = caseOptions[i] == "NO_CASE" ? 255 : 0;
    column->MaxIndexedSize = 20;
    Columns.push_back(std::move(column));
  }
}

void TZDBIndexDef::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDef::LoadFromStream(stream);
  Kind = ReadU8(stream, ecMetaReadIndexKind);
  Unique = ReadU8(stream, ecMetaReadIndexUnique);
  Primary = ReadU8(stream, ecMetaReadIndexPrimary);
  // Seven bytes are the length byte of an empty name, two flag bytes and the Int32 MaxIndexedSize.
  // With 70 bytes left a count above 10 is refused, before it can drive the loop below.
  const int32_t count = ReadI32(stream, ecMetaReadIndexColumnCount);
  // A column takes at least 7 bytes.
  if (count < 0 || count > Remaining(stream) / 7)
    BadValue(ecMetaReadIndexColumnCount, "column count", count);
  RootPageNo = ReadI32(stream, ecMetaReadIndexRootPageNo);
  // -1 is the only negative value accepted.
  if (RootPageNo < -1) BadValue(ecMetaReadIndexRootPageNo, "RootPageNo", RootPageNo);
  // TZDBIndexDefs leaves temporary indexes out when saving, so a loaded definition is a persistent
  // one.
  Temporary = 0;
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto column = std::make_unique<TZDBIndexColumn>();
    column->FieldName =
        ReadShortName(stream, ecMetaReadIndexColumnNameLength, ecMetaReadIndexColumnName);
    column->Descending = ReadU8(stream, ecMetaReadIndexDescending);
    column->CaseInsensitive = ReadU8(stream, ecMetaReadIndexCaseInsensitive);
    column->MaxIndexedSize = ReadI32(stream, ecMetaReadIndexMaxIndexedSize);
    if (column->MaxIndexedSize < 0)
      BadValue(ecMetaReadIndexMaxIndexedSize, "MaxIndexedSize", column->MaxIndexedSize);
    Columns.push_back(std::move(column));
  }
}

// Temporary, OwnerSessionID and BuildStamp are not written. The column count and the root page
// both precede the columns, as LoadFromStream expects.
void TZDBIndexDef::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDef::SaveToStream(stream);
  WriteU8(stream, Kind, ecMetaWriteIndexKind);
  WriteU8(stream, Unique, ecMetaWriteIndexUnique);
  WriteU8(stream, Primary, ecMetaWriteIndexPrimary);
  WriteI32(stream, GetColumnCount(), ecMetaWriteIndexColumnCount);
  WriteI32(stream, RootPageNo, ecMetaWriteIndexRootPageNo);
  for (const auto& column : Columns) {
    WriteShortName(stream, column->FieldName, ecMetaWriteIndexColumnNameLength,
                   ecMetaWriteIndexColumnName);
    WriteU8(stream, column->Descending, ecMetaWriteIndexDescending);
    WriteU8(stream, column->CaseInsensitive, ecMetaWriteIndexCaseInsensitive);
    WriteI32(stream, column->MaxIndexedSize, ecMetaWriteIndexMaxIndexedSize);
  }
}

// ---- constraints ----

void TZDBConstraintDef::Assign(const TZDBMetaObjectDef& source) {
  // Kind is not copied: TZDBConstraintDefs::Assign has already created an object of the source's
  // kind.
  const auto& constraint = SourceAs<TZDBConstraintDef>(source);
  TZDBMetaObjectDef::Assign(source);
  Pairs = constraint.Pairs;
}

void TZDBConstraintDefNotNull::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDef::LoadFromStream(stream);
  ReadPairs(stream, Pairs, kNotNullRead, false);
}

void TZDBConstraintDefNotNull::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDef::SaveToStream(stream);
  WritePairs(stream, Pairs, kNotNullWrite, false);
}

void TZDBConstraintDefCheck::Assign(const TZDBMetaObjectDef& source) {
  // The source must itself be a CHECK constraint; another kind is refused here, before the base
  // class copies name, id and pairs.
  const auto& check = SourceAs<TZDBConstraintDefCheck>(source);
  TZDBConstraintDef::Assign(source);
  MinValue.Assign(check.MinValue, true);
  MaxValue.Assign(check.MaxValue, true);
}

void TZDBConstraintDefCheck::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDef::LoadFromStream(stream);
  ReadPairs(stream, Pairs, kCheckRead, false);
  // The two limits follow the pairs, minimum first, in the order SaveToStream writes them.
  MinValue.LoadFromStream(stream);
  MaxValue.LoadFromStream(stream);
}

void TZDBConstraintDefCheck::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDef::SaveToStream(stream);
  WritePairs(stream, Pairs, kCheckWrite, false);
  MinValue.SaveToStream(stream);
  MaxValue.SaveToStream(stream);
}

void TZDBConstraintDefUnique::Assign(const TZDBMetaObjectDef& source) {
  const auto& unique = SourceAs<TZDBConstraintDefUnique>(source);
  TZDBConstraintDef::Assign(source);
  // Unlike index columns these are held by value, so copying the vector copies the columns
  // themselves.
  Columns = unique.Columns;
}

void TZDBConstraintDefUnique::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDef::LoadFromStream(stream);
  ReadPairs(stream, Pairs, kUniqueRead, true);
  // Nine bytes are the Int32 field id, the Int32 name prefix and the inner length byte of an empty
  // name. With 90 bytes left at most 10 columns are accepted.
  const int32_t count = ReadI32(stream, ecMetaReadUniqueColumnCount);
  // A column takes at least 9 bytes.
  if (count < 0 || count > Remaining(stream) / 9)
    BadValue(ecMetaReadUniqueColumnCount, "column count", count);
  Columns.clear();
  for (int32_t i = 0; i < count; ++i) {
    TZDBConstraintColumn column;
    column.FieldObjectID = ReadI32(stream, ecMetaReadUniqueFieldObjectID);
    // Column names use the Int32 prefix, the same form as the pair names of this kind, so up to
    // 255 characters fit.
    column.ColumnName = ReadPrefixedName(stream, true, ecMetaReadUniqueColumnNameLength,
                                         ecMetaReadUniqueColumnName);
    Columns.push_back(std::move(column));
  }
}

void TZDBConstraintDefUnique::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDef::SaveToStream(stream);
  WritePairs(stream, Pairs, kUniqueWrite, true);
  WriteI32(stream, static_cast<int32_t>(Columns.size()), ecMetaWriteUniqueColumnCount);
  for (const TZDBConstraintColumn& column : Columns) {
    WriteI32(stream, column.FieldObjectID, ecMetaWriteUniqueFieldObjectID);
    WritePrefixedName(stream, column.ColumnName, true, ecMetaWriteUniqueColumnNameLength,
                      ecMetaWriteUniqueColumnName);
  }
}

// Builds the name from the field names: a primary index over ID and CODE gives C_PK$ID$CODE, any
// other index over CODE gives C_Unique$CODE. The result is cut to the length the constraint kind
// can store.
std::string IndexConstraintName(const TZDBIndexDef& index) {
  std::string name = index.Primary != 0 ? "C_PK" : "C_Unique";
  for (const auto& column : index.Columns) {
    name += '$';
    name += column->FieldName;
  }
  return CutConstraintName(index.Primary != 0 ? ckPrimaryKey : ckUnique, std::move(name));
}

// Primary is tested first, so an index with both flags set yields one primary key constraint and
// no unique one. An index with neither yields null and leaves the list unchanged. The list owns
// the new constraint.
TZDBConstraintDef* AddIndexKeyConstraint(const TZDBIndexDef& index,
                                         TZDBConstraintDefs& constraints) {
  TZDBConstraintDefUnique* key = nullptr;
  if (index.Primary != 0) {
    key = constraints.AddPrimaryKey();
  } else if (index.Unique != 0) {
    key = constraints.AddUnique();
  } else {
    return nullptr;
  }
  key->Name = IndexConstraintName(index);
  // The third pair ties the constraint to its index, by name and by object id.
  key->Pairs[2].Name = index.Name;
  key->Pairs[2].ObjectID = index.ObjectID;
  // The columns are identified by field name here; the field id is set to 0.
  for (const auto& column : index.Columns) key->Columns.push_back({column->FieldName, 0});
  return key;
}

std::string CutConstraintName(TZDBConstraintKind kind, std::string name) {
  // The limit follows the stored form: NOT NULL and CHECK names go under a Byte prefix and stop at
  // 254 characters, the key constraints use an Int32 prefix and may have 255. Cutting here keeps a
  // long generated name from being refused when it is saved.
  const size_t limit = kind == ckNotNull || kind == ckCheck ? kMaxShortPrefixedNameLength : 255;
  if (name.size() > limit) name.resize(limit);
  return name;
}

// ---- TZDBMetaObjectDefs ----

int32_t TZDBMetaObjectDefs::AddDef(std::unique_ptr<TZDBMetaObjectDef> def) {
  // The list takes ownership, and the answer is the position of the new definition at the end.
  items_.push_back(std::move(def));
  return GetCount() - 1;
}

TZDBMetaObjectDef* TZDBMetaObjectDefs::InternalAddCreated() {
  // The base list does not know which class of definition to create. A list class that relies on
  // the base Assign has to override this.
  throw EZDBException::CreateFmt(ecMetaAddCreatedAbstract,
                                 "The method '%s' not overrided in class '%s'",
                                 "InternalAddCreated", ClassName());
}

int32_t TZDBMetaObjectDefs::ReadCount(rtl::TStream& stream, int32_t readCode) {
  // With 100 bytes left a count of 101 is refused, so a damaged count cannot make the list classes
  // loop far beyond the data.
  const int32_t count = ReadI32(stream, readCode);
  // Every definition takes at least one byte.
  if (count < 0 || count > Remaining(stream)) BadValue(readCode, "count", count);
  return count;
}

// Only empties the list and reads the count; the list classes call it first and then read
// LoadedCount definitions themselves. The old definitions are gone even when reading the count
// fails.
void TZDBMetaObjectDefs::LoadFromStream(rtl::TStream& stream) {
  Clear();
  LoadedCount = ReadCount(stream, ecMetaReadCount);
}

void TZDBMetaObjectDefs::SaveToStream(rtl::TStream& stream) const {
  WriteI32(stream, GetCount(), ecMetaWriteCount);
}

void TZDBMetaObjectDefs::Assign(const TZDBMetaObjectDefs& source) {
  // The list is emptied before the copy starts, so when an error ends the copy it holds just the
  // definitions copied up to then.
  Clear();
  const int32_t count = source.GetCount();
  // A name is checked against the names before it as IndexOfName compares
  // them: pair by pair in a short list (every cursor that opens copies its
  // table's lists: no string made), through a set of the upper-cased names
  // in a long one (one look-up per definition however many there are).
  constexpr int32_t kShortList = 32;
  std::unordered_set<std::string> names;
  items_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const TZDBMetaObjectDef& def = *source.Get(i);
    bool duplicate = false;
    if (count <= kShortList) {
      for (int32_t j = 0; j < i && !duplicate; ++j)
        duplicate = rtl::AnsiSameUpperCase(source.Get(j)->Name, def.Name);
    } else {
      // insert answers false in second when the upper-cased name is already in the set, so one
      // call both tests and records it.
      duplicate = !names.insert(rtl::AnsiUpperCase(def.Name)).second;
    }
    // Tested before the copy is made, so the second holder of a name never enters the list. The
    // code and the text are the same for index lists, which are copied through here too.
    if (duplicate) {
      throw EZDBException::CreateFmt(ecMetaDuplicateFieldName, "Duplicate field name %s", def.Name);
    }
    // Both calls are virtual: the list appends a blank definition of its own class, and that
    // definition copies the values, refusing a source of another class.
    InternalAddCreated()->Assign(def);
  }
}

// last is the highest position allowed, inclusive. Delete and Move pass count - 1, which is -1 for
// an empty list and so refuses everything; Insert passes the count, so that inserting at the very
// end works.
void TZDBMetaObjectDefs::CheckIndex(int32_t index, int32_t last) {
  if (index < 0 || index > last) {
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  }
}

void TZDBMetaObjectDefs::Delete(int32_t index) {
  CheckIndex(index, GetCount() - 1);
  // Destroys the definition, so pointers to it obtained from the list are invalid afterwards, and
  // the later ones move down by one position.
  items_.erase(items_.begin() + index);
}

void TZDBMetaObjectDefs::Insert(int32_t index, std::unique_ptr<TZDBMetaObjectDef> def) {
  CheckIndex(index, GetCount());
  items_.insert(items_.begin() + index, std::move(def));
}

void TZDBMetaObjectDefs::Move(int32_t curIndex, int32_t newIndex) {
  CheckIndex(curIndex, GetCount() - 1);
  CheckIndex(newIndex, GetCount() - 1);
  if (curIndex == newIndex) return;
  // newIndex is the final position, counted after the definition has been taken out. Moving 0 to 2
  // in A B C D leaves B C D and then gives B C A D. Pointers to the definitions stay valid, as
  // only the owning pointers move.
  std::unique_ptr<TZDBMetaObjectDef> def = std::move(items_[static_cast<size_t>(curIndex)]);
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, std::move(def));
}

void TZDBMetaObjectDefs::Clear() {
  // From the end: no definition moves.
  while (!items_.empty()) Delete(GetCount() - 1);
}

int32_t TZDBMetaObjectDefs::IndexOfName(std::string_view name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // Upper and lower case do not matter, so ID finds id. The first match in list order wins.
    if (rtl::AnsiSameUpperCase(items_[i]->Name, name)) return i;
  }
  return -1;
}

int32_t TZDBMetaObjectDefs::IndexOfObjectID(int32_t objectID) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (items_[i]->ObjectID == objectID) return i;
  }
  return -1;
}

// The definition stays owned by the list; an unknown id gives null.
TZDBMetaObjectDef* TZDBMetaObjectDefs::FindByObjectID(int32_t objectID) const {
  const int32_t i = IndexOfObjectID(objectID);
  return i < 0 ? nullptr : items_[i].get();
}

// ---- TZDBFieldDefs ----

TZDBMetaObjectDef* TZDBFieldDefs::InternalAddCreated() {
  return AddFieldDef();
}

TZDBFieldDef* TZDBFieldDefs::AddFieldDef() {
  auto def = std::make_unique<TZDBFieldDef>();
  // Taken before the move, since def is empty once AddDef has the definition.
  TZDBFieldDef* raw = def.get();
  AddDef(std::move(def));
  return raw;
}

void TZDBFieldDefs::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDefs::LoadFromStream(stream);
  for (int32_t i = 0; i < LoadedCount; ++i) {
    // A definition joins the list only after it has loaded completely. If reading fails midway,
    // the partial one is destroyed and the list holds whole definitions only.
    auto def = std::make_unique<TZDBFieldDef>();
    def->LoadFromStream(stream);
    AddDef(std::move(def));
  }
}

void TZDBFieldDefs::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDefs::SaveToStream(stream);
  for (int32_t i = 0; i < GetCount(); ++i) Get(i)->SaveToStream(stream);
}

// One bit per field, rounded up to whole bytes: 8 fields need 1 byte, 9 need 2, and an empty list
// needs none.
int32_t TZDBFieldDefs::GetNullBitmapSize() const {
  const int32_t n = GetCount();
  return n / 8 + (n % 8 > 0 ? 1 : 0);
}

// Lays the fields end to end in list order behind the null bitmap, once for memory and once for
// the stored record. Three fields of MemorySize 4, 8 and 2 have a bitmap of 1 byte and
// MemoryOffsets 1, 5 and 13. It has to run again after fields are added, moved or resized.
void TZDBFieldDefs::CalcOffsets() {
  const int32_t bitmap = GetNullBitmapSize();
  // Summed as Int64, so that passing the Int32 range is caught by the check in the loop and does
  // not wrap.
  int64_t memoryOffset = bitmap;
  int64_t storedOffset = bitmap;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TZDBFieldDef& field = *GetFieldDef(i);
    // The casts lose nothing: the previous pass has already refused sums above INT32_MAX.
    field.MemoryOffset = static_cast<int32_t>(memoryOffset);
    field.StoredOffset = static_cast<int32_t>(storedOffset);
    memoryOffset += field.MemorySize;
    storedOffset += field.StoredSize;
    // Records are addressed with Int32 offsets.
    if (field.MemorySize < 0 || field.StoredSize < 0 || memoryOffset > INT32_MAX ||
        storedOffset > INT32_MAX) {
      BadValue(ecMetaReadFieldSize, "record size", memoryOffset);
    }
  }
}

// Added up from the sizes and not from the offsets, so it is right even before CalcOffsets has
// run. With fields of 4, 8 and 2 bytes it gives 1 + 4 + 8 + 2 = 15. A sum beyond the Int32 range
// is capped.
int32_t TZDBFieldDefs::GetRecordSize() const {
  int64_t size = GetNullBitmapSize();
  for (int32_t i = 0; i < GetCount(); ++i) size += GetFieldDef(i)->MemorySize;
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

// Same sum over StoredSize, in which each BLOB field counts 6 bytes.
int32_t TZDBFieldDefs::GetStoredRecordSize() const {
  int64_t size = GetNullBitmapSize();
  for (int32_t i = 0; i < GetCount(); ++i) size += GetFieldDef(i)->StoredSize;
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

TZDBFieldDef* TZDBFieldDefs::FindByName(std::string_view name) const {
  const int32_t i = IndexOfName(name);
  return i < 0 ? nullptr : GetFieldDef(i);
}

// ---- TZDBIndexDefs ----

TZDBMetaObjectDef* TZDBIndexDefs::InternalAddCreated() {
  return AddIndexDef();
}

TZDBIndexDef* TZDBIndexDefs::AddIndexDef() {
  auto def = std::make_unique<TZDBIndexDef>();
  TZDBIndexDef* raw = def.get();
  AddDef(std::move(def));
  return raw;
}

// Replaces the definition in place and destroys the old one; the other definitions keep their
// positions.
void TZDBIndexDefs::SetDef(int32_t index, std::unique_ptr<TZDBIndexDef> def) {
  CheckIndex(index, GetCount() - 1);
  items_[static_cast<size_t>(index)] = std::move(def);
}

void TZDBIndexDefs::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDefs::LoadFromStream(stream);
  for (int32_t i = 0; i < LoadedCount; ++i) {
    auto def = std::make_unique<TZDBIndexDef>();
    def->LoadFromStream(stream);
    AddDef(std::move(def));
  }
}

void TZDBIndexDefs::SaveToStream(rtl::TStream& stream) const {
  // The count precedes the definitions in the stream, so the persistent ones are counted first. Of
  // five definitions with two temporary ones, 3 is written and three definitions follow; writing
  // GetCount() would make the loader read past them.
  int32_t stored = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetDef(i)->Temporary == 0) ++stored;
  }
  WriteI32(stream, stored, ecMetaWriteIndexCount);
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetDef(i)->Temporary == 0) GetDef(i)->SaveToStream(stream);
  }
}

TZDBIndexDef* TZDBIndexDefs::FindByName(std::string_view name) const {
  const int32_t i = IndexOfName(name);
  return i < 0 ? nullptr : GetDef(i);
}

// Finds the first index, in list order, whose leading columns are the given fields in the given
// order. For A, B an index over A, B, C fits and one over B, A does not. With an empty field list
// the first index visible to the session fits.
int32_t TZDBIndexDefs::FindIndexOnFields(const std::vector<std::string>* fieldNames,
                                         const std::vector<std::string>* ascDescList,
                                         const TZDBFieldDefs* fieldDefs, int32_t sessionID,
                                         const std::vector<std::string>* caseOptions) const {
  if (fieldNames == nullptr) throw EZDBException(ecMetaFindIndexNoFields, "Nil pointer occured");
  if (ascDescList == nullptr) throw EZDBException(ecMetaFindIndexNoOrders, "Nil pointer occured");
  if (caseOptions == nullptr) throw EZDBException(ecMetaFindIndexNoCases, "Nil pointer occured");
  const char* text = "Error - different list lengths. L1 = %d, L2 = %d";
  const auto count = static_cast<int32_t>(fieldNames->size());
  if (count != static_cast<int32_t>(ascDescList->size())) {
    throw EZDBException::CreateFmt(ecMetaFindIndexOrders, text, count,
                                   static_cast<int32_t>(ascDescList->size()));
  }
  if (count != static_cast<int32_t>(caseOptions->size())) {
    throw EZDBException::CreateFmt(ecMetaFindIndexCases, text, count,
                                   static_cast<int32_t>(caseOptions->size()));
  }
  // The wanted names are upper-cased once here and not again for every index.
  std::vector<std::string> upperNames;
  upperNames.reserve(fieldNames->size());
  for (const std::string& name : *fieldNames) upperNames.push_back(rtl::AnsiUpperCase(name));

  for (int32_t d = 0; d < GetCount(); ++d) {
    const TZDBIndexDef& index = *GetDef(d);
    if (index.GetColumnCount() < count) continue;
    // Another session's temporary index is passed over, while persistent ones serve all sessions.
    if (index.Temporary != 0 && index.OwnerSessionID != sessionID) continue;
    bool fits = true;
    for (int32_t i = 0; i < count && fits; ++i) {
      const TZDBIndexColumn& column = index.GetColumn(i);
      if (rtl::AnsiUpperCase(column.FieldName) != upperNames[i]) {
        fits = false;
        break;
      }
      // Only the exact texts ASC and DESC restrict the direction; with another text a column of
      // either direction fits.
      const std::string& direction = (*ascDescList)[i];
      if (direction == "ASC" && column.Descending != 0) fits = false;
      if (direction == "DESC" && column.Descending == 0) fits = false;
      const std::string& caseOption = (*caseOptions)[i];
      // CASE rules out a case-insensitive column only when the field is known to be a string.
      // Without fieldDefs, or for a field not found there, that test is dropped. NO_CASE requires
      // a case-insensitive column whatever the field's type.
      const TZDBFieldDef* field =
          fieldDefs != nullptr ? fieldDefs->FindByName((*fieldNames)[i]) : nullptr;
      if (caseOption == "CASE" && field != nullptr && IsStringStorageType(field->BaseType) &&
          column.CaseInsensitive != 0) {
        fits = false;
      }
      if (caseOption == "NO_CASE" && column.CaseInsensitive == 0) fits = false;
    }
    if (fits) return index.ObjectID;
  }
  return -1;
}

// ---- TZDBConstraintDefs ----

void TZDBConstraintDefs::LoadFromStream(rtl::TStream& stream) {
  TZDBMetaObjectDefs::LoadFromStream(stream);
  for (int32_t i = 0; i < LoadedCount; ++i) {
    // The kind byte stands ahead of each definition because it decides which class to create; the
    // definition's own LoadFromStream does not read it.
    const uint8_t kind = ReadU8(stream, ecMetaReadConstraintKind);
    std::unique_ptr<TZDBConstraintDef> def;
    switch (kind) {
      case ckPrimaryKey:
        def = std::make_unique<TZDBConstraintDefPrimary>();
        break;
      case ckUnique:
        def = std::make_unique<TZDBConstraintDefUnique>();
        break;
      case ckNotNull:
        def = std::make_unique<TZDBConstraintDefNotNull>();
        break;
      case ckCheck:
        def = std::make_unique<TZDBConstraintDefCheck>();
        break;
      default:
        // The stream gives no length by which an unknown definition could be skipped, so loading
        // has to stop here.
        throw EZDBException::CreateFmt(ecMetaReadConstraintKindUnknown,
                                       "Unknown Constraint Type: '%d'", static_cast<int32_t>(kind));
    }
    def->LoadFromStream(stream);
    AddDef(std::move(def));
  }
}

void TZDBConstraintDefs::SaveToStream(rtl::TStream& stream) const {
  TZDBMetaObjectDefs::SaveToStream(stream);
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TZDBConstraintDef& def = *GetConstraintDef(i);
    // Written by the list and not by the definition, matching LoadFromStream, which needs the kind
    // before there is an object.
    WriteU8(stream, def.Kind, ecMetaWriteConstraintKind);
    def.SaveToStream(stream);
  }
}

// Replaces the base version, whose InternalAddCreated is given no kind and so could not choose
// among the constraint classes. Names are not compared for duplicates here.
void TZDBConstraintDefs::Assign(const TZDBMetaObjectDefs& source) {
  Clear();
  for (int32_t i = 0; i < source.GetCount(); ++i) {
    const auto& def = SourceAs<TZDBConstraintDef>(*source.Get(i));
    TZDBConstraintDef* copy = nullptr;
    switch (def.Kind) {
      case ckPrimaryKey:
        copy = AddPrimaryKey();
        break;
      case ckUnique:
        copy = AddUnique();
        break;
      case ckNotNull:
        copy = AddNotNull();
        break;
      case ckCheck:
        copy = AddCheck();
        break;
      default:
        throw EZDBException(ecMetaAssignConstraintUnsupported, "Not implemented yet");
    }
    // The copy was created for the same kind, so the class check inside its Assign is met.
    copy->Assign(def);
  }
}

namespace {

// The shared body of the four Add methods below. AddDef answers a position, so the typed pointer
// is taken beforehand; the list owns the object it points to.
template <class T>
T* AddConstraint(TZDBConstraintDefs& list) {
  auto def = std::make_unique<T>();
  T* raw = def.get();
  list.AddDef(std::move(def));
  return raw;
}

}  // namespace

// The definition is already in the list when it is returned blank, and the caller fills it in
// afterwards, as AddIndexKeyConstraint does for keys.
TZDBConstraintDefNotNull* TZDBConstraintDefs::AddNotNull() {
  return AddConstraint<TZDBConstraintDefNotNull>(*this);
}
TZDBConstraintDefCheck* TZDBConstraintDefs::AddCheck() {
  return AddConstraint<TZDBConstraintDefCheck>(*this);
}
TZDBConstraintDefPrimary* TZDBConstraintDefs::AddPrimaryKey() {
  return AddConstraint<TZDBConstraintDefPrimary>(*this);
}
TZDBConstraintDefUnique* TZDBConstraintDefs::AddUnique() {
  return AddConstraint<TZDBConstraintDefUnique>(*this);
}

}  // namespace zdb
