/*
 * Implements component ownership and the string list. An owner deletes the components it holds and
 * hears of each one's removal through Notification; FreeNotification links two other components so
 * that whichever dies first tells the survivor. In TStrings, edits end in Changed, which calls the
 * hook and OnChange at once or, while updating_ is above zero, leaves one call for the outermost
 * EndUpdate.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace rtl {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->Insert(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  // Owned components go first. Their removals reach only TComponent's own Notification, since the
  // derived part of this object is already gone.
  DestroyComponents();
  // Tell those who asked; they drop their references to this component.
  auto notifies = std::move(freeNotifies_);
  // Walks the moved-out list, so a handler that calls RemoveFreeNotification on this component
  // does not change the list under the loop.
  for (TComponent* c : notifies) {
    c->Notification(this, opRemove);
    // Drops the other half of the link, or c would later notify a dead component.
    auto& back = c->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
  }
  if (owner_) owner_->Remove(this);
}

void TComponent::RunBeforeDestruction() {
  if (beforeDestructionDone_) return;
  // Set before the call, so a nested call cannot run BeforeDestruction twice.
  beforeDestructionDone_ = true;
  BeforeDestruction();
}

void TComponent::Free(TComponent* component) {
  if (!component) return;
  component->RunBeforeDestruction();
  delete component;
}

void TComponent::DestroyComponents() {
  // Deletes the last inserted first and rereads the list each time, since a deletion may take
  // other components with it.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Must come before delete, while the object is still whole.
    c->RunBeforeDestruction();
    delete c;  // removes itself from components_
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components are never found by an empty name.
  if (name.empty()) return nullptr;
  std::string key = rtl::AnsiUpperCase(name);
  for (TComponent* c : components_)
    if (rtl::AnsiUpperCase(c->Name()) == key) return c;
  return nullptr;
}

void TComponent::SetOwner(TComponent* owner) {
  if (owner == owner_) return;
  // Remove clears owner_, so it has to run before Insert sets the new one. The old owner gets
  // opRemove although the component lives on.
  if (owner_) owner_->Remove(this);
  if (owner) owner->Insert(this);
}

void TComponent::Insert(TComponent* c) {
  // Does not look for duplicates: c must not be in the list yet.
  components_.push_back(c);
  c->owner_ = this;
}

void TComponent::Remove(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
  c->owner_ = nullptr;
  Notification(c, opRemove);
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  // Links are added and removed on both sides together, so checking this side is enough to keep a
  // repeated request from adding a second entry.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    other->freeNotifies_.push_back(this);
  }
}

// One link serves both directions, so this also ends the notice that other would have given or
// received at either one's destruction.
void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other),
                      freeNotifies_.end());
  other->freeNotifies_.erase(
      std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this),
      other->freeNotifies_.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

// ---- TStrings

TStrings& TStrings::operator=(const TStrings& other) {
  Assign(other);
  return *this;
}

void TStrings::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TStrings::Put(int index, std::string s) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)] = std::move(s);
  Changed();
}

int TStrings::Add(std::string s) {
  int index = Count();
  Insert(index, std::move(s));
  return index;
}

void TStrings::Insert(int index, std::string s) {
  if (index < 0 || index > Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  items_.insert(items_.begin() + index, std::move(s));
  Inserted(index);
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index);
  // Called while the item is still in the list; Clear passes -1 to stand for all items.
  Removing(index);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  Removing(-1);
  items_.clear();
  Changed();
}

// The target index counts after the deletion: in A, B, C, Move(0, 2) leaves B, C and inserts A at
// 2, giving B, C, A.
void TStrings::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  std::string s = items_[static_cast<size_t>(from)];
  Delete(from);
  Insert(to, std::move(s));
}

int TStrings::IndexOf(std::string_view s) const {
  std::string key = rtl::AnsiUpperCase(s);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].size() == key.size() && rtl::AnsiUpperCase(items_[i]) == key)
      return static_cast<int>(i);
  return -1;
}

void TStrings::Assign(const TStrings& other) {
  // Without this, Clear would empty the source as well.
  if (&other == this) return;
  BeginUpdate();
  Clear();
  for (const auto& s : other.items_) Add(s);
  EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& list) {
  BeginUpdate();
  for (const auto& s : list) Add(s);
  EndUpdate();
}

std::string TStrings::Text() const {
  std::string r;
  for (const auto& s : items_) {
    r += s;
    // The last line gets a break too, and SplitLines adds no empty line for it, so SetText
    // restores the same items unless one contains a break itself.
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  for (auto& line : SplitLines(text)) Add(std::move(line));
  EndUpdate();
}

void TStrings::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    // Cleared before Changed, so a handler that starts its own update begins with nothing pending.
    pending_ = false;
    Changed();
  }
}

void TStrings::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  ChangedHook();
  OnChange(this);
}

// CR LF, a lone CR and a lone LF each end one line: "a\r\n\nb\n" gives "a", "" and "b". Empty text
// gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace rtl
