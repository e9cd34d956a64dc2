// What every window owes its user on a real display, checked on a window
// that is up and has the keyboard (platform/ui/display/DisplayTesting.h;
// call them on the user's thread):
//   - IdleReport: left alone, it does not keep painting or working;
//   - TabReport: Tab visits every field as laid out before any button, a
//     word typed after each Tab lands in the field that has the focus, and
//     a plain letter on any other control acts as no accelerator;
//   - FitReport: each control it shows lies inside its parent, and a
//     dialog's title bar has room for its caption;
//   - WordsReport: no text it shows carries a word once misspelt here;
//   - HintReport: each button it shows with a picture and no caption says
//     what it does in a hint when the mouse rests on it.
// Each answers "" when the window passes, else what it did instead.
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/DisplayTesting.h"

namespace tallyo::test {

using namespace std::chrono_literals;

// ---- Idle.

// The program left alone: once no form has painted for a while (its
// opening's paints done), no form paints more than `most` times in `span`,
// by the toolkit or by its OnPaint, and the process uses at most `share`
// of one processor meanwhile.
inline std::string IdleReport(ui::display::TUser& user, std::chrono::milliseconds span = 1000ms,
                              int most = 5, double share = 0.05) {
  using Counts = std::map<std::string, ui::display::TPaintCount::Counts>;
  std::unique_ptr<ui::display::TPaintCount> count;
  user.Gui([&] { count = std::make_unique<ui::display::TPaintCount>(); });
  auto counts = [&] { return *user.GuiValue<Counts>([&] { return count->ByCaption(); }); };
  auto describe = [](const Counts& c) {
    std::string text;
    for (const auto& [caption, n] : c)
      text += rtl::Format(" \"%s\": %d paints, %d OnPaint;", caption.c_str(), n.window, n.handler);
    return text;
  };
  // Settled: a quiet stretch of a fifth of the span.
  const auto settleBy = std::chrono::steady_clock::now() + 20s;
  bool settled = false;
  while (!settled && std::chrono::steady_clock::now() < settleBy) {
    user.Gui([&] { count->Clear(); });
    std::this_thread::sleep_for(span / 5);
    settled = counts().empty();
  }
  std::string report;
  if (!settled) report = "never stopped painting:" + describe(counts());
  user.Gui([&] { count->Clear(); });
  const double before = ui::display::ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(span);
  const double used = ui::display::ProcessorSeconds() - before;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Counts painted = counts();
  user.Gui([&] { count.reset(); });
  for (const auto& [caption, n] : painted)
    if (n.window > most || n.handler > most) {
      report += " painted while idle:" + describe(painted);
      break;
    }
  if (used > share * seconds)
    report +=
        rtl::Format(" used %.0f ms of a processor in %.0f ms idle;", used * 1000, seconds * 1000);
  return report;
}

// ---- Tab and typing.

namespace detail {

// Tab stops as the test sees them: shown, enabled, focusable.
inline bool IsStop(ui::TWinControl* c) {
  return c->TabStop() && c->Focusable() && c->Showing() && c->EffectivelyEnabled();
}
inline bool IsButton(ui::TControl* c) {
  return dynamic_cast<ui::TButton*>(c) != nullptr;
}

inline void CollectStops(ui::TWinControl* parent, std::vector<ui::TWinControl*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<ui::TWinControl*>(parent->Controls(i))) {
      if (IsStop(wc)) out.push_back(wc);
      CollectStops(wc, out);
    }
}

// A field that takes typed text as its own (not read only).
inline bool TakesText(ui::TWinControl* c) {
  if (auto* e = dynamic_cast<ui::TEdit*>(c)) return !e->ReadOnly();
  if (auto* m = dynamic_cast<ui::TMemo*>(c)) return !m->ReadOnly();
  if (auto* b = dynamic_cast<ui::TComboBox*>(c)) return b->Style() == ui::csDropDown;
  return false;
}

// A field whose letters choose among its own rows.
inline bool ChoosesByLetter(ui::TWinControl* c) {
  if (auto* b = dynamic_cast<ui::TComboBox*>(c)) return b->Style() == ui::csDropDownList;
  return dynamic_cast<ui::TCustomGrid*>(c) || dynamic_cast<ui::TListBox*>(c);
}

// What the user has put into the form's input fields (a field that only
// shows a figure or a message is none).
inline std::map<ui::TControl*, std::string> FieldStates(ui::TWinControl* parent) {
  std::map<ui::TControl*, std::string> states;
  auto visit = [&](auto&& self, ui::TWinControl* p) -> void {
    for (int i = 0; i < p->ControlCount(); ++i) {
      ui::TControl* c = p->Controls(i);
      auto* wc = dynamic_cast<ui::TWinControl*>(c);
      if (wc && TakesText(wc)) states[c] = c->Text();
      if (auto* b = dynamic_cast<ui::TComboBox*>(c))
        states[c] = b->Text() + "#" + std::to_string(b->ItemIndex());
      if (auto* k = dynamic_cast<ui::TCheckBox*>(c)) states[c] = k->Checked() ? "on" : "off";
      if (auto* r = dynamic_cast<ui::TRadioButton*>(c)) states[c] = r->Checked() ? "on" : "off";
      if (wc) self(self, wc);
    }
  };
  visit(visit, parent);
  return states;
}

inline std::string Named(ui::TControl* c) {
  if (!c) return "(none)";
  std::string name = c->Name();
  if (name.empty()) {
    int status = 0;
    char* kind = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
    name = std::string("a ") + (status == 0 && kind ? kind : "control");
    std::free(kind);
    name += rtl::Format(" at %d,%d", c->Left(), c->Top());
  }
  if (!c->Caption().empty() && !dynamic_cast<ui::TEdit*>(c) && !dynamic_cast<ui::TMemo*>(c) &&
      !dynamic_cast<ui::TComboBox*>(c))
    name += " \"" + ui::StripHotkey(c->Caption()) + "\"";
  return name;
}

// b comes after a as laid out: in a later row, or to its right in the
// same one (either's middle within the other's height).
inline bool LaidOutAfter(ui::TControl* a, ui::TControl* b) {
  const int middleA = a->Top() + a->Height() / 2, middleB = b->Top() + b->Height() / 2;
  const bool sameRow = (middleB >= a->Top() && middleB < a->Top() + a->Height()) ||
                       (middleA >= b->Top() && middleA < b->Top() + b->Height());
  return sameRow ? b->Left() > a->Left() : b->Top() > a->Top();
}

// The accelerator letters of the form's labels and buttons, lower case,
// but the focused control's own.
inline std::string AcceleratorLetters(ui::TWinControl* parent, ui::TControl* focused) {
  std::string letters;
  auto visit = [&](auto&& self, ui::TWinControl* p) -> void {
    for (int i = 0; i < p->ControlCount(); ++i) {
      ui::TControl* c = p->Controls(i);
      const std::string& caption = c->Caption();
      const bool accelerates = dynamic_cast<ui::TLabel*>(c) || dynamic_cast<ui::TButton*>(c) ||
                               dynamic_cast<ui::TSpeedButton*>(c) ||
                               dynamic_cast<ui::TCheckBox*>(c) ||
                               dynamic_cast<ui::TRadioButton*>(c);
      if (accelerates && c != focused && c->Showing())
        for (char ch = 'a'; ch <= 'z'; ++ch)
          if (ui::IsAccel(ch, caption) && letters.find(ch) == std::string::npos) letters += ch;
      if (auto* wc = dynamic_cast<ui::TWinControl*>(c)) self(self, wc);
    }
  };
  visit(visit, parent);
  return letters;
}

}  // namespace detail

