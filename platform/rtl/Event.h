// Events of components: one handler each, assigned, cleared and called as
// the forms' code does it ("OnClick = ...", "if (OnClick) OnClick(this)").
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace rtl {

class TObject {
 public:
  virtual ~TObject() = default;
};

template <class... A>
class TEvent {
 public:
  using Handler = std::function<void(A...)>;

  TEvent() = default;
  TEvent(const TEvent&) = default;
  TEvent(TEvent&&) = default;
  TEvent& operator=(const TEvent&) = default;
  TEvent& operator=(TEvent&&) = default;

  // Any callable with the event's arguments (another event is copied, not
  // wrapped, so that an empty one stays empty).
  template <class F>
  requires(std::is_invocable_v<F&, A...> && !std::is_same_v<std::remove_cvref_t<F>, TEvent>)
      TEvent(F&& f)
      : handler_(std::forward<F>(f)) {}
  template <class F>
  requires(std::is_invocable_v<F&, A...> && !std::is_same_v<std::remove_cvref_t<F>, TEvent>) TEvent&
  operator=(F&& f) {
    handler_ = Handler(std::forward<F>(f));
    return *this;
  }
  TEvent& operator=(std::nullptr_t) {
    handler_ = nullptr;
    return *this;
  }

  // A member function of a form as the handler: OnClick.Bind(this, &TMyForm::cmdOkClick).
  template <class C, class M>
  void Bind(C* object, M method) {
    handler_ = [object, method](A... args) { (object->*method)(std::forward<A>(args)...); };
  }

  explicit operator bool() const { return static_cast<bool>(handler_); }
  void operator()(A... args) const {
    if (handler_) handler_(std::forward<A>(args)...);
  }

 private:
  Handler handler_;
};

using TNotifyEvent = TEvent<TObject*>;

}  // namespace rtl
