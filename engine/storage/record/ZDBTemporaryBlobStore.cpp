/*
 * Appends BLOB values to one growing stream and reads them back through positions kept in record
 * buffers. Both write paths go through AppendValue, which puts a 20-byte head and the stored bytes
 * at the stream's end, and then through SetPosition, which records the head's offset or sets the
 * NULL bit. Both read paths start from ReadHead, which checks the position and the size before the
 * bytes are touched. The fields must be set before a value is read or written, because offsets in
 * the buffer come from them, and replacing the stream makes the positions already held in buffers
 * meaningless.
 */
#include "engine/storage/record/ZDBTemporaryBlobStore.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

namespace {

constexpr const char* kSeekMessage = "Cannot set stream position to %d. Position = %d, Size = %d";
constexpr const char* kReadMessage =
    "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d";
constexpr const char* kWriteMessage =
    "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d";

// Reads count bytes at the stream's position; fewer raise code.
void ReadExactly(TZDBStream& stream, uint8_t* data, int64_t count, int32_t code) {
  // The stream takes an Int32 count, so a large value goes in parts of at most 2^30 bytes: 2.5 *
  // 2^30 bytes are read as two full parts and one of 2^29. A count of 0 reads nothing and does not
  // touch data.
  for (int64_t done = 0; done < count;) {
    const int64_t at = stream.Position();
    const auto part = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    // A negative result counts as 0 bytes in the message. A short part is not tried again: it
    // raises, even when earlier parts were read.
    const int32_t read = std::max(stream.Read(data + done, part), 0);
    if (read != part) {
      throw EZDBException::CreateFmt(code, kReadMessage, at, stream.Size(), part, read);
    }
    done += part;
  }
}

void WriteExactly(TZDBStream& stream, const uint8_t* data, int64_t count, int32_t code) {
  for (int64_t done = 0; done < count;) {
    const int64_t at = stream.Position();
    const auto part = static_cast<int32_t>(std::min<int64_t>(count - done, 1 << 30));
    const int32_t written = std::max(stream.Write(data + done, part), 0);
    if (written != part) {
      throw EZDBException::CreateFmt(code, kWriteMessage, at, stream.Size(), part, written);
    }
    done += part;
  }
}

// The position is read back after it is set, since a stream may refuse one without raising. The
// old position is kept only for the message.
void SeekTo(TZDBStream& stream, int64_t position, int32_t code) {
  const int64_t old = stream.Position();
  stream.SetPosition(position);
  if (stream.Position() != position) {
    throw EZDBException::CreateFmt(code, kSeekMessage, position, old, stream.Size());
  }
}

}  // namespace

TZDBTemporaryBlobStore::TZDBTemporaryBlobStore() = default;

// Deleting stream_ needs the complete stream type, which the includes here provide.
TZDBTemporaryBlobStore::~TZDBTemporaryBlobStore() = default;

// The old stream goes first, so if making the new one raises, the store is left without a stream
// and not with the old values.
void TZDBTemporaryBlobStore::CreateStream(bool inMemory) {
  FreeStream();
  if (inMemory) {
    stream_ = std::make_unique<TZDBMemoryStream>();
  } else {
    stream_ = std::make_unique<TZDBTemporaryStream>(false);
  }
}

void TZDBTemporaryBlobStore::FreeStream() {
  stream_.reset();
}

void TZDBTemporaryBlobStore::SetPosition(uint8_t* buffer, int32_t fieldNo, int64_t position) const {
  const TZDBFieldDef& field = *fields_->GetFieldDef(fieldNo);
  uint8_t* at = buffer + field.MemoryOffset;
  // The whole field is cleared first, so bytes beyond the 8 of the position never keep leftovers.
  // Position 0 is valid (the first value stored has it), so it is the NULL bit and not a zero that
  // says there is no value.
  std::memset(at, 0, static_cast<size_t>(field.MemorySize));
  if (position >= 0) StoreU64(at, static_cast<uint64_t>(position));
  SetBufferBit(position < 0, fieldNo, buffer);
}