// The window has the keyboard, or gets it soon (after a box it showed, the
// window manager gives it back in its own time): a modal one is the
// application's modal window with it, a child of the main window is its
// active child with it.
inline bool WindowHasKeyboard(ui::display::TUser& user, ui::TForm* form) {
  return *user.GuiValue<bool>([&] { return form->Modal(); })
             ? ui::display::WaitForModal(
                   user, *user.GuiValue<std::string>([&] { return form->Caption(); }))
             : ui::display::GetsKeyboard(user, form);
}

// Tab, pressed once per tab stop and once more, from the control that has
// the focus: it visits each stop once and comes back; the fields form one
// run and the buttons another, the fields of one parent in the order they
// are laid out; after each Tab a word typed into a text field lands there
// alone (it is then put back from code), and a letter that accelerates
// another control, typed on any other control but a list, changes nothing
// and leaves the focus where it is.
inline std::string TabReport(ui::display::TUser& user, ui::TForm* form) {
  using ui::TWinControl;
  using States = std::map<ui::TControl*, std::string>;
  std::vector<TWinControl*> stops;
  std::weak_ptr<void> alive;
  std::string caption;
  user.Gui([&] {
    detail::CollectStops(form, stops);
    alive = form->Alive();
    caption = form->Caption();
  });
  if (stops.empty()) return "";
  // A key may close the window (an accelerator of its OK): then every
  // look at it stops.
  auto gone = [&] { return *user.GuiValue<bool>([&] { return alive.expired(); }); };
  auto focused = [&] {
    return *user.GuiValue<TWinControl*>(
        [&]() -> TWinControl* { return alive.expired() ? nullptr : form->ActiveControl(); });
  };
  auto states = [&] {
    return *user.GuiValue<States>(
        [&] { return alive.expired() ? States{} : detail::FieldStates(form); });
  };
  // Names read on the GUI thread, while the window is there.
  auto name = [&](ui::TControl* c) {
    return *user.GuiValue<std::string>(
        [&] { return alive.expired() ? std::string("(gone)") : detail::Named(c); });
  };
  // With one stop Tab has nowhere to go: the letter alone.
  const size_t tabs = stops.size() > 1 ? stops.size() : 0;
  std::string report;
  std::vector<TWinControl*> visited;
  TWinControl* at = focused();
  if (tabs == 0 && !at) return "";
  std::string atName = name(at);
  for (size_t tab = 0; tab <= tabs && report.empty(); ++tab) {
    if (gone()) return "the window closed after " + atName;
    if (!WindowHasKeyboard(user, form)) return "the window lost the keyboard after " + name(at);
    if (tabs > 0) {
      user.Key("Tab");
      if (!user.WaitUntil([&] { return alive.expired() || form->ActiveControl() != at; }, 5s))
        return "Tab did not move the focus from " + name(at);
      if (gone()) return "Tab closed the window";
      at = focused();
      atName = name(at);
      visited.push_back(at);
      if (tab == tabs) break;
    }
    const States before = states();
    const bool text = *user.GuiValue<bool>([&] { return detail::TakesText(at); });
    const bool list = *user.GuiValue<bool>([&] { return detail::ChoosesByLetter(at); });
    // What reaches the control's own character handler, the form's
    // preview passed.
    auto received = std::make_shared<std::string>();
    ui::TKeyPressEvent own;
    bool filters = false;
    user.Gui([&] {
      own = at->OnKeyPress;
      filters = static_cast<bool>(own);
      at->OnKeyPress = [received, own](ui::TObject* sender, char& key) {
        // Copies: the handler may be put back while the control's own runs.
        std::shared_ptr<std::string> into = received;
        ui::TKeyPressEvent call = own;
        *into += key;
        call(sender, key);
      };
    });
    auto putBack = [&] {
      user.Gui([&] {
        if (!alive.expired()) at->OnKeyPress = own;
      });
    };
    const int taken = *user.GuiValue<int>(ui::display::KeyPressesTaken);
    std::string typed;
    if (text) {
      typed = "wq7";
      for (const char* key : {"w", "q", "7"}) user.Key(key);
    } else if (!list) {
      const std::string letters =
          *user.GuiValue<std::string>([&] { return detail::AcceleratorLetters(form, at); });
      typed = letters.empty() ? "q" : letters.substr(0, 1);
      user.Key(typed);
    }
    if (typed.empty()) {
      putBack();
      continue;
    }
    auto boxUp = [&] {
      const std::string modal = ui::display::ModalCaption();
      return !modal.empty() && modal != caption;
    };
    user.WaitUntil(
        [&] { return ui::display::KeyPressesTaken() >= taken + static_cast<int>(typed.size()); });
    if (gone()) return report + " \"" + typed + "\" on " + atName + " closed the window";
    if (filters && text && *user.GuiValue<bool>(boxUp)) {
      // The field's own filter refused the typing with a box: answered, the
      // field has the focus again.
      user.Key("Return");
      user.WaitUntil([&] { return !boxUp(); }, 5s);
      putBack();
      if (!WindowHasKeyboard(user, form)) return report + " the window lost the keyboard";
      continue;
    }
    if (!user.WaitUntil([&] { return *received == typed; }, 5s))
      report += " \"" + typed + "\" reached " + name(at) + " as \"" +
                *user.GuiValue<std::string>([&] { return *received; }) + "\";";
    // A field without a filter of its own shows what was typed.
    if (text && !filters &&
        !user.WaitUntil(
            [&] { return !alive.expired() && detail::FieldStates(form)[at] != before.at(at); }, 5s))
      report += " \"" + typed + "\" did not show in " + name(at) + " (\"" + before.at(at) +
                "\" as before);";
    if (TWinControl* now = focused(); now != at)
      report += " \"" + typed + "\" on " + name(at) + " moved the focus to " + name(now) + ";";
    // A letter on a control that takes no text changes nothing (a text
    // field's rules may fill in others from what it takes).
    const States after = states();
    for (const auto& [control, state] : after)
      if (!text && control != at && before.count(control) && before.at(control) != state)
        report += " \"" + typed + "\" on " + name(at) + " changed " + name(control) + ";";
    if (text)
      user.Gui([&] {
        if (alive.expired()) return;
        std::string old = before.at(at);
        if (dynamic_cast<ui::TComboBox*>(at)) old = old.substr(0, old.rfind('#'));
        at->SetText(old);
      });
    putBack();
  }
  if (!report.empty() || tabs == 0) return report;
  // Each stop once, and back where Tab began.
  std::vector<TWinControl*> sorted = visited;
  sorted.pop_back();
  std::sort(sorted.begin(), sorted.end());
  std::vector<TWinControl*> all = stops;
  std::sort(all.begin(), all.end());
  std::string order;
  user.Gui([&] {
    for (TWinControl* c : visited) order += " " + detail::Named(c);
  });
  if (sorted != all || visited.back() != visited.front())
    return "Tab visited" + order + " of " + std::to_string(stops.size()) + " stops";
  // The fields in one run and the buttons in another.
  size_t changes = 0;
  for (size_t i = 0; i + 1 < visited.size(); ++i)
    if (detail::IsButton(visited[i]) != detail::IsButton(visited[i + 1])) ++changes;
  if (changes > 2) return "fields and buttons mixed:" + order;
  // The fields of one parent as laid out, from the first one after the
  // buttons (or the first visited, without buttons).
  std::vector<TWinControl*> fields;
  size_t first = 0;
  for (size_t i = 0; i + 1 < visited.size(); ++i)
    if (detail::IsButton(visited[i]) && !detail::IsButton(visited[i + 1])) first = i + 1;
  for (size_t i = 0; i + 1 < visited.size(); ++i) {
    TWinControl* c = visited[(first + i) % (visited.size() - 1)];
    if (!detail::IsButton(c)) fields.push_back(c);
  }
  user.Gui([&] {
    for (size_t i = 0; i + 1 < fields.size(); ++i)
      if (fields[i]->Parent() == fields[i + 1]->Parent() &&
          !detail::LaidOutAfter(fields[i], fields[i + 1]))
        report += " " + detail::Named(fields[i + 1]) + " before " + detail::Named(fields[i]) +
                  " as laid out;";
  });
  return report.empty() ? "" : "Tab visited" + order + ":" + report;
}

