/*
 * Moves bytes between the engine and one operating-system file, and turns failed system calls into
 * exceptions that carry the caller's error code. CreateFile or OpenFile must succeed before any
 * read, write, size, position or lock call, since each of these first tests isOpen_. That flag
 * records that the owner opened the file, not that the handle still works, so a lost handle passes
 * the test and reaches the retry through ReopenIfLost. A failing step copies the system's error
 * into lastError_, from which the Raise methods later build their messages. FindHeaderOffset uses
 * the same positioned reads to locate the header.
 */
#include "engine/storage/page/ZDBDatabaseFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

// The array also holds a terminating zero, so its length is 17; comparisons use kSignatureSize and
// leave that byte out.
constexpr char kSignature[] = "ZDBSTOREDATAFILE";
constexpr int32_t kSignatureSize = 16;
constexpr int16_t kHeaderSize = 76;
// A candidate needs its signature and the Int16 behind it.
constexpr int32_t kCandidateSize = kSignatureSize + 2;
// Bytes read per step of the header search. It must stay larger than kCandidateSize, or the search
// would not advance.
constexpr int32_t kSearchWindow = 10000;

// The caller must have kCandidateSize (18) readable bytes at p. Testing the size field as well
// keeps text that merely contains the signature from passing as a header.
bool IsHeaderAt(const uint8_t* p) {
  return std::memcmp(p, kSignature, kSignatureSize) == 0 &&
         LoadI16(p + kSignatureSize) == kHeaderSize;
}

}  // namespace

// An exception leaving a destructor would end the process, so a failed close is only reported.
TZDBDatabaseFile::~TZDBDatabaseFile() {
  if (!isOpen_) return;
  try {
    CloseFile();
  } catch (...) {
    ReportError(CurrentExceptionText());
  }
}

void TZDBDatabaseFile::CheckOpen(const char* operation) const {
  if (!isOpen_) {
    throw EZDBException::CreateFmt(
        ecFileClosed, "Cannot perform this operation (%s) on a closed file", operation);
  }
}

void TZDBDatabaseFile::CheckClosed(const char* operation) const {
  if (isOpen_) {
    throw EZDBException::CreateFmt(
        ecFileAlreadyOpen, "Cannot perform this operation (%s) on a opened file", operation);
  }
}

// Set lastError_ before calling. The format must take the file name, the error code and the error
// text in that order.
void TZDBDatabaseFile::RaiseSystemError(int32_t code, const char* fmt) {
  throw EZDBException::CreateFmt(code, fmt, fileName_, lastError_, os::SysErrorMessage(lastError_));
}

void TZDBDatabaseFile::RaiseRefusedWrite(int32_t code, const char* fmt) {
  throw EZDBWriteError(
      EZDBException::CreateFmt(code, fmt, fileName_, lastError_, os::SysErrorMessage(lastError_)));
}

int64_t TZDBDatabaseFile::PositionForMessage() const {
  return file_.IsOpen() ? file_.Position() : -1;
}

// Raising here would hide the failure being reported, so an unknown size becomes -1. lastError_ is
// left alone because the message under construction still needs it.
int64_t TZDBDatabaseFile::SizeForMessage() {
  int64_t size = -1;
  return file_.GetSize(size) ? size : -1;
}

// A blank name is refused before anything is deleted. The result of the delete is not examined: if
// the old file is still in the way, the create that follows decides. isOpen_ is set only after
// that create succeeds.
void TZDBDatabaseFile::CreateFile(const std::string& fileName) {
  CheckClosed("CreateFile");
  if (fileName.empty())
    throw EZDBException(ecFileCreateBlankName, "Cannot create file with blank FileName");
  // Removing first also clears a read-only file out of the way; a file that
  // someone has open is refused by the create below.
  if (os::FileExists(fileName)) os::DeleteFile(fileName);
  fileName_ = fileName;
  accessMode_ = os::TFileAccess::ReadWrite;
  shareMode_ = os::TFileShare::None;
  if (!file_.Open(fileName, os::TFileAccess::ReadWrite, os::TFileShare::None,
                  os::TFileDisposition::CreateAlways)) {
    lastError_ = file_.LastError();
    RaiseSystemError(ecFileCreate, "Cannot create file: '%s' Error code: %d. ErrorMessage: %s");
  }
  isOpen_ = true;
}

