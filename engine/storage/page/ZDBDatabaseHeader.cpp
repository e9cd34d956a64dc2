/*
 * Converts the database file header and the encryption header between structs and their fixed byte
 * layouts. Encode and Decode each spell out the offsets, so a change to one must be made in the
 * other. Decode takes any bytes unjudged; HasSignature then tests what was decoded.
 */
#include "engine/storage/page/ZDBDatabaseHeader.h"

#include <cstring>

#include "engine/foundation/ZDBLittleEndian.h"

namespace zdb {

TZDBDatabaseFileHeader::TZDBDatabaseFileHeader() {
  std::memcpy(Signature, kDatabaseSignature, sizeof Signature);
}

void TZDBDatabaseFileHeader::Encode(uint8_t* out) const {
  // Zeroes the reserved bytes 44 to 75, which no store below reaches.
  std::memset(out, 0, kSize);
  std::memcpy(out, Signature, 16);
  StoreI16(out + 16, HeaderSize);
  StoreF64(out + 18, Version);
  StoreI16(out + 26, PageSize);
  StoreU16(out + 28, PagesPerExtent);
  StoreI32(out + 30, TotalPageCount);
  StoreI32(out + 34, LastUsedPageNo);
  StoreI32(out + 38, ChangeCounter);
  out[42] = State;
  out[43] = Encrypted;
}

void TZDBDatabaseFileHeader::Decode(const uint8_t* in) {
  std::memcpy(Signature, in, 16);
  HeaderSize = LoadI16(in + 16);
  Version = LoadF64(in + 18);
  PageSize = LoadI16(in + 26);
  PagesPerExtent = LoadU16(in + 28);
  TotalPageCount = LoadI32(in + 30);
  LastUsedPageNo = LoadI32(in + 34);
  ChangeCounter = LoadI32(in + 38);
  State = in[42];
  Encrypted = in[43];
}

bool TZDBDatabaseFileHeader::HasSignature() const {
  return std::memcmp(Signature, kDatabaseSignature, sizeof Signature) == 0;
}

std::string TZDBDatabaseFileHeader::SignatureText() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < sizeof Signature; ++i) {
    // Plain char may be signed: 0xFF would then be -1, and the shift would give a negative index
    // into kDigits.
    const auto byte = static_cast<uint8_t>(Signature[i]);
    if (i > 0) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

void TZDBDatabaseEncryptionHeader::Encode(uint8_t* out) const {
  std::memset(out, 0, kSize);
  StoreI16(out, Size);
  out[2] = CryptoAlgorithm;
  // Copied as it stands: the caller enciphers the block beforehand, after taking CheckCRC over the
  // plain bytes.
  std::memcpy(out + 4, CheckBlock, kCheckBlockSize);
  StoreU32(out + 260, CheckCRC);
}

void TZDBDatabaseEncryptionHeader::Decode(const uint8_t* in) {
  Size = LoadI16(in);
  CryptoAlgorithm = in[2];
  std::memcpy(CheckBlock, in + 4, kCheckBlockSize);
  CheckCRC = LoadU32(in + 260);
}

}  // namespace zdb
