// Secrets in memory: a text that wipes itself, and the wipe it uses.
//
// Database and session passwords live in TZDBSecret. Its bytes are
// overwritten when it is destroyed, assigned, moved from or cleared, and it
// changes only by whole assignment (it never grows in place), so no freed
// block keeps a copy. It is never written to a log or an error text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zdb {

// Overwrites size bytes with zeros in a way the compiler cannot drop.
void WipeBytes(void* buffer, size_t size);

class TZDBSecret {
 public:
  TZDBSecret() = default;
  TZDBSecret(std::string_view text) : text_(text) {}    // NOLINT: a password is given as text
  TZDBSecret(const std::string& text) : text_(text) {}  // NOLINT
  TZDBSecret(const char* text) : text_(text) {}         // NOLINT
  TZDBSecret(const TZDBSecret& other) : text_(other.text_) {}
  // A move copies and wipes the source: a short text's bytes would stay in
  // the source object otherwise.
  TZDBSecret(TZDBSecret&& other) noexcept : text_(other.text_) { other.clear(); }
  TZDBSecret& operator=(const TZDBSecret& other) {
    if (this != &other) Assign(other.text_);
    return *this;
  }
  TZDBSecret& operator=(TZDBSecret&& other) noexcept {
    if (this != &other) {
      Assign(other.text_);
      other.clear();
    }
    return *this;
  }
  ~TZDBSecret() { clear(); }

  void clear() noexcept {
    WipeBytes(text_.data(), text_.size());
    text_.clear();
  }
  bool empty() const { return text_.empty(); }
  size_t size() const { return text_.size(); }
  const char* data() const { return text_.data(); }
  operator std::string_view() const { return text_; }  // NOLINT: read where text is read

  friend bool operator==(const TZDBSecret& a, const TZDBSecret& b) { return a.text_ == b.text_; }

 private:
  void Assign(std::string_view text) {
    clear();
    text_.assign(text);
  }

  std::string text_;
};

}  // namespace zdb
