// Reading a table's stored definitions from untrusted bytes: the field,
// index and constraint lists one after the other, as a table's metadata
// holds them. Every failure must be an EZDBException, never an
// out-of-bounds access or an unbounded allocation; what reads must write a
// form that reads back to itself, lay out its records, and build and
// compare the keys of its indexes without reading past a record or a key.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/btree/ZDBKeyRef.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zdb::EngineStartup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtl::TMemoryStream in;
  if (size > 0) in.WriteBuffer(data, static_cast<int32_t>(size));
  in.SetPosition(0);
  zdb::TZDBFieldDefs fields;
  zdb::TZDBIndexDefs indexes;
  zdb::TZDBConstraintDefs constraints;
  try {
    fields.LoadFromStream(in);
    indexes.LoadFromStream(in);
    constraints.LoadFromStream(in);
  } catch (const zdb::EZDBException&) {
    return 0;
  }
  // What reads writes back, and that form reads and writes to itself.
  rtl::TMemoryStream once;
  fields.SaveToStream(once);
  indexes.SaveToStream(once);
  constraints.SaveToStream(once);
  once.SetPosition(0);
  zdb::TZDBFieldDefs fields2;
  zdb::TZDBIndexDefs indexes2;
  zdb::TZDBConstraintDefs constraints2;
  fields2.LoadFromStream(once);
  indexes2.LoadFromStream(once);
  constraints2.LoadFromStream(once);
  rtl::TMemoryStream twice;
  fields2.SaveToStream(twice);
  indexes2.SaveToStream(twice);
  constraints2.SaveToStream(twice);
  if (twice.Size() != once.Size() ||
      std::memcmp(twice.Memory(), once.Memory(), static_cast<size_t>(once.Size())) != 0) {
    std::abort();
  }

  try {
    fields.CalcOffsets();
  } catch (const zdb::EZDBException&) {
    return 0;
  }
  const int32_t recordSize = fields.GetRecordSize();
  if (recordSize > (1 << 20)) return 0;  // a huge record is legal, not interesting here
  std::vector<uint8_t> record(static_cast<size_t>(recordSize), 0);
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    zdb::TZDBRecordKeyRef keyRef;
    try {
      keyRef.Init(*indexes.GetDef(i), &fields);
    } catch (const zdb::EZDBException&) {
      continue;
    }
    if (keyRef.KeySize > (1 << 20)) continue;
    std::vector<uint8_t> a(static_cast<size_t>(keyRef.KeySize), 0);
    std::vector<uint8_t> b(static_cast<size_t>(keyRef.KeySize), 0);
    keyRef.BuildKey(record.data(), a.data());
    keyRef.BuildKey(record.data(), b.data());
    try {
      if (keyRef.CompareKeys(a.data(), b.data(), zdb::kKeptBytesOnly) != 0) std::abort();
    } catch (const zdb::EZDBException&) {
      // a column type without an order
    }
  }
  return 0;
}
