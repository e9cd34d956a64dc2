// The CSV reader on untrusted bytes: it reads rows or refuses the file with
// its error, never reads outside its buffer, never grows past its limits and
// never hangs, whatever pieces the input arrives in.
//
// Input: byte 0 chooses the separator (bit 0: ',' or ';') and the size of
// the pieces the reader is given (bits 1..4: 1..15 bytes, 0 the whole rest);
// the rest is the file.
//
// What reads must come back the same from the writer: the rows written
// again and read again are the rows read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/Csv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

bool ReadAll(const char* data, size_t size, char sep, size_t chunk, Rows& rows) {
  size_t at = 0;
  rtl::TCsvReader reader(
      [&](char* buf, size_t room) {
        const size_t n = std::min({room, chunk, size - at});
        std::memcpy(buf, data + at, n);
        at += n;
        return n;
      },
      sep, rtl::TCsvLimits{.maxRows = 2000, .maxRowBytes = 4096});
  std::vector<std::string> fields;
  try {
    while (reader.ReadRow(fields)) rows.push_back(fields);
  } catch (const rtl::ECsvError& e) {
    if (e.Line() < 0) std::abort();
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char sep = (data[0] & 1) ? ';' : ',';
  const size_t chunk = (data[0] >> 1) & 15 ? (data[0] >> 1) & 15 : size;
  Rows rows;
  if (!ReadAll(reinterpret_cast<const char*>(data) + 1, size - 1, sep, chunk, rows)) return 0;

  std::string again;
  rtl::TCsvWriter writer(again, sep);
  for (const auto& row : rows) {
    for (const std::string& f : row) writer.Plain(f);
    writer.EndRow();
  }
  Rows back;
  // A mark is skipped on the first read and not written again, so a first
  // field that begins with one cannot come back: leave such inputs out.
  if (!again.empty() && again.compare(0, 3, "\xEF\xBB\xBF") == 0) return 0;
  if (!ReadAll(again.data(), again.size(), sep, 7, back)) std::abort();
  if (back != rows) std::abort();
  return 0;
}
