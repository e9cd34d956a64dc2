// Field, index and constraint definitions of a table, their lists, the
// record layout the field definitions compute, and their stored forms.
//
// Record layout (TZDBFieldDefs::CalcOffsets), n fields:
//
//   0        B = ceil(n / 8) bytes   null bitmap (bit i set = field i NULL)
//   B        fields in list order    MemoryOffset / StoredOffset run from B
//                                    by MemorySize / StoredSize
//
// Stored forms, little-endian, written one element at a time with the
// element's write code and read with its read code (write / read):
//
//   Definition head (every definition):
//     Byte   name length L                           10164 / 10166
//     L      name characters                         10165 / 10167
//     Int32  ObjectID                                10168 / 10169
//
//   Field definition, after the head:
//     Byte   BaseType                                10170 / 10187
//     Byte   AdvancedType                            10171 / 10188
//     Int32  Size                                    10172 / 10189
//     -- only for BLOB, MEMO and WIDEMEMO fields:
//     Byte   CompressionAlgorithm                    10175 / 10192
//     Byte   CompressionMode                         10176 / 10193
//     Int32  BlockSize                               10177 / 10194
//     --
//     Int64  Increment                               30412 / 30407
//     Int64  InitialValue                            30413 / 30408
//     Int64  MinValue                                30414 / 30409
//     Int64  MaxValue                                30415 / 30410
//     Byte   Cycled                                  30416 / 30411
//     DefaultValue in the variant's stream form
//
//   Index definition, after the head:
//     Byte   Kind                                    10344 / 10349
//     Byte   Unique                                  10345 / 10350
//     Byte   Primary                                 10346 / 10351
//     Int32  column count C                          10347 / 10352
//     Int32  RootPageNo                              10348 / 10353
//     C x {  Byte name length N                      10354 / 10358
//            N name characters                       10355 / 10359
//            Byte Descending                         10356 / 10360
//            Byte CaseInsensitive                    10357 / 10361
//            Int32 MaxIndexedSize }                  20169 / 20168
//
//   NOT NULL (kind 3) and CHECK (kind 4), after the head (codes NOT NULL;
//   CHECK):
//     3 x Int32  ObjectID of pairs 1, 2, 3           10240-10242 / 10249-10251;
//                                                    10227-10229 / 10230-10232
//     3 x {  Byte  P = name length + 1               10243,45,47 / 10252,54,56;
//                                                    10221,23,25 / 10233,35,37
//            P     length byte, then the name }      10244,46,48 / 10253,55,57;
//                                                    10222,24,26 / 10234,36,38
//     CHECK only: MinValue, MaxValue (variant stream forms)
//
//   UNIQUE (kind 2) and PRIMARY KEY (kind 0), after the head:
//     Int32  ObjectID of pairs 1, 2, 3               30313, 30314, 30318 /
//                                                    30303, 30304, 30317
//     3 x {  Int32 P = name length + 1               30315, 30317, 30323 /
//                                                    30305, 30307, 30321
//            P     length byte, then the name }      30316, 30318, 30324 /
//                                                    30306, 30308, 30322
//     Int32  column count K                          30319 / 30309
//     K x {  Int32 FieldObjectID                     30320 / 30310
//            Int32 P = name length + 1               30321 / 30311
//            P     length byte, then the name }      30322 / 30312
//
//   Lists: Int32 count (fields and constraints 10158 / 10159; indexes
//   10343 / 10159, counting only the stored, non-temporary definitions),
//   then the definitions; in the constraint list each is preceded by its
//   kind as a Byte (10219 / 10220).
//
// Every count and length read is checked against what the stream still
// holds, and a bad one raises the element's read code: a damaged file gives
// an error, never a read out of bounds. A name that its length prefix cannot
// hold (above 255 characters, above 254 in NOT NULL and CHECK definitions,
// whose prefix byte holds length + 1) is refused with the write code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"

namespace rtl {
class TStream;
}

