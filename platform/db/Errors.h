// The dataset layer's exception, its message texts, and the route to the
// application's exception handler.
//
// Misuse of a dataset, field, data source or of a dataset descendant's own
// components (a missing name, an open dataset where a closed one is needed)
// raises EDatabaseError. When the component that refuses has a name, the
// message begins with that name and ": " ("Items: Field 'IT9999' not
// found"). Descendants raise their own record failures as subclasses of
// EDatabaseError, so that one handler around a row write catches them all.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace db {

class EDatabaseError : public rtl::Exception {
 public:
  using Exception::Exception;
};

// Raises EDatabaseError with `message`, prefixed by the component's name.
[[noreturn]] void DatabaseError(std::string_view message,
                                const rtl::TComponent* component = nullptr);
// The same with a Format text and its arguments.
[[noreturn]] void DatabaseErrorFmt(std::string_view format,
                                   std::initializer_list<rtl::FormatArg> args,
                                   const rtl::TComponent* component = nullptr);

// Where exceptions go that must not travel on (a filter handler that
// raises, a change notice given while a stream is freed): the application
// installs its handler at start; until then they are written to stderr.
using TExceptionHandler = std::function<void(const std::exception&)>;
void SetExceptionHandler(TExceptionHandler handler);
void HandleException(const std::exception& e);

// The layer's own message texts.
namespace msg {
inline constexpr std::string_view DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view DataSetClosed =
    "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view NotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view DataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view DataSetEmpty =
    "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view RecordNotFound = "Record not found";
inline constexpr std::string_view FieldNotFound = "Field '%s' not found";
inline constexpr std::string_view FieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view FieldAccess = "Cannot access field '%s' as type %s";
inline constexpr std::string_view FieldRange =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr std::string_view FieldTypeMismatch =
    "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr std::string_view FieldUnknownType = "Field '%s' is of an unknown type";
inline constexpr std::string_view NoDataSet = "Field '%s' has no dataset";
inline constexpr std::string_view FieldNameMissing = "Field name missing";
inline constexpr std::string_view DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view FieldIndexError = "Field index out of range";
inline constexpr std::string_view InvalidIntegerValue =
    "'%s' is not a valid integer value for field '%s'";
inline constexpr std::string_view InvalidFloatValue =
    "'%s' is not a valid floating point value for field '%s'";
inline constexpr std::string_view InvalidBoolValue =
    "'%s' is not a valid boolean value for field '%s'";
inline constexpr std::string_view InvalidDateTimeValue =
    "'%s' is not a valid date and time for field '%s'";
inline constexpr std::string_view InvalidGuidValue = "'%s' is not a valid GUID for field '%s'";
inline constexpr std::string_view CircularDataLink = "Circular datalinks are not allowed";
inline constexpr std::string_view IndexNotFound = "Index '%s' not found";
inline constexpr std::string_view NoIndexForFields = "No index for fields '%s'";
inline constexpr std::string_view ParameterNotFound = "Parameter '%s' not found";
inline constexpr std::string_view BlobNotSupported = "Field '%s' has no BLOB data";
inline constexpr std::string_view FieldNulCharacter =
    "Field '%s' cannot hold a NUL character (#0): found at position %d";
}  // namespace msg

}  // namespace db
