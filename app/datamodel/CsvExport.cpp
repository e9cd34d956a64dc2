/*
 * Turns fields of the database into the cells of a CSV file and writes the file in pieces. Open
 * comes first, then Text, Plain or PutField for each cell, EndRow after each row, and Commit last.
 * The cells gather in buffer_, which EndRow empties into the work file once a piece is full. A
 * failed step goes through Fail, which keeps the message and sets failed_, so that later EndRow
 * and Commit calls return false without writing.
 */
#include "app/datamodel/CsvExport.h"

#include <cstdio>

#include "platform/db/Field.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

namespace app {

namespace {

constexpr size_t kPieceBytes = 1 << 20;

}  // namespace

bool TCsvExportFile::Fail(int error) {
  failed_ = true;
  error_ = "The file " + rtl::Utf8ToCp1252(target_) +
           " could not be written: " + os::SysErrorMessage(error) + ".";
  return false;
}

bool TCsvExportFile::Open(const std::string& target) {
  target_ = target;
  buffer_.clear();
  buffer_.reserve(kPieceBytes + 64 * 1024);
  int error = 0;
  if (!file_.Open(target, &error)) return Fail(error);
  return true;
}

void TCsvExportFile::Text(std::string_view cp1252) {
  // One byte of 0x80 or above sends the whole text through the conversion; the loop ends there, so
  // nothing is written twice.
  for (unsigned char c : cp1252) {
    if (c >= 0x80) {
      writer_.Text(rtl::Cp1252ToUtf8(cp1252));
      return;
    }
  }
  writer_.Text(cp1252);  // ASCII is UTF-8 already
}

bool TCsvExportFile::EndRow() {
  writer_.EndRow();
  if (failed_) return false;
  // Tested only between rows, so a piece holds whole rows and may run over kPieceBytes by the
  // length of its last row.
  if (buffer_.size() < kPieceBytes) return true;
  int error = 0;
  if (!file_.Write(buffer_, &error)) return Fail(error);
  buffer_.clear();
  return true;
}

bool TCsvExportFile::Commit() {
  if (failed_) return false;
  int error = 0;
  if (!file_.Write(buffer_, &error) || !file_.Commit(&error)) return Fail(error);
  buffer_.clear();
  return true;
}

void PutField(TCsvExportFile& file, TCsvValue kind, const db::TField& f) {
  switch (kind) {
    case TCsvValue::Text:
      file.Text(f.AsString());
      break;
    case TCsvValue::Date:
      file.Plain(IsoDateText(f.AsDateTime()));
      break;
    case TCsvValue::Flag:
      file.Plain(f.AsBoolean() ? "Yes" : "No");
      break;
    case TCsvValue::Number:
      file.Plain(std::to_string(f.AsInteger()));
      break;
    case TCsvValue::Money:
      file.Plain(PlainAmountText(f.AsCurrency().Scaled()));
      break;
    case TCsvValue::Float:
      file.Plain(rtl::FloatToStr(f.AsFloat()));
      break;
  }
}

std::string WithCsvExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/list" becomes "a.b/list.csv", while
  // "a/list.txt" stays as it is.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".csv";
  return path;
}

std::string IsoDateText(double date) {
  if (date == 0) return {};
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(date, y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{y}, unsigned{m}, unsigned{d});
  return text;
}

std::string PlainAmountText(int64_t scaled) {
  const bool negative = scaled < 0;
  // The magnitude in unsigned arithmetic: the most negative value has no positive twin.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / 10000);
  uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    char digits[16];
    // Padding to four digits keeps the leading zeros of the fraction: 10500 gives 1 and "0500",
    // cut to "1.05".
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(fraction));
    std::string f = digits;
    while (!f.empty() && f.back() == '0') f.pop_back();
    text += "." + f;
  }
  return text;
}

}  // namespace app