namespace zdb {

// Longest name of a NOT NULL or CHECK constraint: its stored prefix byte
// holds the length + 1.
inline constexpr int32_t kMaxShortPrefixedNameLength = 254;

class TZDBMetaObjectDef {
 public:
  TZDBMetaObjectDef() = default;
  TZDBMetaObjectDef(const TZDBMetaObjectDef&) = delete;
  TZDBMetaObjectDef& operator=(const TZDBMetaObjectDef&) = delete;
  virtual ~TZDBMetaObjectDef() = default;

  virtual void Assign(const TZDBMetaObjectDef& source);
  virtual void LoadFromStream(rtl::TStream& stream);
  virtual void SaveToStream(rtl::TStream& stream) const;

  std::string Name;
  int32_t ObjectID = 0;
};

class TZDBFieldDef final : public TZDBMetaObjectDef {
 public:
  TZDBFieldDef();

  // Requires a TZDBFieldDef source.
  void Assign(const TZDBMetaObjectDef& source) override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;

  // Sets the declared type and size and recomputes the sizes; a type
  // without a storage type raises 30007.
  void SetDataType(TZDBSQLDataType advancedType, int32_t size);
  // MemorySize and StoredSize from BaseType and Size.
  void CalcSizes();

  TZDBStorageDataType BaseType = stNone;
  TZDBSQLDataType AdvancedType = dtNone;
  int32_t Size = 0;
  int32_t StoredSize = 0;
  int32_t MemorySize = 0;
  int32_t StoredOffset = 0;
  int32_t MemoryOffset = 0;
  // In a cursor's visible list: the physical field this entry shows.
  int32_t PhysicalNo = 0;
  // NULL when the field has no default. A default that is an expression is
  // kept as its text here.
  TZDBVariant DefaultValue;
  uint8_t CompressionAlgorithm = 0;
  uint8_t CompressionMode = 0;
  int32_t BlockSize = 102400;
  int64_t Increment = 1;
  int64_t InitialValue = 0;
  int64_t MinValue = 0;
  int64_t MaxValue = INT64_MAX;
  uint8_t Cycled = 0;
};

class TZDBIndexColumn {
 public:
  std::string FieldName;
  // Flag bytes: true when not 0 (columns made from field lists hold 255).
  uint8_t Descending = 0;
  uint8_t CaseInsensitive = 0;
  // Bytes of a text kept in the key.
  int32_t MaxIndexedSize = 20;
};

class TZDBIndexDef final : public TZDBMetaObjectDef {
 public:
  TZDBIndexDef() = default;

  void Assign(const TZDBMetaObjectDef& source) override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;

  TZDBIndexColumn& GetColumn(int32_t index) { return *Columns.at(static_cast<size_t>(index)); }
  const TZDBIndexColumn& GetColumn(int32_t index) const {
    return *Columns.at(static_cast<size_t>(index));
  }
  int32_t GetColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  // Appends new columns or drops the surplus from the end.
  void SetColumnCount(int32_t count);
  // One column per name: Descending when its entry is exactly "DESC",
  // CaseInsensitive when exactly "NO_CASE" (255 for True). Lists of
  // different lengths raise 10278 / 10279.
  void SetColumns(const std::vector<std::string>& fieldNames,
                  const std::vector<std::string>& ascDescList,
                  const std::vector<std::string>& caseOptions);

  uint8_t Kind = 0;
  std::vector<std::unique_ptr<TZDBIndexColumn>> Columns;
  uint8_t Unique = 0;
  uint8_t Primary = 0;
  int32_t RootPageNo = -1;
  // Made by the engine for one session's ordering; never stored.
  uint8_t Temporary = 0;
  int32_t OwnerSessionID = -1;
  // The table's change counter when a temporary index was last built.
  int32_t BuildStamp = 0;
};

enum TZDBConstraintKind : uint8_t {
  ckPrimaryKey = 0,
  ckUnique = 2,
  ckNotNull = 3,
  ckCheck = 4,
};

// A (name, object id) pair of a constraint.
struct TZDBObjectRef {
  std::string Name;
  int32_t ObjectID = 0;
};

class TZDBConstraintDef : public TZDBMetaObjectDef {
 public:
  explicit TZDBConstraintDef(TZDBConstraintKind kind) : Kind(kind) {}

  void Assign(const TZDBMetaObjectDef& source) override;