// Name and modes are stored before they are checked, so they stay in place after a refused or
// failed open, and both the error message and a later OpenIfClosed use them.
void TZDBDatabaseFile::OpenFile(const std::string& fileName, os::TFileAccess accessMode,
                                os::TFileShare shareMode) {
  CheckClosed("OpenFile");
  fileName_ = fileName;
  accessMode_ = accessMode;
  shareMode_ = shareMode;
  // A database file is read, or read and written; others may share reading
  // and writing, reading only, or nothing.
  if (accessMode != os::TFileAccess::Read && accessMode != os::TFileAccess::ReadWrite) {
    throw EZDBException::CreateFmt(ecFileAccessMode, "Unknown Access mode: '%d'",
                                   static_cast<int32_t>(accessMode));
  }
  if (shareMode == os::TFileShare::Write) {
    throw EZDBException::CreateFmt(ecFileShareMode, "Unknown Share mode: '%d'",
                                   static_cast<int32_t>(shareMode));
  }
  const os::TFileAccess access = accessMode;
  const os::TFileShare share = shareMode;
  if (!file_.Open(fileName, access, share, os::TFileDisposition::OpenExisting)) {
    lastError_ = file_.LastError();
    RaiseSystemError(ecFileOpen, "Cannot open file:'%s' Error code: %d. ErrorMessage: %s");
  }
  isOpen_ = true;
}

void TZDBDatabaseFile::CloseFile() {
  CheckOpen("CloseFile");
  bool closed = file_.Close();
  // Cleared before the result is examined: the object counts as closed even when the close fails,
  // and the destructor will not try a second time.
  isOpen_ = false;
  if (!closed) {
    lastError_ = file_.LastError();
    RaiseRefusedWrite(ecFileClose, "Cannot close file:'%s' Error code: %d. ErrorMessage: %s");
  }
}

// The count rises only after a successful open, so a failed one needs no matching CloseIfUnused.
// Two calls open the file once and leave the count at 2; the second CloseIfUnused then closes it.
// A file opened directly with OpenFile has count 0, and calling this on it raises
// ecFileAlreadyOpen.
void TZDBDatabaseFile::OpenIfClosed() {
  if (openCount_ == 0) OpenFile(fileName_, accessMode_, shareMode_);
  ++openCount_;
}

// A surplus call is ignored, so the count cannot fall below zero.
void TZDBDatabaseFile::CloseIfUnused() {
  if (openCount_ < 1) return;
  if (--openCount_ == 0) CloseFile();
}

// True means that another try is worthwhile, either because the handle was alive all along or
// because it was reopened. The first attempt comes at once and the next two after a second each,
// so a caller can be held up for two seconds or more.
bool TZDBDatabaseFile::ReopenIfLost() {
  if (file_.IsAlive()) return true;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) rtl::Sleep(1000);
    if (file_.Reopen()) break;
  }
  return file_.IsOpen();
}

// Reports failure by its result and leaves the reason in lastError_; SeekChecked is the raising
// form.
bool TZDBDatabaseFile::Seek(int64_t position) {
  CheckOpen("Seek");
  if (file_.Seek(position)) return true;
  lastError_ = file_.LastError();
  if (!ReopenIfLost()) return false;
  if (file_.Seek(position)) return true;
  lastError_ = file_.LastError();
  return false;
}

void TZDBDatabaseFile::SeekChecked(int32_t nativeError, int64_t position) {
  if (Seek(position)) return;
  throw EZDBException::CreateFmt(
      nativeError != 0 ? nativeError : ecFileSetPosition,
      "Cannot Set File Position to %d. FileName='%s'. FilePosition = %d, FileSize = %d", position,
      fileName_, PositionForMessage(), SizeForMessage());
}

int64_t TZDBDatabaseFile::GetPosition() {
  CheckOpen("GetPosition");
  // The position is kept with the handle; only a dead handle has none.
  if (!file_.IsOpen() && !(ReopenIfLost() && file_.IsOpen())) {
    // No system call has failed at this point, so the error code for a bad handle is supplied by
    // hand.
    lastError_ = EBADF;
    RaiseSystemError(ecFileGetPosition,
                     "Cannot Get File Position. FileName='%s' ErrorCode:%d. ErrorMessage: %s");
  }
  return file_.Position();
}

int64_t TZDBDatabaseFile::GetSize() {
  CheckOpen("GetSize");
  int64_t size = 0;
  if (file_.GetSize(size)) return size;
  lastError_ = file_.LastError();
  if (ReopenIfLost() && file_.GetSize(size)) return size;
  lastError_ = file_.LastError();
  RaiseSystemError(ecFileGetSize,
                   "Cannot Get File Size for file: '%s'. ErrorCode:%d. ErrorMessage: %s");
}

