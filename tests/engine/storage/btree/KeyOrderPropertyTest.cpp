// Index keys and the engine's value comparison must order values alike, or a
// filter and an index scan over the same column return different rows.
// Random values of every type that a key can hold, NULLs, NaNs, cut and
// whole text columns, case, prefix searches and descending columns: the
// sign of CompareKeys must be the sign of CompareValuesSign on the values in
// the record buffers (for a cut column: on the kept bytes first, then on
// the whole values, the stored order of such columns).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBKeyRef.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb::test {
namespace {

constexpr int32_t kTextSize = 12;  // characters of the text fields

const TZDBStorageDataType kKeyTypes[] = {
    stFixedChar, stFixedWideChar, stString,   stWideString, stShortInt, stSmallInt, stInteger,
    stLargeInt,  stByte,          stWord,     stCardinal,   stSingle,   stFloat,    stExtended,
    stDate,      stTime,          stDateTime, stLogical,    stCurrency, stBytes,
};

// Random stored values of one type, drawn from small pools so that equal
// values, neighbours and the special values all meet often.
class ValueSource {
 public:
  explicit ValueSource(uint32_t seed) : rng_(seed) {}

  // Writes a value of type t into `at` (size bytes, zero-filled before).
  void Write(TZDBStorageDataType t, uint8_t* at, int32_t size) {
    switch (t) {
      case stShortInt:
      case stByte:
        at[0] = static_cast<uint8_t>(Pick<int64_t>({0, 1, 127, 128, 255, Bits()}));
        break;
      case stSmallInt:
      case stWord:
      case stLogical:
        StoreU16(at, static_cast<uint16_t>(Pick<int64_t>({0, 1, 0x7FFF, 0x8000, 0xFFFF, Bits()})));
        break;
      case stInteger:
      case stCardinal:
      case stDate:
      case stTime:
        StoreU32(at, static_cast<uint32_t>(
                         Pick<int64_t>({0, 1, 5, -1, INT32_MIN, INT32_MAX, 4000000000LL, Bits()})));
        break;
      case stLargeInt:
        StoreU64(at, static_cast<uint64_t>(Pick<int64_t>(
                         {0, -1, 5, INT64_MIN, INT64_MAX, Bits(), Bits() << 32 | Bits()})));
        break;
      case stDateTime:
        StoreI32(at, static_cast<int32_t>(Pick<int64_t>({INT32_MIN, 0, 738000, 738001})));
        StoreI32(at + 4, static_cast<int32_t>(Pick<int64_t>({0, 1, 43200000, 86399999})));
        break;
      case stSingle: {
        const auto v = static_cast<float>(Floating());
        std::memcpy(at, &v, 4);
        break;
      }
      case stFloat:
      case stCurrency: {
        const auto v = static_cast<double>(Floating());
        std::memcpy(at, &v, 8);
        break;
      }
      case stExtended:
        WriteExtended(at, Floating());
        break;
      case stFixedChar:
      case stString:
      case stBytes: {
        const std::string s = Text(size - 1, t == stBytes);
        std::memcpy(at, s.data(), s.size());
        break;
      }
      case stFixedWideChar:
      case stWideString: {
        const std::u16string s = WideText(size / 2 - 1);
        for (size_t i = 0; i < s.size(); ++i) StoreU16(at + 2 * i, s[i]);
        break;
      }
      default:
        FAIL() << "no values for " << StorageTypeName(t);
    }
  }

  uint32_t Next() { return rng_(); }

 private:
  template <class T>
  T Pick(std::initializer_list<T> pool) {
    return pool.begin()[rng_() % pool.size()];
  }
  int64_t Bits() { return static_cast<int64_t>(rng_() % 7 == 0 ? rng_() : rng_() % 16); }

  long double Floating() {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    return Pick<long double>({nan, -nan, inf, -inf, 0.0L, -0.0L, 1.0L, -1.5L, 2.5L, 1e-40L,
                              static_cast<long double>(static_cast<int32_t>(rng_() % 5) - 2)});
  }

  // Letters that meet on the first level and differ on later ones, marks,
  // blanks and punctuation.
  std::string Text(int32_t maxLength, bool bytes) {
    static const std::string alphabet =
        "aAbBeE\xE9\xC9\xDF"
        "s S-'\xE6\xC6"
        "19.";
    const int32_t n = static_cast<int32_t>(rng_() % (maxLength + 1));
    std::string s;
    for (int32_t i = 0; i < n; ++i) {
      s += bytes && rng_() % 5 == 0 ? static_cast<char>(1 + rng_() % 255)
                                    : alphabet[rng_() % alphabet.size()];
    }
    return s;
  }
  std::u16string WideText(int32_t maxLength) {
    static const std::u16string alphabet = u"aAbBeE\u00E9\u00C9\u0301\u0300sS -\u03B1\u0391z";
    const int32_t n = static_cast<int32_t>(rng_() % (maxLength + 1));
    std::u16string s;
    for (int32_t i = 0; i < n; ++i) s += alphabet[rng_() % alphabet.size()];
    return s;
  }

