// The CSV files the program writes for spreadsheets (the item export, the
// list browser's export): a file written beside its target and renamed over
// it (os::TFileOver), its rows made by rtl::TCsvWriter and written out in
// pieces of about a megabyte, the texts converted from code page 1252 to
// UTF-8; and the forms of dates and amounts in them.
//
// Threads: any; one file per object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/FileCopy.h"
#include "platform/rtl/Csv.h"

namespace db {
class TField;
}

namespace app {

struct TExportResult {
  bool Ok = false;
  int32_t Rows = 0;   // data rows written
  std::string Error;  // what went wrong, for the user (code page 1252)
};

// Called every few hundred rows with the rows written and the rows to write.
using TExportProgress = std::function<void(int32_t done, int32_t total)>;

class TCsvExportFile {
 public:
  TCsvExportFile() : writer_(buffer_) {}
  TCsvExportFile(const TCsvExportFile&) = delete;
  TCsvExportFile& operator=(const TCsvExportFile&) = delete;

  // target: the path as the file dialog gives it (UTF-8). False with
  // Error() when the work file cannot be made.
  bool Open(const std::string& target);
  // A text of the database (1252): converted and guarded against formulas.
  void Text(std::string_view cp1252);
  // A number or date the program made.
  void Plain(std::string_view ascii) { writer_.Plain(ascii); }
  // Ends the row; false with Error() when the piece written out failed.
  bool EndRow();
  // Writes the rest and puts the file in the target's place.
  bool Commit();
  const std::string& Error() const { return error_; }

 private:
  bool Fail(int error);

  std::string buffer_;
  rtl::TCsvWriter writer_;
  os::TFileOver file_;
  std::string target_;
  std::string error_;
  bool failed_ = false;
};

// How a stored field is written: a text (converted, guarded), a date, a flag
// ("Yes"/"No"), an integer, an amount, a floating-point number.
enum class TCsvValue : uint8_t { Text, Date, Flag, Number, Money, Float };
void PutField(TCsvExportFile& file, TCsvValue kind, const db::TField& field);

// The target as the user named it: ".csv" added when the name has no
// extension.
std::string WithCsvExtension(const std::string& path);

// A date for the file: yyyy-mm-dd; empty for the zero date.
std::string IsoDateText(double date);
// An amount (Currency's scaled value) as a plain number with a point and no
// trailing zeros: "12.5", "-3", "0".
std::string PlainAmountText(int64_t scaled);

}  // namespace app
