/*
 * Checks that field, index and constraint definitions keep their exact binary form and that the
 * lists holding them behave. Expected bytes are put together by hand and compared as hex text with
 * what SaveToStream wrote; cut or damaged bytes go back through LoadFromStream, and the native
 * error code raised is compared with the expected one. A sample schema of three lists feeds the
 * round trip, truncation and copying tests, and its lists must be read in the order they were
 * written, since nothing in the stream separates them. Other tests cover record offsets, name
 * length limits, list editing and the search for an index that fits given columns.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/table/ZDBMetaData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/foundation/ZDBLittleEndian.h"
#include "platform/rtl/Stream.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb::test {
namespace {

// Builds stored forms by hand.
class Bytes {
 public:
  // Each append returns the builder, so a chained call reads in the order of the stream. An int
  // argument is narrowed to one byte here, so 255 becomes FF.
  Bytes& u8(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    uint8_t x[4];
    StoreI32(x, v);
    b_.insert(b_.end(), x, x + 4);
    return *this;
  }
  Bytes& i64(int64_t v) {
    uint8_t x[8];
    // The cast keeps the bit pattern, so a negative number is written with the same eight bytes it
    // has as a signed value.
    StoreU64(x, static_cast<uint64_t>(v));
    b_.insert(b_.end(), x, x + 8);
    return *this;
  }
  // Adds the characters alone, with neither length nor terminator; the caller appends whatever
  // prefix the form calls for first.
  Bytes& chars(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  // A definition head.
  Bytes& head(const std::string& name, int32_t id) {
    // The length goes into one byte, so this builds a correct head for names of up to 255
    // characters.
    return u8(static_cast<uint8_t>(name.size())).chars(name).i32(id);
  }
  const std::vector<uint8_t>& get() const { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Comparing text rather than vectors makes a failed check print both byte sequences in readable
// form. Each byte needs two digits, a space and the terminating zero, which is what the four
// characters of buf hold.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
  }
  // Drops the space after the last byte. The test for empty is needed because pop_back on an empty
  // string is undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

// Works for a single definition and for a whole list alike, since it asks only for a const
// SaveToStream. The bytes are copied out because the stream's memory goes away with the stream.
template <class T>
std::vector<uint8_t> Saved(const T& object) {
  rtl::TMemoryStream stream;
  object.SaveToStream(stream);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

template <class T>
void Load(T& object, const std::vector<uint8_t>& bytes) {
  rtl::TMemoryStream stream;
  // An empty vector may have a null data pointer, so nothing is written for it and the stream
  // stays empty.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position at the end; without going back to 0 the load would find nothing to
  // read.
  stream.SetPosition(0);
  object.LoadFromStream(stream);
}

// ---- record layout ----

TEST(TZDBFieldDefs, CalcOffsetsPutsTheNullBitmapFirstThenTheFieldsInOrder) {
  // The bitmap takes one bit per field, rounded up to whole bytes: 8 fields fit in 1 byte, 9 need
  // 2 and 17 need 3.
  struct Case {
    int fields;
    int32_t bitmap;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{17, 3}}) {
    TZDBFieldDefs defs;
    for (int i = 0; i < c.fields; ++i) {
      TZDBFieldDef* f = defs.AddFieldDef();
      f->Name = std::string(1, static_cast<char>('A' + i));
      // Even positions are integers of 4 bytes and odd ones strings of 9 characters, which take
      // 10. The size of 9 passed for an integer does not change its 4 bytes.
      f->SetDataType(i % 2 ? dtString : dtInteger, 9);
    }
    defs.CalcOffsets();
    // Follows the expected offset field by field, starting after the bitmap. For 9 fields that is
    // 2 + 5 * 4 + 4 * 10 = 62, which must also be the record size.
    int32_t memory = c.bitmap;
    for (int i = 0; i < c.fields; ++i) {
      EXPECT_EQ(defs.GetFieldDef(i)->MemoryOffset, memory);
      EXPECT_EQ(defs.GetFieldDef(i)->StoredOffset, memory);
      memory += i % 2 ? 10 : 4;
    }
    EXPECT_EQ(defs.GetNullBitmapSize(), c.bitmap) << c.fields;
    EXPECT_EQ(defs.GetRecordSize(), memory) << c.fields;
    // Without BLOB fields the stored record and the one in memory have the same layout, so a
    // single running offset checks both.
    EXPECT_EQ(defs.GetStoredRecordSize(), memory) << c.fields;
  }
}

TEST(TZDBFieldDefs, BlobFieldsStoreAReferenceButKeepTheirBufferSize) {
  TZDBFieldDefs defs;
  TZDBFieldDef* id = defs.AddFieldDef();
  id->SetDataType(dtInteger, 0);
  TZDBFieldDef* blob = defs.AddFieldDef();
  blob->SetDataType(dtBlob, 0);
  TZDBFieldDef* name = defs.AddFieldDef();
  name->SetDataType(dtString, 20);
  defs.CalcOffsets();
  // The stored record holds a 6-byte reference in place of the BLOB, while the memory record sets
  // aside what GetDataSize gives for it.
  EXPECT_EQ(blob->StoredSize, 6);
  EXPECT_EQ(blob->MemorySize, GetDataSize(stBlob, 0));
  // The two layouts part after the BLOB: both begin with 1 bitmap byte and 4 bytes of integer,
  // then name moves by a different amount in each. The stored record ends at 1 + 4 + 6 + 21 = 32,
  // the string of 20 taking 21.
  EXPECT_EQ(name->MemoryOffset, 1 + 4 + blob->MemorySize);
  EXPECT_EQ(name->StoredOffset, 1 + 4 + 6);
  EXPECT_EQ(defs.GetStoredRecordSize(), 1 + 4 + 6 + 21);
  EXPECT_EQ(NativeErrorOf([&] { name->SetDataType(dtNone, 0); }), ecMetaFieldTypeUnsupported);
}

// ---- stored forms ----

TEST(StoredDefinitions, GoldenBytesOfEveryKind) {
  // An integer field has no compression settings, so the four 64-bit values follow straight after
  // the size. They are left unset here, which pins their defaults as well: 1, 0, 0 and INT64_MAX.
  TZDBFieldDef field;
  field.Name = "ID";
  field.ObjectID = 7;
  field.SetDataType(dtInteger, 0);
  EXPECT_EQ(Hex(Saved(field)), Hex(Bytes()
                                       .head("ID", 7)
                                       .u8(stInteger)
                                       .u8(dtInteger)
                                       .i32(0)
                                       .i64(1)
                                       .i64(0)
                                       .i64(0)
                                       .i64(INT64_MAX)
                                       .u8(0)
                                       .u8(0)    // default: type none,
                                       .u8(255)  // NULL
                                       .get()));

  // A BLOB field has three more values between its size and the 64-bit numbers: algorithm, mode
  // and block size. The block size is not set here, so 102400 is its default.
  TZDBFieldDef blob;
  blob.Name = "Photo";
  blob.ObjectID = 3;
  blob.SetDataType(dtBlob, 0);
  blob.CompressionAlgorithm = 1;
  blob.CompressionMode = 6;
  blob.Cycled = 1;
  // A default that is not NULL is stored as type, flag 0, length and data. The length counts the
  // terminating zero, so "x" gives 2, and the expected text needs an explicit length to keep that
  // zero.
  blob.DefaultValue.SetAsString("x");
  EXPECT_EQ(Hex(Saved(blob)), Hex(Bytes()
                                      .head("Photo", 3)
                                      .u8(stBlob)
                                      .u8(dtBlob)
                                      .i32(0)
                                      .u8(1)
                                      .u8(6)
                                      .i32(102400)
                                      .i64(1)
                                      .i64(0)
                                      .i64(0)
                                      .i64(INT64_MAX)
                                      .u8(1)
                                      .u8(stString)
                                      .u8(0)
                                      .i32(2)
                                      .chars(std::string("x\0", 2))
                                      .get()));

  // The column count comes before the root page, and the columns follow, each with its own length
  // byte, two option bytes and kept size. DESC and NO_CASE are stored as 255, ASC and CASE as 0;
  // the kept size of 20 is the default.
  TZDBIndexDef index;
  index.Name = "ByName";
  index.ObjectID = 12;
  index.Unique = 1;
  index.RootPageNo = 40;
  index.SetColumns({"Name", "ID"}, {"DESC", "ASC"}, {"NO_CASE", "CASE"});
  EXPECT_EQ(Hex(Saved(index)), Hex(Bytes()
                                       .head("ByName", 12)
                                       .u8(0)
                                       .u8(1)
                                       .u8(0)
                                       .i32(2)
                                       .i32(40)
                                       .u8(4)
                                       .chars("Name")
                                       .u8(255)
                                       .u8(255)
                                       .i32(20)
                                       .u8(2)
                                       .chars("ID")
                                       .u8(0)
                                       .u8(0)
                                       .i32(20)
                                       .get()));

  // The three object IDs are written together ahead of the three names, so 0, 5, 9 come first
  // although each belongs to a pair with a name.
  TZDBConstraintDefNotNull notNull;  // three empty names: 1, 0 each
  notNull.Pairs[1].ObjectID = 5;
  notNull.Pairs[2].ObjectID = 9;
  EXPECT_EQ(
      Hex(Saved(notNull)),
      Hex(Bytes().head("", 0).i32(0).i32(5).i32(9).u8(1).u8(0).u8(1).u8(0).u8(1).u8(0).get()));

  // Each pair name has two prefix bytes, its length plus one and then its length: "T" gives 2, 1
  // and "Qty" gives 4, 3. The constraint's own name is kept apart from Pairs[0], which stays empty
  // here and gives 1, 0. MaxValue is left NULL and so ends after its type and flag, with no
  // length.
  TZDBConstraintDefCheck check;
  check.Name = "CK";
  check.Pairs[1].Name = "T";
  check.Pairs[2].Name = "Qty";
  check.MinValue.SetAsInteger(5);
  EXPECT_EQ(Hex(Saved(check)), Hex(Bytes()
                                       .head("CK", 0)
                                       .i32(0)
                                       .i32(0)
                                       .i32(0)
                                       .u8(1)
                                       .u8(0)
                                       .u8(2)
                                       .u8(1)
                                       .chars("T")
                                       .u8(4)
                                       .u8(3)
                                       .chars("Qty")
                                       .u8(stInteger)
                                       .u8(0)
                                       .i32(4)
                                       .i32(5)
                                       .u8(0)
                                       .u8(255)
                                       .get()));

  // Here the first prefix of a name is 32 bits wide and the second a single byte: "idxPrimaryKey"
  // gives 14 and 13. After the names come the column count and, for each column, the field's
  // object ID and then its name. The head shows -1 because that is this kind's object ID until one
  // is set.
  TZDBConstraintDefPrimary primary;
  primary.Name = "C_PK$ID";
  primary.Pairs[2] = {"idxPrimaryKey", 21};
  primary.Columns = {{"ID", 4}};
  EXPECT_EQ(Hex(Saved(primary)), Hex(Bytes()
                                         .head("C_PK$ID", -1)
                                         .i32(0)
                                         .i32(0)
                                         .i32(21)
                                         .i32(1)
                                         .u8(0)
                                         .i32(1)
                                         .u8(0)
                                         .i32(14)
                                         .u8(13)
                                         .chars("idxPrimaryKey")
                                         .i32(1)
                                         .i32(4)
                                         .i32(3)
                                         .u8(2)
                                         .chars("ID")
                                         .get()));
}

TEST(StoredDefinitions, ListsCountStoredIndexesAndTagConstraintsByKind) {
  // Temporary indexes are left out both of the count and of the data, so a list of three with one
  // lasting index is stored as count 1 and that one definition.
  TZDBIndexDefs indexes;
  for (const char* name : {"TEMPORARY_INDEX_1", "Stored", "TEMPORARY_INDEX_2"}) {
    TZDBIndexDef* def = indexes.AddIndexDef();
    def->Name = name;
    def->Temporary = name[0] == 'T' ? 255 : 0;
  }
  TZDBIndexDef stored;
  stored.Name = "Stored";
  std::vector<uint8_t> expected = Bytes().i32(1).get();
  const std::vector<uint8_t> one = Saved(stored);
  expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(Hex(Saved(indexes)), Hex(expected));

  TZDBConstraintDefs constraints;
  constraints.AddUnique()->Name = "U";
  constraints.AddNotNull()->Name = "N";
  const std::vector<uint8_t> bytes = Saved(constraints);
  // Each constraint is preceded by a byte for its kind, which tells the reader which class to
  // create. The first five bytes are therefore the count 2 and the kind of the unique constraint,
  // also 2.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), Bytes().i32(2).u8(2).get());
  TZDBConstraintDefs back;
  Load(back, bytes);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetConstraintDef(0)->Kind, ckUnique);
  EXPECT_EQ(back.GetConstraintDef(1)->Kind, ckNotNull);
  // Neither object ID was set, so these are the differing starting values of the two kinds, and
  // both must survive the round trip.
  EXPECT_EQ(back.GetConstraintDef(0)->ObjectID, -1);
  EXPECT_EQ(back.GetConstraintDef(1)->ObjectID, 0);
}

// Three lists of every kind of definition, as a table's metadata holds them.
struct Schema {
  // Most values are chosen to differ from the defaults, so that one lost in writing or reading
  // shows up. The IDs agree across the lists: constraint columns name fields 1 and 2, and the
  // primary key's third pair names index 4.
  Schema() {
    TZDBFieldDef* id = fields.AddFieldDef();
    id->Name = "ID";
    id->ObjectID = 1;
    id->SetDataType(dtAutoIncInteger, 0);
    id->Increment = 5;
    id->InitialValue = -3;
    id->MinValue = -10;
    id->MaxValue = 1000;
    id->Cycled = 1;
    TZDBFieldDef* name = fields.AddFieldDef();
    name->Name = "Name";
    name->ObjectID = 2;
    name->SetDataType(dtWideString, 30);
    name->DefaultValue.SetAsString("none");
    TZDBFieldDef* memo = fields.AddFieldDef();
    memo->Name = "Notes";
    memo->ObjectID = 3;
    memo->SetDataType(dtMemo, 0);
    memo->CompressionAlgorithm = 2;
    memo->CompressionMode = 9;
    memo->BlockSize = 4096;
    memo->DefaultValue.SetAsString("Now()");  // an expression, kept as its text

    TZDBIndexDef* pk = indexes.AddIndexDef();
    pk->Name = "idxPrimaryKey";
    pk->ObjectID = 4;
    pk->Primary = 1;
    pk->Unique = 1;
    pk->RootPageNo = 77;
    pk->SetColumns({"ID"}, {"ASC"}, {"CASE"});
    TZDBIndexDef* byName = indexes.AddIndexDef();
    byName->Name = "ByName";
    byName->ObjectID = 5;
    byName->SetColumns({"Name", "ID"}, {"DESC", "ASC"}, {"NO_CASE", "CASE"});
    // Replaces the default of 20 for one column, which shows that the kept size belongs to the
    // column and not to the index.
    byName->GetColumn(0).MaxIndexedSize = 12;

    TZDBConstraintDefPrimary* primary = constraints.AddPrimaryKey();
    primary->Name = "C_PK$ID";
    primary->Pairs[1] = {"T", 0};
    primary->Pairs[2] = {"idxPrimaryKey", 4};
    primary->Columns = {{"ID", 1}};
    TZDBConstraintDefUnique* unique = constraints.AddUnique();
    unique->Name = "C_Unique$Name$ID";
    unique->Columns = {{"Name", 2}, {"ID", 1}};
    TZDBConstraintDefNotNull* notNull = constraints.AddNotNull();
    notNull->Name = "$C_NotNull$T$Name";
    notNull->Pairs[2] = {"Name", 2};
    TZDBConstraintDefCheck* check = constraints.AddCheck();
    check->Name = "$C_Check$T$ID";
    check->Pairs[2] = {"ID", 1};
    check->MinValue.SetAsInteger(0);
    check->MaxValue.SetAsInteger(500);
  }

  // Writes the lists back to back into one stream, so each one starts where the one before it
  // ended.
  std::vector<uint8_t> Bytes() const {
    rtl::TMemoryStream stream;
    fields.SaveToStream(stream);
    indexes.SaveToStream(stream);
    constraints.SaveToStream(stream);
    return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
  }

  // Must read in the same order as Bytes writes. An error in one list leaves the lists after it
  // unread.
  void Load(const std::vector<uint8_t>& bytes) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    fields.LoadFromStream(stream);
    indexes.LoadFromStream(stream);
    constraints.LoadFromStream(stream);
  }

  TZDBFieldDefs fields;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
};

TEST(StoredDefinitions, EveryKindReadsBackAsWritten) {
  const Schema original;
  const std::vector<uint8_t> bytes = original.Bytes();
  Schema copy;
  // The copy is built with the same sample values, so it is emptied first; otherwise the checks
  // below could pass on values that were never read.
  copy.fields.Clear();
  copy.indexes.Clear();
  copy.constraints.Clear();
  copy.Load(bytes);
  // Comparing the rewritten bytes covers whatever the stored form holds. The checks that follow
  // look at single values, and at sizes that are not part of that form.
  EXPECT_EQ(Hex(copy.Bytes()), Hex(bytes));

  const TZDBFieldDef& id = *copy.fields.GetFieldDef(0);
  EXPECT_EQ(id.BaseType, stInteger);
  EXPECT_EQ(id.AdvancedType, dtAutoIncInteger);
  EXPECT_EQ(id.Increment, 5);
  EXPECT_EQ(id.InitialValue, -3);
  EXPECT_EQ(id.MinValue, -10);
  EXPECT_EQ(id.MaxValue, 1000);
  EXPECT_EQ(id.Cycled, 1);
  const TZDBFieldDef& name = *copy.fields.GetFieldDef(1);
  // The stream holds the declared size of 30. The expected 62 is (30 + 1) * 2, two bytes for each
  // character and for the terminator.
  EXPECT_EQ(name.MemorySize, 62) << "sizes are rebuilt after reading";
  EXPECT_EQ(name.StoredSize, 62);
  EXPECT_EQ(name.DefaultValue.GetAsString(), "none");
  const TZDBFieldDef& memo = *copy.fields.GetFieldDef(2);
  EXPECT_EQ(memo.StoredSize, 6);
  EXPECT_EQ(memo.BlockSize, 4096);
  EXPECT_EQ(memo.CompressionMode, 9);
  EXPECT_EQ(memo.DefaultValue.GetAsString(), "Now()");

  const TZDBIndexDef& byName = *copy.indexes.GetDef(1);
  EXPECT_EQ(byName.GetColumn(0).MaxIndexedSize, 12);
  EXPECT_EQ(byName.GetColumn(0).Descending, 255);
  EXPECT_EQ(byName.GetColumn(1).CaseInsensitive, 0);
  EXPECT_EQ(copy.indexes.GetDef(0)->RootPageNo, 77);

  ASSERT_EQ(copy.constraints.GetCount(), 4);
  // The cast relies on position 1 holding the unique constraint, as the sample schema added it.
  // The count is asserted before so that the position exists.
  const auto* unique =
      static_cast<const TZDBConstraintDefUnique*>(copy.constraints.GetConstraintDef(1));
  ASSERT_EQ(unique->Columns.size(), 2u);
  EXPECT_EQ(unique->Columns[0].ColumnName, "Name");
  EXPECT_EQ(unique->Columns[1].FieldObjectID, 1);
  const auto* check =
      static_cast<const TZDBConstraintDefCheck*>(copy.constraints.GetConstraintDef(3));
  EXPECT_EQ(check->MaxValue.GetAsInteger(), 500);
  EXPECT_EQ(check->Pairs[2].Name, "ID");
}

TEST(StoredDefinitions, EveryShortStreamRaisesAReadError) {
  const std::vector<uint8_t> bytes = Schema().Bytes();
  // Tries each length from 0 to one byte less than the whole. A cut exactly between two lists has
  // to fail too, because the next list then lacks its count.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    Schema schema;
    const std::vector<uint8_t> part(bytes.begin(),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    const int32_t code = NativeErrorOf([&] { schema.Load(part); });
    // Stops at the first length that loads without an error, so the message names the shortest
    // such cut.
    ASSERT_NE(code, 0) << "cut at " << cut;
  }
}

TEST(StoredDefinitions, DamagedValuesRaiseTheirElementsReadCode) {
  // Builds a list of one field whose middle part is supplied by the caller. Head and tail are well
  // formed, so the error raised comes from the middle.
  auto fieldList = [](const std::function<void(Bytes&)>& middle) {
    Bytes b;
    b.i32(1).head("F", 1);
    middle(b);
    return b.i64(1).i64(0).i64(0).i64(0).u8(0).u8(0).u8(255).get();
  };
  // Writes one column whatever count is given, so a count of 50 claims far more than the bytes
  // that follow can hold.
  auto indexList = [](int32_t count, int32_t root, int32_t maxIndexed) {
    return Bytes()
        .i32(1)
        .head("I", 1)
        .u8(0)
        .u8(0)
        .u8(0)
        .i32(count)
        .i32(root)
        .u8(1)
        .chars("F")
        .u8(0)
        .u8(0)
        .i32(maxIndexed)
        .get();
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int list;  // 0 fields, 1 indexes, 2 constraints
    int32_t code;
  };
  // Each row spoils one value and expects the code of that element. A count too large for the rest
  // of the stream is refused as a count, as with 1000 fields and a single head. Prefixes are
  // checked against each other: in the NOT NULL row, 3 stands for a length of 2 while the next
  // byte says 5. The unknown constraint kind 1 is expected to give ecMetaUniqueWriteName1.
  const Case cases[] = {
      {"negative field count", Bytes().i32(-1).get(), 0, ecMetaReadCount},
      {"field count beyond the stream", Bytes().i32(1000).head("F", 1).get(), 0, ecMetaReadCount},
      {"storage type 0", fieldList([](Bytes& b) { b.u8(0).u8(7).i32(0); }), 0,
       ecMetaReadFieldBaseType},
      {"storage type 25", fieldList([](Bytes& b) { b.u8(25).u8(7).i32(0); }), 0,
       ecMetaReadFieldBaseType},
      {"SQL type 99", fieldList([](Bytes& b) { b.u8(7).u8(99).i32(0); }), 0,
       ecMetaReadFieldAdvancedType},
      {"negative size", fieldList([](Bytes& b) { b.u8(stString).u8(dtString).i32(-2); }), 0,
       ecMetaReadFieldSize},
      {"huge size", fieldList([](Bytes& b) { b.u8(stString).u8(dtString).i32(0x7FFFFFFF); }), 0,
       ecMetaReadFieldSize},
      {"BLOB block size 0",
       fieldList([](Bytes& b) { b.u8(stBlob).u8(dtBlob).i32(0).u8(1).u8(1).i32(0); }), 0,
       ecMetaReadFieldBlockSize},
      {"negative column count", indexList(-1, 5, 20), 1, ecMetaReadIndexColumnCount},
      {"column count beyond the stream", indexList(50, 5, 20), 1, ecMetaReadIndexColumnCount},
      {"root page below -1", indexList(1, -2, 20), 1, ecMetaReadIndexRootPageNo},
      {"negative kept size", indexList(1, 5, -1), 1, ecMetaReadIndexMaxIndexedSize},
      {"constraint kind 1", Bytes().i32(1).u8(1).head("X", 0).get(), 2, ecMetaUniqueWriteName1},
      {"NOT NULL name prefix 0", Bytes().i32(1).u8(3).head("N", 0).i32(0).i32(0).i32(0).u8(0).get(),
       2, ecMetaNotNullReadPrefix1},
      {"NOT NULL prefix that disagrees with the length",
       Bytes().i32(1).u8(3).head("N", 0).i32(0).i32(0).i32(0).u8(3).u8(5).chars("ab").get(), 2,
       ecMetaNotNullReadName1},
      {"CHECK third name prefix 0",
       Bytes().i32(1).u8(4).head("C", 0).i32(0).i32(0).i32(0).u8(1).u8(0).u8(1).u8(0).u8(0).get(),
       2, ecMetaCheckReadPrefix3},
      {"UNIQUE name prefix 300",
       Bytes().i32(1).u8(2).head("U", -1).i32(0).i32(0).i32(0).i32(300).get(), 2,
       ecMetaUniqueReadPrefix1},
      {"UNIQUE column count beyond the stream",
       Bytes()
           .i32(1)
           .u8(2)
           .head("U", -1)
           .i32(0)
           .i32(0)
           .i32(0)
           .i32(1)
           .u8(0)
           .i32(1)
           .u8(0)
           .i32(1)
           .u8(0)
           .i32(1 << 20)
           .get(),
       2, ecMetaReadUniqueColumnCount},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure, since the loop uses the same check for each row.
    SCOPED_TRACE(c.name);
    TZDBFieldDefs fields;
    TZDBIndexDefs indexes;
    TZDBConstraintDefs constraints;
    const int32_t code = NativeErrorOf([&] {
      if (c.list == 0) Load(fields, c.bytes);
      if (c.list == 1) Load(indexes, c.bytes);
      if (c.list == 2) Load(constraints, c.bytes);
    });
    EXPECT_EQ(code, c.code);
  }
}

TEST(StoredDefinitions, AListThatFailsHalfWayKeepsTheDefinitionsReadSoFar) {
  TZDBFieldDefs two;
  two.AddFieldDef()->SetDataType(dtInteger, 0);
  two.AddFieldDef()->SetDataType(dtFloat, 0);
  std::vector<uint8_t> bytes = Saved(two);
  // The last three bytes of a field without a default are its Cycled byte and the type and NULL
  // flag of the default. The second field thus breaks off right after its 64-bit numbers.
  bytes.resize(bytes.size() - 3);
  TZDBFieldDefs back;
  EXPECT_NE(NativeErrorOf([&] { Load(back, bytes); }), 0);
  // The broken field is not added, but the one before it stays: a failed load does not empty the
  // list again.
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back.GetFieldDef(0)->BaseType, stInteger);
}

TEST(StoredDefinitions, NamesTheirPrefixCannotHoldAreRefusedOnWriting) {
  // The three lengths lie around the limits. A one-byte length holds 255. Where a byte holds the
  // length plus one, as for NOT NULL and CHECK, 254 is the most, because 255 + 1 wraps to 0.
  // UNIQUE has a 32-bit first prefix and is bound only by its length byte, so 255 fits.
  const std::string n254(254, 'n');
  const std::string n255(255, 'n');
  const std::string n256(256, 'n');
  struct Case {
    const char* name;
    // Kept as a function so that the write runs inside NativeErrorOf and its exception is caught
    // there, not while the table is being built.
    std::function<std::vector<uint8_t>()> write;
    int32_t code;
  };
  // A code of 0 means the name is accepted. The NOT NULL and CHECK rows set names in Pairs and
  // leave the definition's own name alone, because that one is stored with a plain length byte and
  // has the larger limit. The overlong UNIQUE column name is expected to give
  // ecMetaUniqueReadPrefix3 although it is being written.
  const Case cases[] = {
      {"definition name of 255",
       [&] {
         TZDBFieldDef f;
         f.Name = n255;
         return Saved(f);
       },
       0},
      {"definition name of 256",
       [&] {
         TZDBFieldDef f;
         f.Name = n256;
         return Saved(f);
       },
       ecMetaWriteNameLength},
      {"NOT NULL name of 254",
       [&] {
         TZDBConstraintDefNotNull c;
         c.Pairs[0].Name = n254;
         return Saved(c);
       },
       0},
      {"NOT NULL table name of 255",
       [&] {
         TZDBConstraintDefNotNull c;
         c.Pairs[1].Name = n255;
         return Saved(c);
       },
       ecMetaNotNullWritePrefix2},
      {"CHECK field name of 255",
       [&] {
         TZDBConstraintDefCheck c;
         c.Pairs[2].Name = n255;
         return Saved(c);
       },
       ecMetaCheckWritePrefix3},
      {"UNIQUE index name of 255",
       [&] {
         TZDBConstraintDefUnique c;
         c.Pairs[2].Name = n255;
         return Saved(c);
       },
       0},
      {"UNIQUE column name of 256",
       [&] {
         TZDBConstraintDefUnique c;
         c.Columns = {{n256, 1}};
         return Saved(c);
       },
       ecMetaUniqueReadPrefix3},
      {"index column name of 256",
       [&] {
         TZDBIndexDef i;
         i.SetColumns({n256}, {"ASC"}, {"CASE"});
         return Saved(i);
       },
       ecMetaWriteIndexColumnNameLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NativeErrorOf([&] { c.write(); }), c.code);
  }
  // The longest names read back whole.
  TZDBConstraintDefNotNull longest;
  longest.Pairs[0].Name = n254;
  TZDBConstraintDefNotNull back;
  Load(back, Saved(longest));
  EXPECT_EQ(back.Pairs[0].Name, n254);
}

TEST(StoredDefinitions, GeneratedConstraintNamesFitTheirStoredForm) {
  TZDBIndexDef index;
  // The Primary flag chooses between the beginnings C_PK and C_Unique; the column names follow,
  // each after a dollar sign.
  index.Primary = 1;
  index.SetColumns({"BK0001", "BK0002"}, {"ASC", "ASC"}, {"CASE", "CASE"});
  EXPECT_EQ(IndexConstraintName(index), "C_PK$BK0001$BK0002");
  index.Primary = 0;
  // Thirty names of 20 characters would make 8 + 30 * 21 = 638 characters, so the result has to be
  // cut to 255.
  index.SetColumns(std::vector<std::string>(30, std::string(20, 'c')),
                   std::vector<std::string>(30, "ASC"), std::vector<std::string>(30, "CASE"));
  EXPECT_EQ(IndexConstraintName(index).size(), 255u);
  EXPECT_EQ(IndexConstraintName(index).substr(0, 10), "C_Unique$c");

  // A generated NOT NULL name of 255 characters would wrap its prefix byte
  // to 0: it is cut to 254 and then stores and reads back whole.
  TZDBConstraintDefNotNull notNull;
  notNull.Name = CutConstraintName(ckNotNull, "$C_NotNull$" + std::string(300, 't'));
  // The generated name is put into the pair as well, because that is where the stricter limit of
  // 254 applies.
  notNull.Pairs[0].Name = notNull.Name;
  EXPECT_EQ(notNull.Name.size(), 254u);
  TZDBConstraintDefNotNull back;
  Load(back, Saved(notNull));
  EXPECT_EQ(back.Pairs[0].Name, notNull.Name);
  // CHECK has the same limit as NOT NULL, one less than UNIQUE. A name within its limit comes back
  // unchanged.
  EXPECT_EQ(CutConstraintName(ckCheck, std::string(255, 'k')).size(), 254u);
  EXPECT_EQ(CutConstraintName(ckUnique, std::string(255, 'k')).size(), 255u);
  EXPECT_EQ(CutConstraintName(ckPrimaryKey, "short"), "short");
}

// ---- lists ----

TEST(TZDBMetaObjectDefs, AssignCopiesByKindAndRefusesDuplicateNames) {
  const Schema schema;
  TZDBFieldDefs fields;
  fields.Assign(schema.fields);
  // Equal bytes show that the copies carry the same stored values, and for constraints also the
  // same kinds in the same order.
  EXPECT_EQ(Hex(Saved(fields)), Hex(Saved(schema.fields)));
  EXPECT_EQ(fields.GetFieldDef(1)->DefaultValue.GetAsString(), "none");
  TZDBConstraintDefs constraints;
  constraints.Assign(schema.constraints);
  EXPECT_EQ(Hex(Saved(constraints)), Hex(Saved(schema.constraints)));

  // Setting Name directly checks nothing, so the list can hold two names that differ only in case.
  // It is Assign that refuses them, and its message gives the second name as it was written.
  TZDBFieldDefs duplicates;
  duplicates.AddFieldDef()->Name = "Qty";
  duplicates.AddFieldDef()->Name = "QTY";
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { fields.Assign(duplicates); }, &message), ecMetaDuplicateFieldName);
  EXPECT_NE(message.find("Duplicate field name QTY"), std::string::npos) << message;

  // The base list cannot make definitions of its own, nor can the
  // constraint list (it recreates each constraint by its kind).
  TZDBMetaObjectDefs base;
  EXPECT_EQ(NativeErrorOf([&] { base.Assign(schema.fields); }), ecMetaAddCreatedAbstract);
  EXPECT_EQ(NativeErrorOf([&] { constraints.InternalAddCreated(); }, &message),
            ecMetaAddCreatedAbstract);
  EXPECT_NE(message.find("'InternalAddCreated' not overrided in class 'TZDBConstraintDefs'"),
            std::string::npos)
      << message;
  // A constraint of a kind no class stands for.
  TZDBConstraintDefs odd;
  // The number is cast to the enumeration because no constant is used for it here. AddDef accepts
  // the definition; the error comes when Assign looks for a class for its kind.
  odd.AddDef(std::make_unique<TZDBConstraintDef>(static_cast<TZDBConstraintKind>(1)));
  EXPECT_EQ(NativeErrorOf([&] { constraints.Assign(odd); }), ecMetaAssignConstraintUnsupported);
  // A field definition takes only a field definition.
  TZDBFieldDef field;
  EXPECT_THROW(field.Assign(*schema.indexes.GetDef(0)), rtl::Exception);
}

TEST(TZDBMetaObjectDefs, ListOperationsKeepOrderAndFindNamesWithoutCase) {
  TZDBFieldDefs defs;
  // The middle name is in single-byte 1252 text, where E9 and C9 are the small and capital form of
  // one letter. The t ends each hex escape, as it is not a hex digit.
  for (const char* name : {"A", "\xE9t\xE9", "C"}) defs.AddFieldDef()->Name = name;
  defs.GetFieldDef(2)->ObjectID = 30;
  EXPECT_EQ(defs.IndexOfName("\xC9T\xC9"), 1) << "accented letters fold with the 1252 rules";
  EXPECT_EQ(defs.IndexOfName("c"), 2);
  EXPECT_EQ(defs.IndexOfName("D"), -1);
  EXPECT_EQ(defs.FindByName("a"), defs.GetFieldDef(0));
  EXPECT_EQ(defs.IndexOfObjectID(30), 2);
  EXPECT_EQ(defs.FindByObjectID(31), nullptr);
  // From A, \xE9t\xE9, C the move gives C, A, \xE9t\xE9. Inserting B at 2 then gives C, A, B,
  // \xE9t\xE9, and deleting position 1 takes out A.
  defs.Move(2, 0);
  EXPECT_EQ(defs.GetFieldDef(0)->Name, "C");
  auto inserted = std::make_unique<TZDBFieldDef>();
  inserted->Name = "B";
  defs.Insert(2, std::move(inserted));
  defs.Delete(1);
  std::vector<std::string> names;
  for (int i = 0; i < defs.GetCount(); ++i) names.push_back(defs.Get(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "\xE9t\xE9"}));
  // Three definitions are left, so 2 is the last valid position and 3 the first that must raise.
  EXPECT_THROW(defs.Delete(3), rtl::EListError);
  EXPECT_THROW(defs.Move(0, 3), rtl::EListError);
  EXPECT_THROW(defs.Get(-1), rtl::EListError);
  defs.Clear();
  EXPECT_EQ(defs.GetCount(), 0);

  TZDBIndexDefs indexes;
  indexes.AddIndexDef()->Name = "Old";
  auto replacement = std::make_unique<TZDBIndexDef>();
  replacement->Name = "New";
  // The list takes over the new definition in place of the old one, so the reference used below is
  // fetched after this call.
  indexes.SetDef(0, std::move(replacement));
  EXPECT_EQ(indexes.FindByName("new"), indexes.GetDef(0));
  TZDBIndexDef& def = *indexes.GetDef(0);
  // Growing the count creates usable columns with the default kept size of 20, not empty slots.
  def.SetColumnCount(3);
  EXPECT_EQ(def.GetColumnCount(), 3);
  EXPECT_EQ(def.GetColumn(2).MaxIndexedSize, 20);
  def.SetColumnCount(1);
  EXPECT_EQ(def.GetColumnCount(), 1);
}

TEST(TZDBIndexDef, SetColumnsTakesExactOptionTextsAndEqualLengths) {
  TZDBIndexDef def;
  // Option texts are compared with regard to case: "desc" and "no_case" count as neither DESC nor
  // NO_CASE and leave the flag at 0, without an error.
  def.SetColumns({"A", "B", "C"}, {"DESC", "desc", "ASC"}, {"NO_CASE", "CASE", "no_case"});
  EXPECT_EQ(def.GetColumn(0).Descending, 255);
  EXPECT_EQ(def.GetColumn(1).Descending, 0);
  EXPECT_EQ(def.GetColumn(0).CaseInsensitive, 255);
  EXPECT_EQ(def.GetColumn(2).CaseInsensitive, 0);
  // The orders and the cases must each have one entry per column, and each has its own code when
  // it does not.
  EXPECT_EQ(NativeErrorOf([&] { def.SetColumns({"A"}, {}, {"CASE"}); }), ecMetaSetColumnsOrders);
  EXPECT_EQ(NativeErrorOf([&] { def.SetColumns({"A"}, {"ASC"}, {}); }), ecMetaSetColumnsCases);
}

TEST(TZDBIndexDefs, FindIndexOnFieldsMatchesLeadingColumnsAndOptions) {
  TZDBFieldDefs fields;
  TZDBFieldDef* name = fields.AddFieldDef();
  name->Name = "NAME";
  name->SetDataType(dtString, 20);
  TZDBFieldDef* id = fields.AddFieldDef();
  id->Name = "ID";
  id->SetDataType(dtInteger, 0);

  TZDBIndexDefs indexes;
  // Adds an index under an object ID, which is also what the search returns, so the expected
  // values below read as index numbers and -1 as none. An owner of -1 stands for no owning
  // session.
  auto add = [&](int32_t objectID, std::vector<std::string> cols, std::vector<std::string> dirs,
                 std::vector<std::string> cases, bool temporary = false, int32_t owner = -1) {
    TZDBIndexDef* def = indexes.AddIndexDef();
    def->ObjectID = objectID;
    def->SetColumns(cols, dirs, cases);
    def->Temporary = temporary ? 255 : 0;
    def->OwnerSessionID = owner;
  };
  add(1, {"NAME"}, {"ASC"}, {"CASE"});
  add(2, {"NAME", "ID"}, {"ASC", "ASC"}, {"NO_CASE", "CASE"});
  add(3, {"ID"}, {"DESC"}, {"CASE"}, true, 7);
  add(4, {"ID"}, {"ASC"}, {"NO_CASE"});

  using L = std::vector<std::string>;
  struct Case {
    L names, dirs, cases;
    int32_t session;
    int32_t expected;
  };
  // An index fits if its leading columns are the wanted ones in the wanted order; an empty option
  // accepts either setting. NAME with NO_CASE skips index 1, which is case-sensitive, and takes 2.
  // ID followed by NAME finds nothing, because no index begins that way.
  const Case cases[] = {
      {{"name"}, {"ASC"}, {"CASE"}, 0, 1},
      {{"NAME"}, {"ASC"}, {"NO_CASE"}, 0, 2},  // (NAME, ID) fits by its first column
      {{"NAME", "ID"}, {"", ""}, {"", ""}, 0, 2},
      {{"NAME"}, {"DESC"}, {""}, 0, -1},
      {{"ID"}, {"DESC"}, {"CASE"}, 7, 3},   // the session's own temporary index
      {{"ID"}, {"DESC"}, {"CASE"}, 8, -1},  // another session's
      {{"ID"}, {"ASC"}, {"CASE"}, 0, 4},    // CASE imposes nothing on a number
      {{"ID"}, {"ASC"}, {"NO_CASE"}, 0, 4},
      {{"ID", "NAME"}, {"ASC", "ASC"}, {"", ""}, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(indexes.FindIndexOnFields(&c.names, &c.dirs, &fields, c.session, &c.cases),
              c.expected)
        << c.names[0] << " " << c.dirs[0] << " " << c.cases[0] << " session " << c.session;
  }
  const L one = {"ID"};
  const L none;
  // Option texts other than the four impose nothing.
  EXPECT_TRUE(indexes.IndexExistsOnFields(&one, &one, &fields, 0, &one));
  // A null list and a list of the wrong length are told apart: the first three calls pass null for
  // the names, orders and cases in turn, the last two pass an empty list beside one column.
  EXPECT_EQ(NativeErrorOf([&] { indexes.FindIndexOnFields(nullptr, &one, &fields, 0, &one); }),
            ecMetaFindIndexNoFields);
  EXPECT_EQ(NativeErrorOf([&] { indexes.FindIndexOnFields(&one, nullptr, &fields, 0, &one); }),
            ecMetaFindIndexNoOrders);
  EXPECT_EQ(NativeErrorOf([&] { indexes.FindIndexOnFields(&one, &one, &fields, 0, nullptr); }),
            ecMetaFindIndexNoCases);
  EXPECT_EQ(NativeErrorOf([&] { indexes.FindIndexOnFields(&one, &none, &fields, 0, &one); }),
            ecMetaFindIndexOrders);
  EXPECT_EQ(NativeErrorOf([&] { indexes.FindIndexOnFields(&one, &one, &fields, 0, &none); }),
            ecMetaFindIndexCases);
}

}  // namespace
}  // namespace zdb::test
