// The printable controls of a band: texts (label, data text, expression,
// system data, data memo) and images.
//
// Positions are in 1/96 inch from the band's top-left corner. A control
// prints when its band prints and the control is enabled; settings made
// at any time apply from its next printing on.
//
// Text: a line prints only when it lies wholly inside the band's height
// (a line is LineHeight(font) high, TextMetrics.h); a text that does not
// fit prints nothing. Left-aligned text starts at Left; right-aligned text
// ends at Left + Width, centred text is centred in the box, both growing
// to the left when wider than the box. AlignToBand aligns within the
// band's width instead. A left-aligned auto-sized label takes the width of
// its caption at once (Left() + Width() is where its text ends). OnPrint
// receives the text about to print and may change it.
//
// Images are drawn whole, clipped by the page only, even where they reach
// below their band: stretched to the box, or at their natural size (one
// pixel a unit) centred in the box or at its top-left corner, clipped by
// the box.
#pragma once

#include <cstdint>

#include "platform/db/DataSet.h"
#include "platform/report/Bands.h"
#include "platform/rtl/Currency.h"

namespace report {

namespace detail {
struct TBandCanvas;
}

class TReportControl : public ui::TComponent {
 public:
  TReportControl(ui::TComponent* owner, TReportBand* band);
  ~TReportControl() override;

  TReportBand* Band() const { return band_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  TFrame* Frame() { return &frame_; }
  const TFrame* Frame() const { return &frame_; }

 protected:
  friend class detail::TGenerator;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;
  // Adds the control's display items for the band being printed.
  virtual void Print(detail::TBandCanvas& canvas) = 0;
  // The control's frame lines, cut like its content: a text's by its band,
  // a picture's only by the page.
  void PrintFrame(detail::TBandCanvas& canvas, bool wholeOnPage = false) const;

 private:
  TReportBand* band_;
  int left_ = 0, top_ = 0, width_ = 65, height_ = 17;
  bool enabled_ = true;
  TFrame frame_;
};

using TPrintEvent = ui::TEvent<ui::TObject*, AnsiString&>;

class TReportText : public TReportControl {
 public:
  TReportText(ui::TComponent* owner, TReportBand* band);

  // Arial 8 point, black, as report text is unless a control says more.
  ui::TFont* Font() { return &font_; }
  const ui::TFont* Font() const { return &font_; }
  ui::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(ui::TAlignment alignment);
  bool AlignToBand() const { return alignToBand_; }
  void SetAlignToBand(bool on) { alignToBand_ = on; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // Breaks lines at blanks to fit the box's width; the lines that lie
  // wholly inside the box's height (and the band's) print.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on) { wordWrap_ = on; }

  TPrintEvent OnPrint;

 protected:
  // The text to print, before OnPrint sees it.
  virtual AnsiString Value(const detail::TBandCanvas& canvas) = 0;
  // The text an auto-sized control measures (labels: the caption).
  virtual const AnsiString* SizingText() const { return nullptr; }
  void AdjustSize();
  void Print(detail::TBandCanvas& canvas) override;

 private:
  ui::TFont font_;
  ui::TAlignment alignment_ = ui::taLeftJustify;
  bool alignToBand_ = false;
  bool autoSize_ = true;
  bool wordWrap_ = false;
};

class TReportLabel : public TReportText {
 public:
  TReportLabel(ui::TComponent* owner, TReportBand* band);

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(AnsiString caption);

 protected:
  AnsiString Value(const detail::TBandCanvas& canvas) override;
  const AnsiString* SizingText() const override { return &caption_; }

 private:
  AnsiString caption_;
};

// A text bound to a field of a data set, read at the row current when it
// prints (any data set: not only the report's). Without a data set, or on
// a closed one, it prints nothing.
class TReportDataText : public TReportText {
 public:
  db::TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(db::TDataSet* dataSet);
  const AnsiString& DataField() const { return dataField_; }
  void SetDataField(AnsiString name) { dataField_ = std::move(name); }

 protected:
  using TReportText::TReportText;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;
  // The bound field; null when there is nothing to print.
  db::TField* BoundField() const;

 private:
  db::TDataSet* dataSet_ = nullptr;
  AnsiString dataField_;
};

// A field's display text or, with a mask, a number formatted by the mask
// ("#,##0.00"; currency fields exactly).
class TReportDBText : public TReportDataText {
 public:
  TReportDBText(ui::TComponent* owner, TReportBand* band);

  const AnsiString& Mask() const { return mask_; }
  void SetMask(AnsiString mask) { mask_ = std::move(mask); }

 protected:
  AnsiString Value(const detail::TBandCanvas& canvas) override;

 private:
  AnsiString mask_;
};

// "COUNT" (printed detail bands) or "SUM(field)" (a numeric field of the
// report's data set, optionally named "DataSet.FIELD"; a field of another
// data set than the report's takes nothing and sums to 0), taken from every
// detail band that prints, before its controls print. Sums keep the
// field's type: whole numbers, currency (exact) or floating point. Zero at
// the start of each generation and, with ResetAfterPrint, again after each
// turn of its own band. Printed with the mask when there is one.
class TReportExpr : public TReportText {
 public:
  TReportExpr(ui::TComponent* owner, TReportBand* band);

  const AnsiString& Expression() const { return expression_; }
  void SetExpression(AnsiString expression) { expression_ = std::move(expression); }
  const AnsiString& Mask() const { return mask_; }
  void SetMask(AnsiString mask) { mask_ = std::move(mask); }
  bool ResetAfterPrint() const { return resetAfterPrint_; }
  void SetResetAfterPrint(bool on) { resetAfterPrint_ = on; }

 protected:
  AnsiString Value(const detail::TBandCanvas& canvas) override;

 private:
  friend class detail::TGenerator;
  enum class Kind { Count, SumInteger, SumCurrency, SumFloat };
  // Reads the expression against the report's data set (null: none).
  void Bind(db::TDataSet* dataSet);
  void Reset();
  void Take();

  AnsiString expression_;
  AnsiString mask_;
  bool resetAfterPrint_ = false;
  Kind kind_ = Kind::Count;
  db::TField* field_ = nullptr;
  int64_t count_ = 0;
  int64_t integerSum_ = 0;
  rtl::Currency currencySum_;
  double floatSum_ = 0;
};

enum class TSysData { sdPageNumber, sdDetailCount };
using enum TSysData;

// The page number or the number of detail bands printed so far, after a
// prefix text ("Page  ").
class TReportSysData : public TReportText {
 public:
  TReportSysData(ui::TComponent* owner, TReportBand* band);

  TSysData Data() const { return data_; }
  void SetData(TSysData data) { data_ = data; }
  const AnsiString& Text() const { return text_; }
  void SetText(AnsiString text) { text_ = std::move(text); }

 protected:
  AnsiString Value(const detail::TBandCanvas& canvas) override;

 private:
  TSysData data_ = sdPageNumber;
  AnsiString text_;
};

// The plain text of a memo (or string) field, word-wrapped in the box;
// lines past the box's height are cut.
class TReportDBMemo : public TReportDataText {
 public:
  TReportDBMemo(ui::TComponent* owner, TReportBand* band);

 protected:
  AnsiString Value(const detail::TBandCanvas& canvas) override;
};

class TReportImage : public TReportControl {
 public:
  TReportImage(ui::TComponent* owner, TReportBand* band);

  ui::TPicture* Picture() { return &picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on) { stretch_ = on; }
  bool Center() const { return center_; }
  void SetCenter(bool on) { center_ = on; }

 protected:
  void Print(detail::TBandCanvas& canvas) override;

 private:
  ui::TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
};

}  // namespace report
