/*
 * Implements the controls of a report band, which turn their content into items on a TBandCanvas.
 * For text controls one Print does the work: it gets the string from the derived class's Value,
 * runs OnPrint, splits the text into lines, places them and adds the frame. Expressions also carry
 * state between rows: Bind resolves the expression, Reset clears the totals, Take adds the current
 * row and Value formats the result. Links to bands and data sets are plain pointers, cleared in
 * Notification when the other side is freed.
 */
#include "platform/report/Printables.h"

#include <algorithm>

#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"

namespace report {

using detail::TBandCanvas;

// ---- TReportControl

TReportControl::TReportControl(ui::TComponent* owner, TReportBand* band)
    : TComponent(owner), band_(band) {
  if (band_) {
    // Controls join the band in creation order, which is also the order they are painted in. The
    // band may be null.
    band_->controls_.push_back(this);
    FreeNotification(band_);
  }
}

TReportControl::~TReportControl() = default;

void TReportControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // Negative sizes become 0, so later arithmetic on the box need not expect them.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

void TReportControl::Notification(ui::TComponent* component, ui::TOperation operation) {
  TComponent::Notification(component, operation);
  // Without this the control would keep a pointer to a freed band.
  if (operation == ui::opRemove && component == band_) band_ = nullptr;
}

void TReportControl::PrintFrame(TBandCanvas& canvas, bool wholeOnPage) const {
  canvas.AddFrame(frame_, ui::Bounds(left_, top_, width_, height_), Name(), wholeOnPage);
}

// ---- TReportText

namespace {

// The lines of a text: split at CR LF, LF or CR and, when `width` is not
// negative, broken at blanks (a word wider than the width at characters)
// so that each line's measured width stays within it.
std::vector<std::string_view> LayOut(std::string_view text, const ui::TFont& font, int width) {
  // The lines are views into `text`, so the caller's string must outlive them; Print holds it in a
  // local.
  std::vector<std::string_view> lines;
  const TFaceTable& face = FaceFor(font.Style());
  // Widths compare in design units scaled by the em, as TextWidth rounds.
  int64_t em = EmSize(font.Size());
  auto fits = [&](int64_t units) {
    // True when units * em / UnitsPerEm is below width + 0.5, that is, when the rounded width is
    // within the limit. Both sides are doubled to stay in whole numbers: for a width of 50, 50.49
    // fits and 50.5 does not.
    return 2 * units * em < (2 * static_cast<int64_t>(width) + 1) * face.UnitsPerEm;
  };
  size_t start = 0;
  // Runs once even for an empty text, which gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (width < 0 || fits(DesignWidth(face, paragraph))) {
      lines.push_back(paragraph);
    } else {
      size_t pos = 0;
      while (pos < paragraph.size()) {
        // The longest run from pos that fits, ending before a blank if it can.
        int64_t units = 0;
        size_t lastBreak = std::string_view::npos, i = pos;
        for (; i < paragraph.size(); ++i) {
          unsigned char c = static_cast<unsigned char>(paragraph[i]);
          // The blank is noted before the fit test, so a word that fills the line exactly can end
          // at a blank that no longer fits: "ab cd" with room for two characters gives "ab" and
          // "cd".
          if (c == ' ') lastBreak = i;
          if (!fits(units + face.Advance[c])) break;
          units += face.Advance[c];
        }
        size_t lineEnd = i;
        // If the rest fits it is taken whole. A blank at pos itself is no break, as it would give
        // a line without characters.
        if (i < paragraph.size() && lastBreak != std::string_view::npos && lastBreak > pos)
          lineEnd = lastBreak;
        // Takes one character regardless, or pos would never move on and the loop would not end.
        if (lineEnd == pos) lineEnd = pos + 1;  // not even one character fits
        std::string_view line = paragraph.substr(pos, lineEnd - pos);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.push_back(line);
        // Blanks at the break belong to neither line, so the next one starts with a word.
        pos = lineEnd;
        while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
      }
    }
    if (end == text.size()) break;
    // CR LF counts as one break: "a", CR LF, CR LF, "b" gives "a", an empty line and "b".
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (start == text.size()) break;  // a break at the very end opens no line
  }
  return lines;
}

}  // namespace

TReportText::TReportText(ui::TComponent* owner, TReportBand* band) : TReportControl(owner, band) {
  font_.SetName("Arial");
  font_.SetSize(8);
  font_.SetColor(ui::clBlack);
  // Attached last, so the defaults above do not run AdjustSize.
  font_.SetOnChange([this] { AdjustSize(); });
}

void TReportText::SetAlignment(ui::TAlignment alignment) {
  alignment_ = alignment;
  AdjustSize();
}