TZDBTemporaryBlobStore::Head TZDBTemporaryBlobStore::ReadHead(const uint8_t* buffer,
                                                              int32_t fieldNo, int32_t seekCode,
                                                              int32_t readCode) {
  const TZDBFieldDef& field = *fields_->GetFieldDef(fieldNo);
  Head head;
  head.Position = static_cast<int64_t>(LoadU64(buffer + field.MemoryOffset));
  // The position comes from a record buffer and is checked before the seek. In a stream of 100
  // bytes the last position accepted is 80. With fewer than 20 bytes in the stream the right side
  // is negative, so no position passes.
  if (head.Position < 0 || head.Position > stream_->Size() - kHeadSize) {
    throw EZDBException::CreateFmt(seekCode, kSeekMessage, head.Position, stream_->Position(),
                                   stream_->Size());
  }
  SeekTo(*stream_, head.Position, seekCode);
  uint8_t bytes[kHeadSize];
  ReadExactly(*stream_, bytes, kHeadSize, readCode);
  head.BlockCount = LoadI32(bytes);
  head.UncompressedSize = static_cast<int64_t>(LoadU64(bytes + 4));
  head.DataSize = static_cast<int64_t>(LoadU64(bytes + 12));
  // The bytes must lie inside the stream.
  if (head.DataSize < 0 || head.DataSize > stream_->Size() - stream_->Position()) {
    // After the head is read the stream stands at its end, so the size is held against what is
    // left: with the head at 60 in a stream of 100 bytes, DataSize may be at most 20. This keeps a
    // damaged size from driving an allocation in ReadValue.
    throw EZDBException::CreateFmt(readCode, kReadMessage, head.Position, stream_->Size(),
                                   kHeadSize, kHeadSize);
  }
  return head;
}

// A failure part way leaves a fragment at the end, but no field names it: callers store the
// position only after this returns. The next append starts at the new end, so values stored
// earlier keep their positions.
int64_t TZDBTemporaryBlobStore::AppendValue(int32_t blockCount, int64_t uncompressedSize,
                                            int64_t dataSize, const uint8_t* data,
                                            TZDBStream* source, int32_t seekCode,
                                            int32_t writeCode) {
  const int64_t end = stream_->Size();
  SeekTo(*stream_, end, seekCode);
  uint8_t head[kHeadSize];
  StoreI32(head, blockCount);
  StoreU64(head + 4, static_cast<uint64_t>(uncompressedSize));
  StoreU64(head + 12, static_cast<uint64_t>(dataSize));
  WriteExactly(*stream_, head, kHeadSize, writeCode);
  if (data) {
    WriteExactly(*stream_, data, dataSize, writeCode);
  } else if (source) {
    source->SaveToStream(*stream_);
    // SaveToStream reports no count here, so the growth of the stream is checked instead. With end
    // = 100 and dataSize = 50 the stream must now be 170 bytes long. Otherwise the head would
    // promise a different number of bytes than follow it.
    if (stream_->Size() != end + kHeadSize + dataSize) {
      throw EZDBException::CreateFmt(writeCode, kWriteMessage, end, stream_->Size(), dataSize,
                                     stream_->Size() - end - kHeadSize);
    }
  }
  return end;
}

const TZDBFieldDef& TZDBTemporaryBlobStore::StreamField(int32_t fieldNo) {
  if (!stream_) throw EZDBException(ecTemporaryBlobNoStream, "Nil pointer occured");
  return *fields_->GetFieldDef(fieldNo);
}

