// Bitmap buttons and speed buttons.
//
// A bitmap button is a button with a glyph; a kind other than bkCustom
// gives it the kind's caption, modal result, default or cancel role and
// standard glyph. A Close button closes its form and a Help button opens the
// help of its context instead of running OnClick.
//
// A speed button never takes the focus. Buttons of one parent that share a
// group index other than 0 stay down one at a time; Down set from code
// fires nothing, a user's click sets it and then fires OnClick.
#pragma once

#include <algorithm>

#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
using enum TBitBtnKind;
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// What a bitmap or speed button shows: glyph and caption, laid out alike.
struct TButtonFace {
  TBitmap glyph;
  int numGlyphs = 1;
  TButtonLayout layout = blGlyphLeft;
  int margin = -1;  // -1: glyph and caption centred together
  int spacing = 4;
};

// The face properties of bitmap and speed buttons over their own base
// control; each change repaints the button.
template <class Base>
class TGlyphButton : public Base {
 public:
  using Base::Base;

  // The pixel at the glyph's bottom-left corner is the transparent colour.
  const TBitmap& Glyph() const { return face_.glyph; }
  void SetGlyph(const TBitmap& glyph) {
    face_.glyph = glyph;
    this->Invalidate();
  }
  void ClearGlyph() {
    face_.glyph.Clear();
    this->Invalidate();
  }
  int NumGlyphs() const { return face_.numGlyphs; }
  void SetNumGlyphs(int n) {
    face_.numGlyphs = std::clamp(n, 1, 4);
    this->Invalidate();
  }
  TButtonLayout Layout() const { return face_.layout; }
  void SetLayout(TButtonLayout layout) {
    face_.layout = layout;
    this->Invalidate();
  }
  int Margin() const { return face_.margin; }
  void SetMargin(int margin) {
    face_.margin = margin;
    this->Invalidate();
  }
  int Spacing() const { return face_.spacing; }
  void SetSpacing(int spacing) {
    face_.spacing = spacing;
    this->Invalidate();
  }

 protected:
  TButtonFace face_;
};

// An empty glyph shows the kind's standard glyph.
class TBitBtn : public TGlyphButton<TButton> {
 public:
  explicit TBitBtn(TComponent* owner);

  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);

  void Click() override;

 protected:
  void PaintContent(QPainter& p, const QRect& rect) override;

 private:
  TBitBtnKind kind_ = bkCustom;
};

class TSpeedButton : public TGlyphButton<TControl> {
 public:
  explicit TSpeedButton(TComponent* owner);

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on) { allowAllUp_ = on; }
  bool Flat() const { return flat_; }
  void SetFlat(bool on);

  bool DialogChar(char ch) override;

 protected:
  friend struct detail::Access;
  void UserClick() override;
  void TextChanged() override { Invalidate(); }
  void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void ReleaseGroup();
  int groupIndex_ = 0;
  bool down_ = false;
  bool allowAllUp_ = false;
  bool flat_ = false;
  bool pressed_ = false;
};

}  // namespace ui