void TReportText::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void TReportText::AdjustSize() {
  const AnsiString* text = SizingText();
  // Only left-aligned text without wrapping takes its measured width. Otherwise the width is the
  // box that Print aligns or wraps in, and must stay as set.
  if (!text || !autoSize_ || alignment_ != ui::taLeftJustify || wordWrap_) return;
  SetWidth(TextWidth(font_, *text));
}

void TReportText::Print(TBandCanvas& canvas) {
  AnsiString text = Value(canvas);
  // Runs before the layout, so lines are split and measured from what it leaves in `text`.
  OnPrint(this, text);
  int lineHeight = LineHeight(font_);
  int limit = canvas.visibleHeight;
  // Wrapped text also ends at the control's own height. With top 10, height 30 and lines of 13,
  // two lines print and the third, ending at 49, is past the limit of 40.
  if (wordWrap_) limit = std::min(limit, Top() + Height());
  int y = Top();
  for (std::string_view line : LayOut(text, font_, wordWrap_ ? Width() : -1)) {
    if (y + lineHeight > limit) break;
    // Empty lines and lines starting above the band add no item but still move y down.
    if (y >= 0 && !line.empty()) {
      int width = TextWidth(font_, line);
      int left = alignToBand_ ? 0 : Left();
      int box = alignToBand_ ? canvas.band->Width() : Width();
      // For a box of 100 at left 20 and a line of 40, right alignment gives x 80 and centring 50.
      int x = left;
      if (alignment_ == ui::taRightJustify)
        x = left + box - width;
      else if (alignment_ == ui::taCenter)
        x = left + (box - width) / 2;
      canvas.AddText(x, y, width, lineHeight, AnsiString(line), font_, Name());
    }
    y += lineHeight;
  }
  PrintFrame(canvas);
}

// ---- TReportLabel

TReportLabel::TReportLabel(ui::TComponent* owner, TReportBand* band) : TReportText(owner, band) {
  AdjustSize();
}

void TReportLabel::SetCaption(AnsiString caption) {
  caption_ = std::move(caption);
  AdjustSize();
}

AnsiString TReportLabel::Value(const TBandCanvas&) {
  return caption_;
}

// ---- TReportDataText, TReportDBText

namespace {

bool IsWholeNumber(db::TFieldType type) {
  switch (type) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc:
    case db::ftLargeint:
      return true;
    default:
      return false;
  }
}

bool IsMoney(db::TFieldType type) {
  return type == db::ftCurrency || type == db::ftBCD;
}

}  // namespace

void TReportDataText::SetDataSet(db::TDataSet* dataSet) {
  // Withdraws the request from the old data set before the pointer is replaced.
  if (dataSet_ && dataSet_ != dataSet) RemoveFreeNotification(dataSet_);
  dataSet_ = dataSet;
  if (dataSet_) FreeNotification(dataSet_);
}

void TReportDataText::Notification(ui::TComponent* component, ui::TOperation operation) {
  TReportText::Notification(component, operation);
  if (operation == ui::opRemove && component == dataSet_) dataSet_ = nullptr;
}

db::TField* TReportDataText::BoundField() const {
  // Without an open data set or a field name there is no field, and the control prints as blank.
  if (!dataSet_ || !dataSet_->Active() || dataField_.empty()) return nullptr;
  return dataSet_->FieldByName(dataField_);
}

TReportDBText::TReportDBText(ui::TComponent* owner, TReportBand* band)
    : TReportDataText(owner, band) {}

AnsiString TReportDBText::Value(const TBandCanvas&) {
  db::TField* field = BoundField();
  if (!field) return {};
  // A null value ignores the mask, and so do types that are neither money nor numbers.
  if (mask_.empty() || field->IsNull()) return field->DisplayText();
  db::TFieldType type = field->DataType();
  // Money is formatted as Currency and not by way of a double.
  if (IsMoney(type)) return rtl::FormatCurr(mask_, field->AsCurrency());
  if (IsWholeNumber(type) || type == db::ftFloat) return rtl::FormatFloat(mask_, field->AsFloat());
  return field->DisplayText();
}

// ---- TReportExpr

TReportExpr::TReportExpr(ui::TComponent* owner, TReportBand* band) : TReportText(owner, band) {}