void TZDBDatabaseFile::SetSize(int64_t size) {
  CheckOpen("SetSize");
  CheckWritable(ecFileTruncate);
  // The seek is repeated in each attempt, so nothing depends on where a reopened handle stands. A
  // failed seek raises out of the lambda and skips the second attempt; Seek has by then done its
  // own reopening.
  auto attempt = [&] {
    SetPosition(size);
    if (file_.SetSize(size)) return true;
    lastError_ = file_.LastError();
    return false;
  };
  if (attempt() || (ReopenIfLost() && attempt())) return;
  throw EZDBWriteError(EZDBException::CreateFmt(
      ecFileTruncate, "Cannot Truncate File '%s' to %d bytes. ErrorCode:%d. ErrorMessage: %s",
      fileName_, size, lastError_, os::SysErrorMessage(lastError_)));
}

bool TZDBDatabaseFile::ReadBuffer(void* buffer, int64_t position, int32_t count) {
  int32_t done = 0;
  return ReadBuffer(buffer, position, count, done);
}

// done starts again from zero in each attempt, so it never adds up bytes from a failed try and its
// repeat.
bool TZDBDatabaseFile::ReadBuffer(void* buffer, int64_t position, int32_t count, int32_t& done) {
  CheckOpen("ReadBuffer");
  auto attempt = [&] {
    done = 0;
    if (Seek(position) && file_.Read(buffer, count, done)) return true;
    lastError_ = file_.LastError();
    return false;
  };
  return attempt() || (ReopenIfLost() && attempt());
}

// The layers multiply: up to four ReadBuffer calls with up to two attempts each, so at most eight
// reads before raising. A read cut short by the end of the file does not raise; callers that need
// every byte must use the ReadBuffer that returns done.
void TZDBDatabaseFile::ReadBufferChecked(void* buffer, int32_t nativeError, int64_t position,
                                         int32_t count) {
  auto attempt = [&] {
    return ReadBuffer(buffer, position, count) || ReadBuffer(buffer, position, count);
  };
  if (attempt() || (ReopenIfLost() && attempt())) return;
  throw EZDBException::CreateFmt(nativeError,
                                 "Cannot Read from file: '%s' Position = %d, Count = %d, "
                                 "FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
                                 fileName_, position, count, PositionForMessage(), SizeForMessage(),
                                 lastError_, os::SysErrorMessage(lastError_));
}

void TZDBDatabaseFile::RaiseWriteError(int32_t nativeError, int64_t position, int64_t count) {
  throw EZDBWriteError(
      EZDBException::CreateFmt(nativeError,
                               "Cannot Write to file: '%s' Position = %d, Count = %d, "
                               "FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s",
                               fileName_, position, count, PositionForMessage(), SizeForMessage(),
                               lastError_, os::SysErrorMessage(lastError_)));
}