// ---- Fit.

// Every control the window shows lies wholly inside its parent (a form's
// client area, a panel's or a box's bounds), except in a scroll box; a
// window other than a child of the main window is wide enough for its
// caption as the window manager draws it (ui::TitleBarWidth).
inline std::string FitReport(ui::display::TUser& user, ui::TForm* form) {
  return *user.GuiValue<std::string>([&] {
    std::string report;
    auto visit = [&](auto&& self, ui::TWinControl* parent) -> void {
      if (dynamic_cast<ui::TScrollBox*>(parent)) return;
      const bool isForm = parent == form;
      const int width = isForm ? parent->ClientWidth() : parent->Width();
      const int height = isForm ? parent->ClientHeight() : parent->Height();
      for (int i = 0; i < parent->ControlCount(); ++i) {
        ui::TControl* c = parent->Controls(i);
        if (!c->Showing()) continue;
        if (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > width ||
            c->Top() + c->Height() > height)
          report += rtl::Format(" %s at (%d,%d %dx%d) outside %s's %dx%d;",
                                detail::Named(c).c_str(), c->Left(), c->Top(), c->Width(),
                                c->Height(), detail::Named(parent).c_str(), width, height);
        if (auto* wc = dynamic_cast<ui::TWinControl*>(c)) self(self, wc);
      }
    };
    visit(visit, form);
    if (form->FormStyle() != ui::fsMDIChild && form->BorderStyle() != ui::bsNone) {
      const int needed = ui::TitleBarWidth(form->Caption());
      if (form->Width() < needed)
        report += rtl::Format(" the caption \"%s\" needs %d pixels of a %d-pixel title bar;",
                              form->Caption().c_str(), needed, form->Width());
    }
    return report;
  });
}

