#include "platform/rtl/Guid.h"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/rtl/Exception.h"

namespace rtl {

namespace {

// The system's random bytes are fetched a block at a time and handed out
// sixteen at a time: the engine names a temporary table and index with a
// GUID at every statement, and one system call per GUID weighed on short
// statements. A child process after fork starts with an empty pool, so that
// it never hands out the bytes its parent will.
class RandomPool {
 public:
  RandomPool() {
    // Held across the fork, so that no other thread holds it then.
    pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                   [] {
                     Instance().left_ = 0;
                     Instance().mutex_.unlock();
                   });
  }
  static RandomPool& Instance() {
    static RandomPool* pool = new RandomPool();
    return *pool;
  }
  void Take(uint8_t* out, size_t size) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (left_ < size) Fill();
    std::memcpy(out, bytes_ + sizeof bytes_ - left_, size);
    // What was handed out is not kept.
    std::memset(bytes_ + sizeof bytes_ - left_, 0, size);
    left_ -= size;
  }

 private:
  void Fill() {
    size_t got = 0;
    while (got < sizeof bytes_) {
      const ssize_t n = getrandom(bytes_ + got, sizeof bytes_ - got, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw Exception(std::string("Cannot create a GUID: ") + std::strerror(errno));
      }
      got += static_cast<size_t>(n);
    }
    left_ = sizeof bytes_;
  }

  std::mutex mutex_;
  uint8_t bytes_[4096];
  size_t left_ = 0;
};

}  // namespace

TGUID CreateGUID() {
  uint8_t bytes[16];
  RandomPool::Instance().Take(bytes, sizeof bytes);
  TGUID g;
  g.D1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  g.D2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000;  // version 4
  for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);  // variant 1
  return g;
}

namespace {

void Hex(std::string& out, uint64_t v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(v >> (4 * i)) & 0xF]);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string GUIDToString(const TGUID& g) {
  std::string s;
  s.reserve(38);
  s.push_back('{');
  Hex(s, g.D1, 8);
  s.push_back('-');
  Hex(s, g.D2, 4);
  s.push_back('-');
  Hex(s, g.D3, 4);
  s.push_back('-');
  Hex(s, g.D4[0], 2);
  Hex(s, g.D4[1], 2);
  s.push_back('-');
  for (int i = 2; i < 8; ++i) Hex(s, g.D4[i], 2);
  s.push_back('}');
  return s;
}

bool TryStringToGUID(std::string_view t, TGUID& guid) {
  if (t.size() != 38 || t[0] != '{' || t[37] != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
    if (hyphen ? t[i] != '-' : HexValue(t[i]) < 0) return false;
  }
  auto hex = [&](size_t pos, int digits) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) v = v << 4 | static_cast<uint32_t>(HexValue(t[pos + i]));
    return v;
  };
  guid.D1 = hex(1, 8);
  guid.D2 = static_cast<uint16_t>(hex(10, 4));
  guid.D3 = static_cast<uint16_t>(hex(15, 4));
  guid.D4[0] = static_cast<uint8_t>(hex(20, 2));
  guid.D4[1] = static_cast<uint8_t>(hex(22, 2));
  for (size_t i = 2; i < 8; ++i) guid.D4[i] = static_cast<uint8_t>(hex(25 + 2 * (i - 2), 2));
  return true;
}

TGUID StringToGUID(std::string_view text) {
  TGUID g;
  if (!TryStringToGUID(text, g))
    throw EConvertError("'" + std::string(text) + "' is not a valid GUID value");
  return g;
}

}  // namespace rtl
