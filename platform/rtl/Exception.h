// Exception classes of the run-time library substitute.
//
// `Exception` carries an 8-bit (code page 1252) message, as every exception
// of the system does; the engine's and the application's own classes derive
// from it. what() returns the same bytes.
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A text that does not convert to a number, date or time, or a format that
// does not fit its arguments.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An index or value outside its range (list indexes, date parts).
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// Integer overflow in checked arithmetic (Currency, the application's sums).
class EIntOverflow : public Exception {
 public:
  using Exception::Exception;
};

// Floating-point and integer division by zero, invalid operations.
class EZeroDivide : public Exception {
 public:
  using Exception::Exception;
};
class EDivByZero : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidOp : public Exception {
 public:
  using Exception::Exception;
};
class EOverflow : public Exception {
 public:
  using Exception::Exception;
};

// A list index out of bounds ("List index out of bounds (%d)").
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// Stream read and write failures ("Stream read error", "Stream write error").
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// Variant conversions that cannot be made ("Could not convert variant...").
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// Out of memory.
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace rtl