void TZDBDatabaseFile::CheckWritable(int32_t nativeError) const {
  if (accessMode_ != os::TFileAccess::Read) return;
  struct stat st;
  // This only selects the wording, as the write is refused either way. The mode bits are examined
  // too because access() grants a superuser writing even to a file with no write bit, such as mode
  // 0444.
  const bool readOnlyFile =
      ::access(fileName_.c_str(), W_OK) != 0 ||
      (::stat(fileName_.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0);
  throw EZDBWriteError(EZDBException::CreateFmt(
      nativeError, "Cannot Write to file: '%s': %s", fileName_,
      std::string(readOnlyFile ? "the file is read-only" : "the file is open for reading only")));
}

// Repeating the whole range is harmless because the same bytes go to the same position. A failed
// seek raises nativeError from inside the attempt, without a second round.
void TZDBDatabaseFile::WriteBuffer(const void* buffer, int32_t nativeError, int64_t position,
                                   int32_t count) {
  CheckOpen("WriteBuffer");
  CheckWritable(nativeError);
  // Every byte must reach the file: a short write is a failure, and the
  // retry writes the whole range again.
  auto attempt = [&] {
    SeekChecked(nativeError, position);
    int32_t done = 0;
    if (file_.Write(buffer, count, done)) return true;
    lastError_ = file_.LastError();
    return false;
  };
  if (attempt() || (ReopenIfLost() && attempt())) return;
  RaiseWriteError(nativeError, position, count);
}

void TZDBDatabaseFile::WritePieces(const os::TFile::TWritePiece* pieces, int32_t pieceCount,
                                   int32_t nativeError, int64_t position) {
  CheckOpen("WritePieces");
  CheckWritable(nativeError);
  // The total is used only in the error message; it is 64 bits wide because the pieces together
  // may exceed an Int32.
  int64_t count = 0;
  for (int32_t i = 0; i < pieceCount; ++i) count += pieces[i].count;
  // The position is passed with the write, so no seek comes first. A retry starts again at the
  // first piece.
  auto attempt = [&] {
    int32_t done = 0;
    if (file_.WriteAt(pieces, pieceCount, position, done)) return true;
    lastError_ = file_.LastError();
    return false;
  };
  if (attempt() || (ReopenIfLost() && attempt())) return;
  RaiseWriteError(nativeError, position, count);
}

void TZDBDatabaseFile::FlushFileBuffers() {
  CheckOpen("FlushFileBuffers");
  if (file_.Flush()) return;
  lastError_ = file_.LastError();
  if (ReopenIfLost() && file_.Flush()) return;
  lastError_ = file_.LastError();
  RaiseRefusedWrite(ecFileFlush,
                    "Cannot flush file buffers for file: '%s'. ErrorCode:%d. ErrorMessage: %s");
}

void TZDBDatabaseFile::SyncData(int32_t nativeError) {
  CheckOpen("SyncData");
  // No second try: after a failed sync the system may have dropped the
  // unwritten pages, so a sync that then succeeds proves nothing.
  if (file_.DataSync()) return;
  lastError_ = file_.LastError();
  RaiseRefusedWrite(nativeError,
                    "Cannot flush file buffers for file: '%s'. ErrorCode:%d. ErrorMessage: %s");
}

// The system is asked even after locking has been switched off; lockingFailed_ only turns its
// refusal into a grant.
bool TZDBDatabaseFile::TryLock(bool lock, int64_t offset, int32_t count) {
  if (lock ? file_.Lock(offset, count) : file_.Unlock(offset, count)) return true;
  lastError_ = file_.LastError();
  // A file system that cannot lock at all (a lost connection) is used as if
  // every lock were granted; a refusal keeps locking on.
  if (!lockingFailed_) lockingFailed_ = os::IsNetworkError(lastError_);
  return lockingFailed_;
}

// False covers both a refused range and a handle that could not be reopened. On a live handle a
// refusal is followed at once by one more request, without waiting.
bool TZDBDatabaseFile::LockByte(int64_t offset, int32_t count) {
  CheckOpen("LockByte");
  if (TryLock(true, offset, count)) return true;
  if (!ReopenIfLost()) return false;
  lockingFailed_ = false;
  return TryLock(true, offset, count);
}

bool TZDBDatabaseFile::UnlockByte(int64_t offset, int32_t count) {
  CheckOpen("UnlockByte");
  if (TryLock(false, offset, count)) return true;
  if (!ReopenIfLost()) return false;
  lockingFailed_ = false;
  return TryLock(false, offset, count);
}

// The probe really takes the lock for a moment, so another handle asking for the byte just then is
// refused. With locking off the answer is false.
bool TZDBDatabaseFile::IsByteLocked(int64_t offset) {
  CheckOpen("IsByteLocked");
  if (!LockByte(offset, 1)) return true;
  UnlockByte(offset, 1);
  return false;
}

// The range is requested as a whole, so one held byte inside it is enough for true.
bool TZDBDatabaseFile::IsRegionLocked(int64_t offset, int32_t count) {
  CheckOpen("IsRegionLocked");
  if (!LockByte(offset, count)) return true;
  UnlockByte(offset, count);
  return false;
}

// Scans upwards and stops at the first match, which makes the result the lowest offset. offset is
// written only when a header is found.
bool TZDBDatabaseFile::FindHeaderOffset(int64_t& offset) {
  const int64_t saved = GetPosition();
  TZDBMemBlock buffer(kSearchWindow, true);
  uint8_t* data = buffer.data();
  bool found = false;
  // A header at the very start is settled by this one small read, without asking for the file
  // size.
  if (ReadBuffer(data, 0, kSignatureSize + kHeaderSize) && IsHeaderAt(data)) {
    offset = 0;
    found = true;
  }
  // Consecutive windows overlap by a candidate's size, so that a signature
  // and its Int16 always lie wholly inside one window.
  const int64_t size = found ? 0 : GetSize();
  // Each step is 10000 - 18 = 9982 bytes. The first window covers bytes 0 to 9999, and the last
  // candidate that fits in it starts at 9982; one starting at 9983 is cut off there but lies whole
  // in the second window.
  for (int64_t start = 0; !found && start < size; start += kSearchWindow - kCandidateSize) {
    const auto length = static_cast<int32_t>(std::min<int64_t>(kSearchWindow, size - start));
    // A failed read ends the search as not found instead of raising, and the position is still
    // restored below.
    if (!ReadBuffer(data, start, length)) break;
    const uint8_t* end = data + length;
    for (const uint8_t* p = data; end - p >= kCandidateSize; ++p) {
      // The length given to memchr is the number of starts that leave room for a whole candidate,
      // 9983 in a full window, so IsHeaderAt cannot read past end.
      p = static_cast<const uint8_t*>(std::memchr(p, kSignature[0], end - p - kCandidateSize + 1));
      if (p == nullptr) break;
      if (IsHeaderAt(p)) {
        offset = start + (p - data);
        found = true;
        break;
      }
    }
  }
  SetPosition(saved);
  return found;
}

}  // namespace zdb