  std::mt19937 rng_;
};

// One field of type t and a key over it.
struct Column {
  Column(TZDBStorageDataType t, bool descending, bool caseInsensitive, int32_t maxIndexedSize) {
    static const std::string kPad = "P", kField = "F";
    TZDBFieldDef* pad = fields.AddFieldDef();  // a 1-byte field first: odd value offsets
    pad->Name = kPad;
    pad->SetDataType(dtByte, 0);
    TZDBFieldDef* field = fields.AddFieldDef();
    field->Name = kField;
    field->SetDataType(StorageTypeToSQLType(t),
                       IsStringStorageType(t) || t == stBytes ? kTextSize : 0);
    fields.CalcOffsets();
    keyRef.Init(*MakeIndex({{"F", descending, caseInsensitive, maxIndexedSize}}), &fields,
                [this](int32_t, const uint8_t* rid, uint8_t* buffer, int32_t size) {
                  auto it = records.find(LoadI32(rid));
                  if (it == records.end()) return false;
                  std::memcpy(buffer, it->second.data(), static_cast<size_t>(size));
                  return true;
                });
    keyRef.ValueSize = 6;
  }
  const TZDBFieldDef& Field() const { return *fields.GetFieldDef(1); }

  TZDBFieldDefs fields;
  TZDBRecordKeyRef keyRef;
  std::map<int32_t, std::vector<uint8_t>> records;
};

// The first `units` characters of a stored text, zero-terminated.
std::vector<uint8_t> Prefix(TZDBStorageDataType t, const uint8_t* value, int32_t units) {
  const int32_t bytes = IsWideStorageType(t) ? 2 * units : units;
  std::vector<uint8_t> p(value, value + bytes);
  p.resize(static_cast<size_t>(bytes + 2), 0);
  return p;
}

TEST(KeyOrder, KeysOrderEveryTypeAsTheValueComparisonDoes) {
  ValueSource source(20240305);
  for (TZDBStorageDataType t : kKeyTypes) {
    SCOPED_TRACE(StorageTypeName(t));
    const bool text = IsStringStorageType(t) || t == stBytes;
    const bool wide = IsWideStorageType(t);
    for (int variant = 0; variant < 12; ++variant) {
      const bool descending = variant % 2 == 1;
      const bool caseInsensitive = text && variant % 4 >= 2;
      // Texts: whole, then cut at a few widths (even for wide texts).
      const int32_t cuts[] = {100, wide ? 4 : 3, wide ? 8 : 6};
      const int32_t maxIndexedSize = text ? cuts[variant / 4] : 100;
      Column column(t, descending, caseInsensitive, maxIndexedSize);
      const TZDBFieldDef& field = column.Field();
      const TZDBKeyColumn& keyColumn = column.keyRef.Columns[0];
      const bool cut = keyColumn.PadLength > 0;
      const int32_t keptUnits = wide ? (keyColumn.KeyLength - 3) / 2 : keyColumn.KeyLength - 3;
      const int32_t recordSize = column.fields.GetRecordSize();

      for (int pair = 0; pair < 300; ++pair) {
        // Two records, each NULL now and then.
        uint8_t* values[2];
        bool nulls[2];
        for (int32_t r = 0; r < 2; ++r) {
          std::vector<uint8_t> record(static_cast<size_t>(recordSize), 0);
          nulls[r] = source.Next() % 8 == 0;
          if (nulls[r]) {
            SetBufferBit(true, 1, record.data());
          } else {
            source.Write(t, record.data() + field.MemoryOffset, field.MemorySize);
          }
          column.records[r] = std::move(record);
          values[r] = column.records[r].data() + field.MemoryOffset;
        }
        // The entry's key first: the search key's buffer stays RecordBuffer.
        std::vector<uint8_t> entryKey(static_cast<size_t>(column.keyRef.KeySize));
        std::vector<uint8_t> searchKey(entryKey.size());
        column.keyRef.BuildKey(column.records[1].data(), entryKey.data());
        column.keyRef.BuildKey(column.records[0].data(), searchKey.data());
        const bool prefix = text && t != stBytes && source.Next() % 3 == 0;
        column.keyRef.SetPartialLengths(column.records[0].data(),
                                        prefix ? TZDBKeyMatch::Prefix : TZDBKeyMatch::WholeValues);
        const int32_t length = column.keyRef.PartialLengths[0];

        // What the value comparison says.
        auto compare = [&](const void* a, const void* b) {
          return CompareValuesSign(a, b, t, t, nulls[0], nulls[1], caseInsensitive, length);
        };
        int32_t expected = 0;
        if (cut && !nulls[0] && !nulls[1]) {
          const std::vector<uint8_t> p0 = Prefix(t, values[0], keptUnits);
          const std::vector<uint8_t> p1 = Prefix(t, values[1], keptUnits);
          expected = compare(p0.data(), p1.data());
        }
        if (expected == 0) expected = compare(values[0], values[1]);
        if (descending) expected = -expected;

        uint8_t rid0[6] = {};
        uint8_t rid1[6] = {1};
        const bool fromBuffer = source.Next() % 2 == 0;
        column.keyRef.BeginOperation();
        const int32_t got = column.keyRef.CompareKeys(
            searchKey.data(), entryKey.data(),
            {TZDBKeyCompareMode::FullValues, kSession, fromBuffer ? nullptr : rid0, rid1});
        ASSERT_EQ(got, expected) << "variant " << variant << ", pair " << pair
                                 << (nulls[0] ? ", search NULL" : "")
                                 << (nulls[1] ? ", entry NULL" : "") << ", length " << length;
      }
    }
  }
}

}  // namespace
}  // namespace zdb::test
