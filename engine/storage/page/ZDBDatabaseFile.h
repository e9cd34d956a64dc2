// The operating-system file that holds one database.
//
// Opens or creates the file with the access and share mode the database's
// open mode asks for, reads and writes byte ranges at absolute 64-bit
// offsets, and offers the byte-range locks that are the engine's only locks
// between processes. Locks belong to this object's handle: a second
// TZDBDatabaseFile on the same file, in this process or another, is kept out
// of a held range.
//
// Failures are retried in layers: an operation that fails asks ReopenIfLost
// whether the handle still works; a live handle gets one immediate retry, a
// dead one (a dropped network connection) is reopened, up to three attempts
// one second apart, and the operation runs once more. A lock call that fails
// with a lost-connection error switches locking off for the object's life
// (every lock is then reported granted); a lock held by someone else is never
// such an error.
//
// The header of a database may stand at any offset; FindHeaderOffset looks
// for it:
//
//   offset  width  content
//   0       16     "ZDBSTOREDATAFILE" (ASCII, no terminator)
//   16      2      Int16 76, the header size (little-endian)
//   18      ...    the rest of the header
//
// Only the disk page manager owns and calls this object; it serialises the
// calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/File.h"

namespace zdb {

class TZDBDatabaseFile {
 public:
  TZDBDatabaseFile() = default;
  TZDBDatabaseFile(const TZDBDatabaseFile&) = delete;
  TZDBDatabaseFile& operator=(const TZDBDatabaseFile&) = delete;
  ~TZDBDatabaseFile();  // closes an open file; reports instead of raising

  // Replaces any file of that name with an empty one, open for reading and
  // writing, exclusively.
  void CreateFile(const std::string& fileName);
  // accessMode Read or ReadWrite (else 30366); shareMode None (exclusive),
  // ReadWrite or Read (else 30367).
  void OpenFile(const std::string& fileName, os::TFileAccess accessMode, os::TFileShare shareMode);
  void CloseFile();
  // A nesting count around OpenFile/CloseFile with the stored settings.
  void OpenIfClosed();
  void CloseIfUnused();

  bool Seek(int64_t position);
  // Seek, raising nativeError (30372 when 0) when it fails.
  void SeekChecked(int32_t nativeError, int64_t position);
  void SetPosition(int64_t position) {
    CheckOpen("SetPosition");
    SeekChecked(0, position);
  }
  int64_t GetPosition();
  int64_t GetSize();
  void SetSize(int64_t size);

  // A read that reaches the end of the file succeeds with fewer bytes; the
  // rest of the buffer is left as it was.
  bool ReadBuffer(void* buffer, int64_t position, int32_t count);
  // The same, telling how many bytes were read.
  bool ReadBuffer(void* buffer, int64_t position, int32_t count, int32_t& done);
  void ReadBufferChecked(void* buffer, int32_t nativeError, int64_t position, int32_t count);
  // Writes all count bytes or raises nativeError.
  void WriteBuffer(const void* buffer, int32_t nativeError, int64_t position, int32_t count);
  // Writes the pieces one after the other from position, in one system call
  // per os::TFile::kMaxWritePieces, or raises nativeError (some of the bytes
  // may then be written).
  void WritePieces(const os::TFile::TWritePiece* pieces, int32_t pieceCount, int32_t nativeError,
                   int64_t position);
  void FlushFileBuffers();
  // Makes the data written so far durable (and the size), raising
  // nativeError when the system cannot, without a second try: the ordering
  // point of a commit.
  void SyncData(int32_t nativeError);

  // Reads copied out of a mapping of the file instead of a system call each
  // (os::TFile::SetMappedReads). Only for an owner that is the file's only
  // writer: a cut made by another handle would end the process at the next
  // read of the cut part. Holds across closes and opens.
  void SetMappedReads(bool on) { file_.SetMappedReads(on); }
  // The count bytes at position in place in that mapping, or nullptr
  // (os::TFile::MappedBytes): for reading at once.
  const uint8_t* MappedBytes(int64_t position, int32_t count) {
    return file_.MappedBytes(position, count);
  }
  const uint8_t* MappedBytesKnown(int64_t position, int32_t count) const {
    return file_.MappedBytesKnown(position, count);
  }

  // True when this handle now holds the range (or locking is off).
  bool LockByte(int64_t offset, int32_t count);
  // True when the range was released (or locking is off).
  bool UnlockByte(int64_t offset, int32_t count);
  // Lock-and-release probes: true when the range cannot be locked, also
  // when this handle holds it. A probe never releases a held range.
  bool IsByteLocked(int64_t offset);
  bool IsRegionLocked(int64_t offset, int32_t count);

  // The lowest offset holding a header; false when there is none. The file
  // position is the same afterwards.
  bool FindHeaderOffset(int64_t& offset);

  const std::string& FileName() const { return fileName_; }
  os::TFileAccess AccessMode() const { return accessMode_; }
  os::TFileShare ShareMode() const { return shareMode_; }
  bool IsOpen() const { return isOpen_; }
  int32_t OpenCount() const { return openCount_; }
  bool LockingFailed() const { return lockingFailed_; }

  // Tests: the handle dies as on a dropped network connection.
  void LoseHandleForTest() { file_.LoseHandleForTest(); }

 private:
  void CheckOpen(const char* operation) const;
  void CheckClosed(const char* operation) const;
  bool ReopenIfLost();
  bool TryLock(bool lock, int64_t offset, int32_t count);
  // Position and size for error messages, without raising.
  int64_t PositionForMessage() const;
  int64_t SizeForMessage();
  [[noreturn]] void RaiseSystemError(int32_t code, const char* fmt);
  // RaiseSystemError for a write, growth, sync or close: EZDBWriteError.
  [[noreturn]] void RaiseRefusedWrite(int32_t code, const char* fmt);
  // A write that failed (lastError_ set): nativeError with the range.
  [[noreturn]] void RaiseWriteError(int32_t nativeError, int64_t position, int64_t count);
  // A file opened for reading takes no write: refused with the caller's
  // code, saying whether the file itself is read-only.
  void CheckWritable(int32_t nativeError) const;

  os::TFile file_;
  std::string fileName_;
  os::TFileAccess accessMode_ = os::TFileAccess::ReadWrite;
  os::TFileShare shareMode_ = os::TFileShare::None;
  bool isOpen_ = false;
  int32_t openCount_ = 0;
  bool lockingFailed_ = false;
  int lastError_ = 0;
};

}  // namespace zdb