  TZDBConstraintKind Kind;
  // 0: not filled by the engine; 1: the table; 2: the constrained field
  // (NOT NULL, CHECK) or the index that enforces the constraint (UNIQUE,
  // PRIMARY KEY).
  std::array<TZDBObjectRef, 3> Pairs;
};

class TZDBConstraintDefNotNull : public TZDBConstraintDef {
 public:
  TZDBConstraintDefNotNull() : TZDBConstraintDef(ckNotNull) {}
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
};

class TZDBConstraintDefCheck : public TZDBConstraintDef {
 public:
  TZDBConstraintDefCheck() : TZDBConstraintDef(ckCheck) {}
  void Assign(const TZDBMetaObjectDef& source) override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;

  // NULL = no bound.
  TZDBVariant MinValue;
  TZDBVariant MaxValue;
};

struct TZDBConstraintColumn {
  std::string ColumnName;
  int32_t FieldObjectID = 0;
};

class TZDBConstraintDefUnique : public TZDBConstraintDef {
 public:
  TZDBConstraintDefUnique() : TZDBConstraintDefUnique(ckUnique) {}
  void Assign(const TZDBMetaObjectDef& source) override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;

  std::vector<TZDBConstraintColumn> Columns;

 protected:
  explicit TZDBConstraintDefUnique(TZDBConstraintKind kind) : TZDBConstraintDef(kind) {
    ObjectID = -1;
  }
};

class TZDBConstraintDefPrimary : public TZDBConstraintDefUnique {
 public:
  TZDBConstraintDefPrimary() : TZDBConstraintDefUnique(ckPrimaryKey) {}
};

// The name of the constraint an index enforces: "C_PK" (primary) or
// "C_Unique", then "$" and each column's name, cut to 255 characters.
std::string IndexConstraintName(const TZDBIndexDef& index);
// Appends to constraints the constraint a primary (PRIMARY KEY) or unique
// (UNIQUE) index implies: named by IndexConstraintName, enforced by the
// index (its name and object id), one column per index column. Any other
// index adds nothing and gives nullptr. The new constraint's own object id
// and its columns' field ids are left to the caller.
class TZDBConstraintDefs;
TZDBConstraintDef* AddIndexKeyConstraint(const TZDBIndexDef& index,
                                         TZDBConstraintDefs& constraints);
// A generated constraint name cut to what its stored form holds: 254
// characters for NOT NULL and CHECK, 255 for the others.
std::string CutConstraintName(TZDBConstraintKind kind, std::string name);

// An ordered list of owned definitions, in insertion order.
class TZDBMetaObjectDefs {
 public:
  TZDBMetaObjectDefs() = default;
  TZDBMetaObjectDefs(const TZDBMetaObjectDefs&) = delete;
  TZDBMetaObjectDefs& operator=(const TZDBMetaObjectDefs&) = delete;
  virtual ~TZDBMetaObjectDefs() = default;

  int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
  // Appends def (the list owns it); returns its index.
  virtual int32_t AddDef(std::unique_ptr<TZDBMetaObjectDef> def);
  // A new definition of the list's kind, appended; the base raises 30339.
  virtual TZDBMetaObjectDef* InternalAddCreated();
  // Clears, then reads the count (the subclasses read the definitions).
  virtual void LoadFromStream(rtl::TStream& stream);
  // Writes the count (the subclasses write the definitions).
  virtual void SaveToStream(rtl::TStream& stream) const;
  // Copies every definition of source; a name met twice raises 10424.
  virtual void Assign(const TZDBMetaObjectDefs& source);
  virtual void Delete(int32_t index);
  virtual void Insert(int32_t index, std::unique_ptr<TZDBMetaObjectDef> def);
  virtual void Move(int32_t curIndex, int32_t newIndex);
  virtual void Clear();

