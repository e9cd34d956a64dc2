// The fixed area at the start of a database file.
//
// H is the offset of the header (found by its signature; 0 in every file the
// engine creates). All integers are little-endian.
//
//   offset          bytes  content
//   H               76     database file header
//   H + 76          280    encryption header
//   H + 356         20     lock header (its bytes are lock targets)
//   H + 376         4      NextObjectID, Int32: the last object id handed out
//   H + 380 + n*PS  PS     page n (PS = PageSize; ZDBPage.h draws a page)
//
// Database file header, 76 bytes:
//   0   16 bytes  Signature       "ZDBSTOREDATAFILE", no terminator
//   16  Int16     HeaderSize      76
//   18  Double    Version         5.18 when created; below 2.99 = old format
//   26  Int16     PageSize        bytes per page, page header included
//   28  UInt16    PagesPerExtent  pages per extent of the free-space maps
//   30  Int32     TotalPageCount  pages the file holds
//   34  Int32     LastUsedPageNo  highest page in use that is not a map page; -1
//   38  Int32     ChangeCounter   + 1 at every commit
//   42  Byte      State           2 = consistent, 1 = a commit is being written,
//                                 3 = consistent, but a page was found damaged
//                                 (no commit was cut short: its repair may
//                                 take what still reads back of the page)
//   43  Byte      Encrypted       $FF with a password, 0 without (nonzero = yes)
//   44  32 bytes  reserved        0
//
// Encryption header, 280 bytes:
//   0   Int16      Size             280
//   2   Byte       CryptoAlgorithm  cipher of all enciphered data; 0 without
//   3   Byte       reserved
//   4   256 bytes  CheckBlock       random bytes enciphered with the password
//   260 UInt32     CheckCRC         CRC-32 (from 0) of the plain CheckBlock
//   264 16 bytes   reserved
//
// Lock header, 20 bytes: Size Int16 = 20, then 18 zero bytes that are never
// read. Byte 3 is the all-tables lock, byte 4 the database write lock; byte 0
// of NextObjectID is the object-id lock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

inline constexpr char kDatabaseSignature[16] = {'Z', 'D', 'B', 'S', 'T', 'O', 'R', 'E',
                                                'D', 'A', 'T', 'A', 'F', 'I', 'L', 'E'};
inline constexpr double kDatabaseVersion = 5.18;
// Files of an older format ask for a conversion (a repair by copying).
inline constexpr double kOldFormatVersion = 2.99;
inline constexpr uint8_t kStateConsistent = 2;
inline constexpr uint8_t kStateCommitting = 1;
inline constexpr uint8_t kStateDamaged = 3;

struct TZDBDatabaseFileHeader {
  static constexpr int32_t kSize = 76;

  char Signature[16] = {};
  int16_t HeaderSize = kSize;
  double Version = kDatabaseVersion;
  int16_t PageSize = 0;
  uint16_t PagesPerExtent = 0;
  int32_t TotalPageCount = 0;
  int32_t LastUsedPageNo = -1;
  int32_t ChangeCounter = 0;
  uint8_t State = kStateConsistent;
  uint8_t Encrypted = 0;

  TZDBDatabaseFileHeader();
  void Encode(uint8_t* out) const;
  void Decode(const uint8_t* in);
  bool HasSignature() const;
  // Counts a file can have: no page in use at or beyond the page count
  // (LastUsedPageNo -1 and TotalPageCount 0 in a new file).
  bool HasPossibleCounts() const {
    return TotalPageCount >= 0 && LastUsedPageNo >= -1 && LastUsedPageNo < TotalPageCount;
  }
  // The signature bytes in hex ("5A 44 42 ..."): a foreign file's bytes
  // may be anything, and a message shows them.
  std::string SignatureText() const;
};

struct TZDBDatabaseEncryptionHeader {
  static constexpr int32_t kSize = 280;
  static constexpr int32_t kCheckBlockSize = 256;

  int16_t Size = kSize;
  uint8_t CryptoAlgorithm = 0;
  uint8_t CheckBlock[kCheckBlockSize] = {};
  uint32_t CheckCRC = 0;

  void Encode(uint8_t* out) const;
  void Decode(const uint8_t* in);
};

struct TZDBDatabaseLockHeader {
  static constexpr int32_t kSize = 20;
  static constexpr int32_t kAllTablesByte = 3;
  static constexpr int32_t kWriteByte = 4;

  int16_t Size = kSize;
};

// The database's cipher choice; each has a cipher and a hash that turns the
// password into its key.
enum TZDBCryptoAlgorithm : uint8_t {
  Rijndael_128 = 0,
  Rijndael_256 = 1,
  DES_Single = 2,
  DES_Triple = 3,
  Blowfish = 4,
  Twofish_128 = 5,
  Twofish_256 = 6,
  Square = 7,
};
inline constexpr uint8_t kLastCryptoAlgorithm = Square;

}  // namespace zdb
