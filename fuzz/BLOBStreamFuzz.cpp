// Opening and reading a compressed BLOB value from untrusted stored bytes:
// every failure must be an EZDBException, never an out-of-bounds access, a
// hang or an unbounded allocation; what opens must read back consistently and
// survive an append and a truncation.
//
// Input: a 12-byte descriptor, then the inner stream's bytes.
//   0     algorithm (mod 4)   1  level (mod 3: small levels keep runs fast; 0 fails)
//   2     flags: bit 0 noSizeCheck
//   3..4  block size (Int16; values <= 0 kept, to reach the checks)
//   5     block count               6..7 start offset
//   8..11 uncompressed size (for NONE)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zdb::EngineStartup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  zdb::TZDBBLOBDescriptor d;
  d.CompressionAlgorithm = data[0] % 4;
  d.CompressionMode = data[1] % 3;
  const bool noSizeCheck = data[2] & 1;
  d.BlockSize = static_cast<int16_t>(data[3] | (data[4] << 8));
  d.BlockCount = data[5];
  d.StartOffset = data[6] | (data[7] << 8);
  int32_t plain;
  std::memcpy(&plain, data + 8, 4);
  d.UncompressedSize = plain;

  zdb::TZDBMemoryStream inner;
  inner.Write(data + 12, static_cast<int32_t>(size - 12));
  try {
    zdb::TZDBCompressedBLOBStream s(inner, noSizeCheck, false, d);
    const int64_t total = s.Size();
    if (total < 0) std::abort();
    std::vector<uint8_t> buf(4096);
    bool readable = true;
    try {
      int64_t got = 0;
      for (int32_t n; got < total && (n = s.Read(buf.data(), 4096)) > 0;) got += n;
      if (d.CompressionAlgorithm != 0 && got != total) std::abort();
    } catch (const zdb::EZDBException&) {
      readable = false;
    }
    // (A plain window told to skip the size check may claim gigabytes that
    // are not there; growing it would only measure the inner stream.)
    if (!readable || (d.CompressionAlgorithm == 0 && noSizeCheck)) return 0;
    // Changes must keep the value consistent with its block list.
    s.Seek(0, rtl::TSeekOrigin::soEnd);
    s.Write(data, static_cast<int32_t>(size < 300 ? size : 300));
    s.SetSize(s.Size() / 2);
    zdb::TZDBCompressedBLOBStream again(inner, false, false, s.Descriptor());
    if (d.CompressionAlgorithm != 0 && again.Size() != s.Size()) std::abort();
    for (int32_t n; (n = again.Read(buf.data(), 4096)) > 0;) {
    }
  } catch (const zdb::EZDBException&) {
  }
  return 0;
}
