// One damaged page in a cleanly closed database file, for the tests of what
// the programs do when they meet it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPage.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace tallyo::test {

// Where the pages of a file with the default page size start, their size,
// and the header byte that marks the file for a repair at its next open.
inline constexpr size_t kFilePagesAt = 380;
inline constexpr size_t kFilePageSize = 4096;
inline constexpr size_t kFileStateAt = 42;

// The last record page of the file holding `text`: one bit of its data
// flipped. Answers the page number (-1, with a failure, when none holds it).
inline int32_t FlipBitInRecordPageWith(const std::string& file, const std::string& text) {
  std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(file);
  int32_t found = -1;
  for (int32_t pageNo = 0; kFilePagesAt + (pageNo + 1) * kFilePageSize <= bytes.size(); ++pageNo) {
    const uint8_t* page = bytes.data() + kFilePagesAt + pageNo * kFilePageSize;
    if (zdb::LoadI16(page + zdb::TZDBPageHeader::kPageType) != zdb::ptTableRecord) continue;
    const std::string content(reinterpret_cast<const char*>(page), kFilePageSize);
    if (content.find(text) != std::string::npos) found = pageNo;
  }
  EXPECT_GE(found, 0) << "no record page holds " << text;
  if (found < 0) return found;
  bytes[kFilePagesAt + found * kFilePageSize + zdb::kPageHeaderSize + 1000] ^= 0x10;
  zdb::test::WriteWholeFile(file, bytes);
  return found;
}

// The engine's text of that damage, the file named as its database names it.
inline std::string DamagedPageText(const std::string& fileName, int32_t pageNo) {
  return "Database file '" + fileName + "' is damaged: page " + std::to_string(pageNo) +
         " does not match its check sum - Native error: 30560";
}

}  // namespace tallyo::test