// Must run before rows are taken, as it sets the kind and the field that Take uses. Case and
// blanks do not matter: "Sum( Qty )" becomes "SUM(QTY)", from which "QTY" is cut.
void TReportExpr::Bind(db::TDataSet* dataSet) {
  std::string text = rtl::AnsiUpperCase(expression_);
  std::erase(text, ' ');
  field_ = nullptr;
  kind_ = Kind::Count;
  if (text == "COUNT") return;
  if (text.size() > 5 && text.starts_with("SUM(") && text.back() == ')') {
    std::string name = text.substr(4, text.size() - 5);
    // Set before the early returns below, so a sum without a field prints as a whole-number zero.
    kind_ = Kind::SumInteger;
    if (size_t dot = name.rfind('.'); dot != std::string::npos) {
      // A sum of another data set's field ("Lists.SR0140" while the
      // report walks "Reports") has no rows to take: it stays zero.
      if (!dataSet || !rtl::SameText(name.substr(0, dot), dataSet->Name())) return;
      name.erase(0, dot + 1);
    }
    if (!dataSet || name.empty()) return;
    field_ = dataSet->FieldByName(name);
    db::TFieldType type = field_->DataType();
    if (IsWholeNumber(type))
      kind_ = Kind::SumInteger;
    else if (IsMoney(type))
      kind_ = Kind::SumCurrency;
    else if (type == db::ftFloat)
      kind_ = Kind::SumFloat;
    else
      throw EReportError(Name() + ": SUM needs a numeric field (" + expression_ + ")");
    return;
  }
  throw EReportError(Name() + ": unsupported expression \"" + expression_ + "\"");
}

// Clears the totals only; the kind and field from Bind stay for the next group of rows.
void TReportExpr::Reset() {
  count_ = 0;
  integerSum_ = 0;
  currencySum_ = rtl::Currency();
  floatSum_ = 0;
}

void TReportExpr::Take() {
  // A count takes each row whatever it holds, while a sum passes over null fields.
  if (kind_ == Kind::Count) {
    ++count_;
    return;
  }
  if (!field_ || field_->IsNull()) return;
  switch (kind_) {
    case Kind::SumInteger:
      // Raises an error when the 64-bit sum overflows, so that a wrapped total is not printed.
      if (__builtin_add_overflow(integerSum_, field_->AsLargeInt(), &integerSum_))
        throw rtl::EIntOverflow("Integer overflow");
      break;
    case Kind::SumCurrency:
      currencySum_ += field_->AsCurrency();
      break;
    case Kind::SumFloat:
      floatSum_ += field_->AsFloat();
      break;
    case Kind::Count:
      break;
  }
}

// Reading the total does not clear it; that is left to Reset.
AnsiString TReportExpr::Value(const TBandCanvas&) {
  switch (kind_) {
    case Kind::Count:
      return mask_.empty() ? rtl::IntToStr(count_)
                           : rtl::FormatFloat(mask_, static_cast<double>(count_));
    case Kind::SumInteger:
      return mask_.empty() ? rtl::IntToStr(integerSum_)
                           : rtl::FormatFloat(mask_, static_cast<double>(integerSum_));
    case Kind::SumCurrency:
      return mask_.empty() ? rtl::CurrToStr(currencySum_) : rtl::FormatCurr(mask_, currencySum_);
    case Kind::SumFloat:
      return mask_.empty() ? rtl::FloatToStr(floatSum_) : rtl::FormatFloat(mask_, floatSum_);
  }
  return {};
}

// ---- TReportSysData

TReportSysData::TReportSysData(ui::TComponent* owner, TReportBand* band)
    : TReportText(owner, band) {}

AnsiString TReportSysData::Value(const TBandCanvas& canvas) {
  // Any setting other than sdPageNumber prints the detail count. A text_ of "Page " on page 3
  // gives "Page 3".
  int value = data_ == sdPageNumber ? canvas.pageNumber : canvas.detailCount;
  return text_ + rtl::IntToStr(value);
}

// ---- TReportDBMemo

TReportDBMemo::TReportDBMemo(ui::TComponent* owner, TReportBand* band)
    : TReportDataText(owner, band) {
  // A memo keeps the width it is given and wraps within it.
  SetAutoSize(false);
  SetWordWrap(true);
}

AnsiString TReportDBMemo::Value(const TBandCanvas&) {
  db::TField* field = BoundField();
  return field ? field->AsString() : AnsiString();
}

// ---- TReportImage

TReportImage::TReportImage(ui::TComponent* owner, TReportBand* band)
    : TReportControl(owner, band) {}

void TReportImage::Print(TBandCanvas& canvas) {
  const ui::TBitmap& bitmap = picture_.Bitmap();
  if (!bitmap.Empty()) {
    ui::TRect box = ui::Bounds(Left(), Top(), Width(), Height());
    // A stretched picture fills the box and needs no clip. Otherwise it is drawn at one unit per
    // pixel and clipped to the box: centred in a box of 100, a picture 140 wide starts 20 to the
    // left and loses 20 on each side.
    if (stretch_) {
      canvas.AddPicture(box, nullptr, bitmap, Name());
    } else {
      int w = bitmap.Width(), h = bitmap.Height();
      int x = center_ ? Left() + (Width() - w) / 2 : Left();
      int y = center_ ? Top() + (Height() - h) / 2 : Top();
      canvas.AddPicture(ui::Bounds(x, y, w, h), &box, bitmap, Name());
    }
  }
  // The frame is added even when there is no picture.
  PrintFrame(canvas, true);
}

}  // namespace report
