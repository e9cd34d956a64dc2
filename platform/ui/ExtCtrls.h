// Panels, bevels, scroll boxes, images and timers.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

class QTimer;

namespace ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };
using enum TBevelCut;

// A container with a raised or lowered frame and a caption.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool Focusable() const override { return false; }
  TRect AlignRect() const override;

 protected:
  void TextChanged() override { Invalidate(); }

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
  TAlignment alignment_ = taCenter;
};

enum class TBevelShape {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
using enum TBevelShape;
enum class TBevelStyle { bsLowered, bsRaised };
using enum TBevelStyle;

class TBevel : public TControl {
 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s);

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A container whose content scrolls when it is larger than the box.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  int HorzPosition() const;
  void SetHorzPosition(int x);
  int VertPosition() const;
  void SetVertPosition(int y);
  TRect ClientRect() const override;
  bool Focusable() const override { return false; }

 protected:
  QWidget* ClientWidget() const override { return content_; }
  void ChildBoundsChanged(TControl* child) override;
  void BoundsChanged(bool moved, bool resized) override;
  void ColorChanged() override;
  void UpdateExtent();

 private:
  QWidget* content_ = nullptr;
  TBorderStyle borderStyle_ = bsSingle;
};

// A picture: natural size at the top-left corner, centred or stretched.
class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  TPicture* Picture() { return &picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on);
  // With AutoSize the control takes the picture's size when it changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

 private:
  void PictureChanged();
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool autoSize_ = false;
  bool transparent_ = false;
};

// Runs OnTimer every Interval milliseconds while enabled. In test mode it
// never runs by itself: testing::FireTimer does it.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // True when it would run: enabled, an interval above 0 and a handler.
  bool Active() const { return enabled_ && interval_ > 0 && static_cast<bool>(OnTimer); }

  TNotifyEvent OnTimer;

 private:
  friend struct detail::Access;
  void Update();
  bool enabled_ = true;
  int interval_ = 1000;
  QTimer* timer_ = nullptr;
};

}  // namespace ui
