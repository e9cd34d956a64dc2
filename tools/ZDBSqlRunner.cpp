/*
 * Runs an SQL script through a query component and turns what comes back into CSV, row counts and
 * error lines. RunSqlScript converts the script to the engine's code page, collects its passwords,
 * and hands it to the query, whose statement callback passes a result table to WriteResultCsv or
 * reports a count. WriteResultCsv turns a value into UTF-8 text through AppendInteger or
 * ValueText. A failure goes through ErrorOf and then Masked before it is written. Text stays in
 * the engine's code page until the last step, so passwords and messages are compared in the same
 * encoding.
 */
#include "tools/ZDBSqlRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBEngineError.h"
#include "engine/dataset/ZDBQuery.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"

namespace zdb {

namespace {

// Appends a CSV field: quoted when it holds a comma, a quote, CR or LF.
void AppendField(std::string& out, std::string_view text) {
  // A quote inside the text is doubled, so a"b becomes "a""b". Text with none of these four
  // characters is copied as it is.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// An integer field of a row read in its own width, NULL aside: its decimal
// digits go straight into the line (they never need quoting).
bool AppendInteger(std::string& out, const TZDBVariant& v) {
  int64_t n = 0;
  switch (v.DataType()) {
    case stInteger: {
      int32_t i;
      std::memcpy(&i, v.Data(), sizeof i);
      n = i;
      break;
    }
    case stLargeInt:
      std::memcpy(&n, v.Data(), sizeof n);
      break;
    default:
      // Nothing has been appended yet, which the caller relies on: it writes the same value
      // through ValueText after a false.
      return false;
  }
  // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars always has room
  // and its error needs no check.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, static_cast<size_t>(end - digits));
  return true;
}

// Two lowercase digits a byte, high half first: 0x1f gives 1f. A size of 0 gives an empty text.
std::string Hex(const void* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// Fifteen significant digits hide binary rounding noise: 0.1 prints as 0.1, where seventeen would
// print 0.10000000000000001.
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string DateText(int32_t day) {
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(ZDBDateToDateTime(day), y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{y}, unsigned{m}, unsigned{d});
  return text;
}

// ms counts from midnight: 3723004 is 3723 whole seconds, so 01:02:03, and with withMs the
// remainder 4 adds .004. Padding to three digits matters, as .4 would read as 400 ms.
std::string TimeText(int32_t ms, bool withMs) {
  char text[48];
  const int32_t s = ms / 1000;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  std::string result = text;
  if (withMs && ms % 1000 != 0) {
    std::snprintf(text, sizeof text, ".%03d", ms % 1000);
    result += text;
  }
  return result;
}

// The variant's own type picks the format; the column's type is consulted only in the default
// branch. The value must not be NULL, which WriteResultCsv handles before calling.
std::string ValueText(const TZDBVariant& v, TZDBSQLDataType type) {
  switch (v.DataType()) {
    case stShortInt:
    case stSmallInt:
    case stInteger:
    case stLargeInt:
    case stByte:
    case stWord:
    case stCardinal:
      return std::to_string(v.GetAsLargeInt());
    case stSingle:
    case stFloat:
    case stExtended:
      return Number(v.GetAsDouble());
    case stCurrency:
      // Rounds to four decimals before printing: 2.00004 becomes 20000.4, then 20000, and prints
      // as 2.
      return Number(std::nearbyint(v.GetAsCurrency() * 10000.0) / 10000.0);
    case stLogical:
      return v.GetAsBoolean() ? "1" : "0";
    case stDate:
      return DateText(v.GetAsDateValue());
    case stTime:
      return TimeText(v.GetAsTimeValue(), false);
    case stDateTime: {
      const TZDBTimeStamp ts = v.GetAsTimeStamp();
      return DateText(ts.Date) + " " + TimeText(ts.Time, true);
    }
    case stBytes:
    // The max keeps a size of 0 from becoming -1, which the cast would turn into a huge length.
    case stVarBytes:
      // The value's bytes, without the terminator the variant keeps.
      return Hex(v.Data(), static_cast<size_t>(std::max(v.Size() - 1, 0)));
    case stBlob:
      return Hex(v.Data(), static_cast<size_t>(v.Size()));
    case stWideString:
    case stFixedWideChar:
      return rtl::Cp1252ToUtf8(v.GetAsString());
    default:
      // A value whose variant type is not listed above still prints as hexadecimal when its column
      // is a BLOB or graphic, so binary data is not converted as text.
      if (type == dtBlob || type == dtGraphic) return Hex(v.Data(), static_cast<size_t>(v.Size()));
      return rtl::Cp1252ToUtf8(v.GetAsString());
  }
}

// The quoted passwords written after PASSWORD in the script.
std::vector<std::string> ScriptPasswords(std::string_view script) {
  std::vector<std::string> passwords;
  // The search ignores case, but values are copied from the script itself, since passwords keep
  // their case. Offsets found in the copy index the script, so both must have the same length.
  const std::string upper = rtl::AnsiUpperCase(script);
  for (size_t at = upper.find("PASSWORD"); at != std::string::npos;
       at = upper.find("PASSWORD", at + 8)) {
    size_t i = at + 8;
    while (i < script.size() &&
           (script[i] == ' ' || script[i] == '\t' || script[i] == '\r' || script[i] == '\n'))
      ++i;
    if (i >= script.size()) break;
    const char quote = script[i];
    size_t end = i + 1;
    std::string value;
    if (quote == '\'' || quote == '"') {
      while (end < script.size()) {
        if (script[end] == quote) {
          // A doubled quote stands for one quote within the value: 'ab''c' yields ab'c, the form
          // in which a message would show it.
          if (end + 1 < script.size() && script[end + 1] == quote) {
            value += quote;
            end += 2;
            continue;
          }
          break;
        }
        value += script[end++];
      }
    } else {
      while (end < script.size() && script[end] != ' ' && script[end] != ';' &&
             script[end] != '\n' && script[end] != '\r' && script[end] != '\t')
        value += script[end++];
    }
    // An empty entry must not reach Masked: it would be found at every position, and the
    // replacement loop would never end.
    if (!value.empty()) passwords.push_back(value);
  }
  return passwords;
}

// The search resumes after the three asterisks just written. Without that step a password of a
// single * would match its own mask forever.
std::string Masked(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

// A text that ends in " - Native error: N" (as every engine exception's
// does): the code, and the text before the suffix.
bool SplitNativeError(std::string_view text, int32_t& code, std::string& plain) {
  constexpr std::string_view kSuffix = " - Native error:";
  // The last occurrence counts, and only digits may follow it up to the end of the text. On false,
  // code and plain are left untouched, so ErrorOf can keep the code it set beforehand.
  const size_t at = text.rfind(kSuffix);
  if (at == std::string_view::npos) return false;
  std::string_view digits = text.substr(at + kSuffix.size());
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  code = value;
  plain = std::string(text.substr(0, at));
  return true;
}

// The code and message an error line shows: the engine's native code, for
// a record refused by the dataset layer too (whose text carries the
// engine's message), else the dataset layer's result code.
void ErrorOf(const std::exception& e, int32_t& code, std::string& message) {
  if (const auto* engine = dynamic_cast<const EZDBException*>(&e)) {
    code = engine->NativeError();
    if (!SplitNativeError(e.what(), code, message)) message = e.what();
    return;
  }
  if (const auto* record = dynamic_cast<const EZDBEngineError*>(&e)) {
    // The engine's code inside the text wins over the dataset layer's own code, which is used only
    // when the text has no such suffix.
    if (SplitNativeError(record->ErrorText(), code, message)) return;
    code = record->ErrorCode();
    message = record->ErrorText().empty() ? std::string(e.what()) : record->ErrorText();
    return;
  }
  code = 0;
  message = e.what();
}

}  // namespace

void WriteResultCsv(TZDBSQLTable& table, std::ostream& out) {
  // The lines are gathered and written a block at a time.
  constexpr size_t kBlock = 64 * 1024;
  std::string text;
  const TZDBFieldDefs& fields = table.VisibleFieldDefs();
  std::vector<TZDBSQLDataType> types;
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    if (i) text += ',';
    AppendField(text, rtl::Cp1252ToUtf8(fields.GetFieldDef(i)->Name));
    // A visible column's position can differ from its place in the full field list, so the type is
    // looked up through PhysicalNo. types is then indexed by visible position, like the values
    // below.
    types.push_back(table.FieldDefs().GetFieldDef(fields.GetFieldDef(i)->PhysicalNo)->AdvancedType);
  }
  text += '\n';
  TZDBVariant value;
  for (table.First(); !table.Eof(); table.Next()) {
    for (int32_t i = 0; i < fields.GetCount(); ++i) {
      if (i) text += ',';
      table.GetFieldValue(value, i, false);
      if (value.IsNull()) {
        text += "\\N";
        continue;
      }
      if (!AppendInteger(text, value))
        AppendField(text, ValueText(value, types[static_cast<size_t>(i)]));
    }
    text += '\n';
    // Checked only after a whole row, so the buffer can exceed a block by at most one row. The
    // write after the loop sends the rest, which for a result without rows is just the header.
    if (text.size() >= kBlock) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int RunSqlScript(const std::string& databaseFile, std::string_view utf8Script, std::ostream& out,
                 std::ostream& err) {
  const std::string script = rtl::Utf8ToCp1252(utf8Script);
  const std::vector<std::string> secrets = ScriptPasswords(script);
  int status = 0;
  // Masking comes before the conversion to UTF-8, because the secrets are held in the engine's
  // code page and one with an accented letter would no longer match afterwards.
  auto report = [&](int32_t code, const std::string& message) {
    err << "error " << code << ": " << rtl::Cp1252ToUtf8(Masked(message, secrets)) << '\n';
    status = 1;
  };
  TZDBDatabase database(nullptr);
  // The query below finds its database by this name, not by a pointer, so the name must be set
  // first.
  database.SetDatabaseName(MakeUniqueName("zdbsql"));
  database.SetDatabaseFileName(databaseFile);
  database.SetSilentMode(true);
  try {
    if (!std::filesystem::exists(databaseFile)) database.CreateDatabase();
    database.SetConnected(true);
    // Declared inside the try, so the query is destroyed before the database is rolled back and
    // closed, even when a statement throws.
    TZDBQuery query(nullptr);
    query.SetDatabaseName(database.DatabaseName());
    // The script's text is SQL only: no parameters are read from it.
    query.SetParamCheck(false);
    // Must be set before ExecSQL, which runs the statements. Results are written as they arrive,
    // so the output of statements before a failure stays.
    query.OnStatement = [&](const TZDBStatementOutcome& outcome) {
      if (outcome.Result) {
        WriteResultCsv(*outcome.Result, out);
      } else {
        err << "rows affected: " << outcome.RowsAffected << '\n';
      }
    };
    rtl::TStringList lines;
    lines.SetText(script);
    query.SetSQL(lines);
    query.ExecSQL();
  } catch (const std::exception& e) {
    int32_t code = 0;
    std::string message;
    ErrorOf(e, code, message);
    report(code, message);
  }
  // Runs after success and failure alike. Its own try lets a failed close set the status to 1
  // instead of escaping to the caller, and the rollback must precede the disconnect.
  try {
    if (database.Connected()) {
      if (database.InTransaction()) database.RollbackTransaction();
      database.SetConnected(false);
    }
  } catch (const std::exception& e) {
    err << "error 0: closing the database: " << e.what() << '\n';
    status = 1;
  }
  return status;
}

}  // namespace zdb
