/*
 * Runs a cipher or hash over blocks, streams, files and strings, leaving the transformation to
 * overrides of BeginAction, ProcessBlock and EndAction; the base versions just hand the call down
 * the chain. ProcessFile and ProcessString both end in ProcessStream, which brackets its chunks
 * with one BeginAction and one EndAction, so state built up by an override can span the whole
 * stream. ProcessBuffer does the same around a single block. Once BeginAction has returned,
 * EndAction runs even if the work fails, and the first failure is then raised.
 */
#include "engine/foundation/ZDBProtection.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/foundation/ZDBStringFormat.h"

namespace zdb {

TProtectionProgress ProtectionProgress;

namespace {

constexpr int32_t kStreamChunk = 4096;

void Progress(TProtection& sender, int64_t current, int64_t maximal) {
  if (ProtectionProgress) ProtectionProgress(sender, current, maximal);
}

// True when the two names reach one file (the names need not be equal).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  // The error_code form does not throw: a name that cannot be resolved, such as a destination not
  // yet created, counts as a different file.
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

TProtection::TProtection(std::shared_ptr<TProtection> protection) {
  SetChained(std::move(protection));
}

TProtection::~TProtection() = default;

void TProtection::SetChained(std::shared_ptr<TProtection> protection) {
  if (protection == chained_) return;
  // Walks the new chain before anything changes, so a refusal keeps the old one. If A already
  // chains B, B.SetChained(A) visits A, then B, and throws; chaining an object to itself throws at
  // the first step.
  for (const TProtection* p = protection.get(); p != nullptr; p = p->chained_.get()) {
    if (p == this) {
      throw EProtection("Circular Protection detected, Protection Object is invalid.");
    }
  }
  chained_ = std::move(protection);
}

void TProtection::BeginAction(TProtectionAction action) {
  if (chained_) chained_->BeginAction(action);
}

void TProtection::EndAction(TProtectionAction action) {
  if (chained_) chained_->EndAction(action);
}

void TProtection::ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action) {
  if (chained_) chained_->ProcessBlock(buffer, size, action);
}

void TProtection::ProcessStream(rtl::TStream* source, rtl::TStream* dest, TProtectionAction action,
                                int64_t count) {
  if (source == nullptr) return;
  if (dest == nullptr) dest = source;
  // Must come before the positions are taken: when source is also dest, the rewind moves the write
  // position to 0 too.
  if (count < 0) {
    count = source->Size();
    source->SetPosition(0);
  }
  int64_t readPos = source->Position();
  int64_t writePos = dest->Position();
  std::vector<uint8_t> chunk(kStreamChunk);
  // Outside the guarded steps: if this throws, EndAction is not called.
  BeginAction(action);
  TZDBFirstFailure failure;
  failure.Run([&] {
    Progress(*this, 0, count);
    int64_t done = 0;
    while (done < count) {
      int32_t want = static_cast<int32_t>(std::min<int64_t>(kStreamChunk, count - done));
      // Source and dest may be one stream: each keeps its own position.
      source->SetPosition(readPos);
      int32_t got = source->Read(chunk.data(), want);
      if (got <= 0) break;
      readPos += got;
      ProcessBlock(chunk.data(), got, action);
      if (action != actDigestOnly) {
        dest->SetPosition(writePos);
        dest->WriteBuffer(chunk.data(), got);
        writePos += got;
      }
      done += got;
      Progress(*this, done, count);
    }
    Progress(*this, 0, 0);
  });
  // The chunk may still hold clear data, also after a failure, so it is wiped before its memory is
  // freed.
  WipeBytes(chunk.data(), chunk.size());
  failure.Run([&] { EndAction(action); });
  failure.Rethrow();
}

void TProtection::ProcessFile(const std::string& sourceName, const std::string& destName,
                              TProtectionAction action) {
  using Stream = TZDBFileStream;
  // Creating dest empties an existing file, so a destination that is the source under another name
  // must take the in-place path below.
  const bool separate = !destName.empty() && !SameFile(sourceName, destName);
  if (separate || action == actDigestOnly) {
    Stream source(sourceName, false, Stream::fmOpenRead | Stream::fmShareDenyNone);
    if (action == actDigestOnly) {
      ProcessStream(&source, &source, action);
      return;
    }
    // Created only after source has opened, so a missing source leaves an existing destination
    // untouched.
    Stream dest(destName, false, Stream::fmCreate);
    ProcessStream(&source, &dest, action);
    dest.SetSize(dest.Position());
    return;
  }
  Stream file(sourceName, false, Stream::fmOpenReadWrite | Stream::fmShareDenyWrite);
  ProcessStream(&file, &file, action);
}

std::string TProtection::ProcessString(std::string_view source, TProtectionAction action,
                                       int32_t formatNo) {
  if (source.empty()) return {};
  std::string bytes =
      action == actDecrypt ? DecodeFromStringFormat(source, formatNo) : std::string(source);
  rtl::TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  WipeBytes(bytes.data(), bytes.size());
  // The write above left the position at the end; the default count of -1 makes ProcessStream
  // rewind and take everything.
  ProcessStream(&stream, &stream, action);
  std::string result(reinterpret_cast<const char*>(stream.Memory()),
                     static_cast<size_t>(stream.Size()));
  WipeBytes(stream.Memory(), static_cast<size_t>(stream.Size()));
  if (action == actDecrypt) return result;
  std::string text = EncodeToStringFormat(result, formatNo);
  WipeBytes(result.data(), result.size());
  return text;
}

int32_t TProtection::ProcessBuffer(uint8_t* buffer, int32_t size, TProtectionAction action) {
  BeginAction(action);
  TZDBFirstFailure failure;
  failure.Run([&] { ProcessBlock(buffer, size, action); });
  failure.Run([&] { EndAction(action); });
  failure.Rethrow();
  return size;
}

// ---------------------------------------------------------------------------
// Shared routines

void XorBytes(const uint8_t* a, const uint8_t* b, int32_t count, uint8_t* dest) {
  for (int32_t i = 0; i < count; ++i) dest[i] = static_cast<uint8_t>(a[i] ^ b[i]);
}

int32_t CompareBytes(const uint8_t* a, const uint8_t* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
  }
  return 0;
}

// Each byte is mixed into the low byte of the seed, the seed steps once, and its top byte replaces
// the buffer byte. Seed 0 over two zero bytes gives seeds 1 and 134775814, hence bytes 0 and 8.
int32_t RandomizeBuffer(int32_t seed, uint8_t* buffer, int32_t len) {
  uint32_t s = static_cast<uint32_t>(seed);
  for (int32_t i = 0; i < len; ++i) {
    s = (s & ~0xFFu) | ((s ^ buffer[i]) & 0xFFu);
    s = s * 134775813u + 1u;
    buffer[i] = static_cast<uint8_t>(s >> 24);
  }
  return static_cast<int32_t>(s);
}

int32_t ClockSeed() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // Milliseconds since local midnight: 01:02:03.004 gives 3723004. Both halves of the counter are
  // mixed in below, so that its upper bits count too.
  uint32_t seed =
      static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
  uint64_t counter = static_cast<uint64_t>(steady_clock::now().time_since_epoch().count());
  return static_cast<int32_t>(seed ^ static_cast<uint32_t>(counter) ^
                              static_cast<uint32_t>(counter >> 32));
}

}  // namespace zdb
