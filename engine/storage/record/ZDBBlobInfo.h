// The description of a stored BLOB value besides its bytes, as the BLOB
// stores of every engine and the table data's ReadBLOB and WriteBLOB
// exchange it.
#pragma once

#include <cstdint>

namespace zdb {

struct TZDBBLOBInfo {
  int32_t BlockCount = 0;
  int64_t UncompressedSize = 0;
  // Bytes of the stored (compressed) form.
  int64_t DataSize = 0;
};

}  // namespace zdb