  TZDBMetaObjectDef* Get(int32_t index) const {
    // Read for every field of every record: the check inline, its error not.
    if (static_cast<uint32_t>(index) >= items_.size()) CheckIndex(index, GetCount() - 1);
    return items_[static_cast<size_t>(index)].get();
  }
  // The class name that messages show.
  virtual const char* ClassName() const { return "TZDBMetaObjectDefs"; }
  // Case-insensitive (both names upper-cased by the 1252 rules); -1 when
  // absent.
  int32_t IndexOfName(std::string_view name) const;
  int32_t IndexOfObjectID(int32_t objectID) const;
  TZDBMetaObjectDef* FindByObjectID(int32_t objectID) const;

  // The count read by the last LoadFromStream.
  int32_t LoadedCount = 0;

 protected:
  // Reads a list count: below 0 or above the bytes left in the stream
  // raises readCode.
  static int32_t ReadCount(rtl::TStream& stream, int32_t readCode);
  // Raises the class library's list error for an index outside 0 .. last.
  static void CheckIndex(int32_t index, int32_t last);

  std::vector<std::unique_ptr<TZDBMetaObjectDef>> items_;
};

class TZDBFieldDefs : public TZDBMetaObjectDefs {
 public:
  const char* ClassName() const override { return "TZDBFieldDefs"; }
  TZDBMetaObjectDef* InternalAddCreated() override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  // Null bitmap, then the fields in list order.
  virtual void CalcOffsets();

  TZDBFieldDef* GetFieldDef(int32_t index) const { return static_cast<TZDBFieldDef*>(Get(index)); }
  TZDBFieldDef* FindByName(std::string_view name) const;
  TZDBFieldDef* AddFieldDef();
  // Bytes of the null bitmap.
  int32_t GetNullBitmapSize() const;
  int32_t GetRecordSize() const;
  int32_t GetStoredRecordSize() const;
};

// A table's field definitions as its cursors hold them, shared and never
// changed in place: the fields with offsets computed, and the visible list
// before a projection (entry i shows field i).
struct TZDBSharedFieldDefs {
  std::shared_ptr<const TZDBFieldDefs> Fields;
  std::shared_ptr<const TZDBFieldDefs> Visible;
};

class TZDBIndexDefs : public TZDBMetaObjectDefs {
 public:
  const char* ClassName() const override { return "TZDBIndexDefs"; }
  TZDBMetaObjectDef* InternalAddCreated() override;
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  virtual TZDBIndexDef* GetDef(int32_t index) const {
    return static_cast<TZDBIndexDef*>(Get(index));
  }
  // Replaces (and frees) the definition at index.
  virtual void SetDef(int32_t index, std::unique_ptr<TZDBIndexDef> def);

  TZDBIndexDef* AddIndexDef();
  TZDBIndexDef* FindByName(std::string_view name) const;
  // The object id of the first index whose leading columns fit the names,
  // directions ("ASC", "DESC") and case options ("CASE", "NO_CASE"), or -1.
  // A nil list raises 10389 (names), 10390 (directions), 10391 (case
  // options); lists of different lengths 10276 / 10277.
  int32_t FindIndexOnFields(const std::vector<std::string>* fieldNames,
                            const std::vector<std::string>* ascDescList,
                            const TZDBFieldDefs* fieldDefs, int32_t sessionID,
                            const std::vector<std::string>* caseOptions) const;
  bool IndexExistsOnFields(const std::vector<std::string>* fieldNames,
                           const std::vector<std::string>* ascDescList,
                           const TZDBFieldDefs* fieldDefs, int32_t sessionID,
                           const std::vector<std::string>* caseOptions) const {
    return FindIndexOnFields(fieldNames, ascDescList, fieldDefs, sessionID, caseOptions) != -1;
  }
};

class TZDBConstraintDefs : public TZDBMetaObjectDefs {
 public:
  const char* ClassName() const override { return "TZDBConstraintDefs"; }
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  // Recreates each source definition by its kind; no duplicate-name check.
  void Assign(const TZDBMetaObjectDefs& source) override;

  TZDBConstraintDef* GetConstraintDef(int32_t index) const {
    return static_cast<TZDBConstraintDef*>(Get(index));
  }
  TZDBConstraintDefNotNull* AddNotNull();
  TZDBConstraintDefCheck* AddCheck();
  TZDBConstraintDefPrimary* AddPrimaryKey();
  TZDBConstraintDefUnique* AddUnique();
};

}  // namespace zdb