void TZDBTemporaryBlobStore::ReadStream(int32_t, uint8_t* buffer, int32_t fieldNo,
                                        TZDBTemporaryStream& inner,
                                        TZDBBLOBDescriptor& descriptor) {
  // A value written into the buffer of a record being inserted is read
  // back like any other: it is in the stream already.
  const Head head =
      ReadHead(buffer, fieldNo, ecTemporaryBlobReadStreamSeek, ecTemporaryBlobReadStreamRead);
  // The range starts behind the 20-byte head and holds the bytes as stored, still compressed. The
  // descriptor carries what the head knew about them.
  inner.LoadFromStreamRange(*stream_, head.Position + kHeadSize, head.DataSize);
  descriptor.BlockCount = head.BlockCount;
  descriptor.UncompressedSize = head.UncompressedSize;
}

void TZDBTemporaryBlobStore::WriteStream(uint8_t* buffer, int32_t fieldNo,
                                         TZDBCompressedBLOBStream& blob, TZDBStream& inner,
                                         bool modified) {
  if (!stream_) throw EZDBException(ecTemporaryBlobWriteStreamNoBuffer, "Nil pointer occured");
  // An unmodified value keeps the position its field already has, so nothing is appended and no
  // buffer is needed.
  if (!modified) return;
  if (!buffer) throw EZDBException(ecTemporaryBlobWriteStreamNoBuffer, "Nil pointer occured");
  // An empty value becomes NULL and takes no room in the stream.
  if (blob.Size() == 0) {
    SetPosition(buffer, fieldNo, -1);
    return;
  }
  const TZDBBLOBDescriptor& descriptor = blob.Descriptor();
  const int64_t position =
      AppendValue(static_cast<int32_t>(descriptor.BlockCount), descriptor.UncompressedSize,
                  blob.GetCompressedSize(), nullptr, &inner, ecTemporaryBlobWriteStreamHead,
                  ecTemporaryBlobWriteStreamData);
  SetPosition(buffer, fieldNo, position);
}

void TZDBTemporaryBlobStore::ReadValue(int32_t, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                                       TZDBBLOBInfo& info) {
  data = nullptr;
  info = {};
  // A NULL field is answered before the stream is looked at, so it gives no data and a cleared
  // info even when the table has no stream.
  if (!buffer || GetBufferBit(fieldNo, buffer)) return;
  if (!stream_) throw EZDBException(ecTemporaryBlobNoStream, "Nil pointer occured");
  // The position is put back at the end, so a successful read does not move the stream for other
  // users of it. A read that raises leaves it where it stopped.
  const int64_t position = stream_->Position();
  const Head head =
      ReadHead(buffer, fieldNo, ecTemporaryBlobReadValueSeek, ecTemporaryBlobReadValueRead);
  info.BlockCount = head.BlockCount;
  info.UncompressedSize = head.UncompressedSize;
  info.DataSize = head.DataSize;
  if (head.DataSize > 0) {
    TZDBMemBlock block(head.DataSize);
    ReadExactly(*stream_, block.data(), head.DataSize, ecTemporaryBlobReadValueRead);
    // The block is handed over only after it is filled, so data stays nullptr when the read
    // raises. From here the caller owns it and returns it through FreeValue.
    data = block.Release();
  }
  stream_->SetPosition(position);
}

void TZDBTemporaryBlobStore::WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                                        const TZDBBLOBInfo& info) {
  if (!stream_) throw EZDBException(ecTemporaryBlobWriteValueNoBuffer, "Nil pointer occured");
  if (!buffer) throw EZDBException(ecTemporaryBlobWriteValueNoBuffer, "Nil pointer occured");
  // The uncompressed size decides whether there is a value, not DataSize or data.
  if (info.UncompressedSize == 0) {
    SetPosition(buffer, fieldNo, -1);
    return;
  }
  const int64_t position =
      AppendValue(info.BlockCount, info.UncompressedSize, info.DataSize,
                  data ? data : reinterpret_cast<const uint8_t*>(""), nullptr,
                  ecTemporaryBlobWriteValueHead, ecTemporaryBlobWriteValueData);
  SetPosition(buffer, fieldNo, position);
}

void TZDBTemporaryBlobStore::FreeValue(uint8_t*, int32_t, uint8_t*& data) {
  ZDBMemoryManager->ReleaseMem(data);
}

}  // namespace zdb