// ---- Words and hints.

// Words the program's captions once carried misspelt.
inline constexpr const char* kMisspelt[] = {"Depreciaton", "Maxium", "diifferent"};

inline std::string WordsReport(ui::display::TUser& user, ui::TForm* form) {
  return *user.GuiValue<std::string>([&] {
    std::string report;
    auto check = [&](ui::TControl* c, const std::string& text) {
      for (const char* word : kMisspelt)
        if (text.find(word) != std::string::npos)
          report += rtl::Format(" %s reads \"%s\";", detail::Named(c).c_str(), text.c_str());
    };
    auto visit = [&](auto&& self, ui::TWinControl* parent) -> void {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        ui::TControl* c = parent->Controls(i);
        if (!c->Showing()) continue;
        check(c, c->Caption());
        check(c, c->Hint());
        if (auto* wc = dynamic_cast<ui::TWinControl*>(c)) self(self, wc);
      }
    };
    check(form, form->Caption());
    visit(visit, form);
    return report;
  });
}

inline std::string HintReport(ui::display::TUser& user, ui::TForm* form) {
  return *user.GuiValue<std::string>([&] {
    std::string report;
    auto visit = [&](auto&& self, ui::TWinControl* parent) -> void {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        ui::TControl* c = parent->Controls(i);
        if (!c->Showing()) continue;
        // A button that does nothing has nothing to say.
        if (auto* b = dynamic_cast<ui::TSpeedButton*>(c); b && b->Caption().empty() &&
                                                          !b->Glyph().Empty() && b->OnClick &&
                                                          (!b->ShowHint() || b->Hint().empty()))
          report += rtl::Format(" %s shows no hint;", detail::Named(b).c_str());
        if (auto* wc = dynamic_cast<ui::TWinControl*>(c)) self(self, wc);
      }
    };
    visit(visit, form);
    return report;
  });
}

}  // namespace tallyo::test
