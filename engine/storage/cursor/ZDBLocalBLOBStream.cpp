/*
 * Forwards reads, writes, seeks and size calls for one BLOB value to a compressed stream that sits
 * on an inner stream, and turns changes away when the stream was opened for reading. Open builds
 * the two layers from the bottom up, and the destructor takes them down from the top.
 */
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

TZDBLocalBLOBStream::TZDBLocalBLOBStream(std::unique_ptr<TZDBStream> inner,
                                         std::unique_ptr<TZDBCompressedBLOBStream> value,
                                         uint8_t* recordBuffer, uint8_t mode, int32_t fieldNo)
    : inner_(std::move(inner)),
      value_(std::move(value)),
      recordBuffer_(recordBuffer),
      mode_(mode),
      fieldNo_(fieldNo) {}

std::unique_ptr<TZDBLocalBLOBStream> TZDBLocalBLOBStream::Open(
    const TZDBFieldDef& field, std::unique_ptr<TZDBStream> inner, bool isNew, int64_t blockCount,
    int64_t uncompressedSize, uint8_t* recordBuffer, uint8_t mode, int32_t fieldNo) {
  TZDBBLOBDescriptor descriptor;
  descriptor.BlockSize = field.BlockSize;
  descriptor.CompressionAlgorithm = field.CompressionAlgorithm;
  descriptor.CompressionMode = field.CompressionMode;
  // For a new value the count and size arguments are ignored and the descriptor keeps its initial
  // ones.
  if (!isNew) {
    descriptor.BlockCount = blockCount;
    descriptor.UncompressedSize = uncompressedSize;
  }
  inner->SetPosition(0);
  // The value refers to the inner stream itself, not to the unique_ptr. Moving the pointer on the
  // next line leaves that object where it is, so the reference stays valid.
  auto value = std::make_unique<TZDBCompressedBLOBStream>(*inner, false, isNew, descriptor);
  return std::make_unique<TZDBLocalBLOBStream>(std::move(inner), std::move(value), recordBuffer,
                                               mode, fieldNo);
}

TZDBLocalBLOBStream::~TZDBLocalBLOBStream() {
  // The value lies over the inner stream: it goes first.
  value_.reset();
  inner_.reset();
}

int32_t TZDBLocalBLOBStream::Read(void* buffer, int32_t count) {
  return value_->Read(buffer, count);
}

int32_t TZDBLocalBLOBStream::Write(const void* buffer, int32_t count) {
  // The test is for kRead alone: kWrite and kReadWrite both pass on to the value.
  if (mode_ == kRead)
    throw EZDBException(ecBlobStreamWriteReadOnly, "Cannot write to read only stream");
  return value_->Write(buffer, count);
}

int64_t TZDBLocalBLOBStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  return value_->Seek(offset, origin);
}

int64_t TZDBLocalBLOBStream::Size() {
  return value_->Size();
}

void TZDBLocalBLOBStream::SetSize(int64_t newSize) {
  if (mode_ == kRead)
    throw EZDBException(ecBlobStreamSizeReadOnly, "Cannot write to read only stream");
  value_->SetSize(newSize);
}

}  // namespace zdb
