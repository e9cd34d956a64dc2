/*
 * Both ways to raise an EDatabaseError end in one function, so the component's name is put in
 * front of the message in a single place.
 */
#include "platform/db/Errors.h"

#include <cstdio>
#include <utility>

namespace db {

namespace {

// A function-local static is built on first use, so a handler can be installed even while other
// globals are still being constructed.
TExceptionHandler& Handler() {
  static TExceptionHandler handler;
  return handler;
}

}  // namespace

void DatabaseError(std::string_view message, const rtl::TComponent* component) {
  if (component && !component->Name().empty())
    throw EDatabaseError(component->Name() + ": " + std::string(message));
  throw EDatabaseError(std::string(message));
}

void DatabaseErrorFmt(std::string_view format, std::initializer_list<rtl::FormatArg> args,
                      const rtl::TComponent* component) {
  DatabaseError(rtl::Format(format, args), component);
}

void SetExceptionHandler(TExceptionHandler handler) {
  Handler() = std::move(handler);
}

void HandleException(const std::exception& e) {
  if (Handler()) {
    Handler()(e);
    return;
  }
  std::fprintf(stderr, "%s\n", e.what());
}

}  // namespace db
