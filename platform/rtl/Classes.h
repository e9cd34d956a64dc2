// Components and string lists.
//
// A component may have an owner; the owner destroys what it owns, last
// created first, and a component that is destroyed leaves its owner's list.
// Components can ask to hear about the destruction of others
// (FreeNotification), so that a reference to a destroyed one is dropped.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Event.h"

namespace rtl {

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// Horizontal alignment of a text (labels, edits, grid columns, fields).
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  // The owned component of that name (case-insensitive), or null.
  TComponent* FindComponent(std::string_view name) const;
  // Moves this component to another owner (or none).
  void SetOwner(TComponent* owner);

  // `other` is told (Notification with opRemove) when this component goes.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  bool Destroying() const { return destroying_; }

  // Destroys the component after running its destruction handlers; the
  // proper way to free forms (a plain delete works too).
  static void Free(TComponent* component);

  // A token that expires when the component is destroyed; deferred calls
  // hold it so that they never reach a destroyed component.
  std::weak_ptr<void> Alive() const { return alive_; }

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  // Runs once before destruction (forms fire OnDestroy here).
  virtual void BeforeDestruction() {}
  // Destroys the owned components now (last created first).
  void DestroyComponents();
  void RunBeforeDestruction();

 private:
  void Insert(TComponent* c);
  void Remove(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  int32_t tag_ = 0;
  bool destroying_ = false;
  bool beforeDestructionDone_ = false;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A list of strings with the list operations the forms use. Indexes are
// 0-based; a bad index raises rtl::EListError "List index out of bounds (n)".
// IndexOf ignores case (code page 1252 letters).
class TStrings : public TObject {
 public:
  TStrings() = default;
  TStrings(const TStrings& other) : items_(other.items_) {}
  TStrings& operator=(const TStrings& other);

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void Put(int index, std::string s);
  int Add(std::string s);
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear();
  void Move(int from, int to);
  int IndexOf(std::string_view s) const;
  void Assign(const TStrings& other);
  void AddStrings(const std::vector<std::string>& list);
  const std::vector<std::string>& Items() const { return items_; }

  // The lines each followed by CR LF; setting splits at CR LF, LF or CR.
  std::string Text() const;
  void SetText(std::string_view text);

  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  TNotifyEvent OnChange;

 protected:
  // Called after every change (once per EndUpdate while updating), before OnChange.
  virtual void ChangedHook() {}
  // Called before an item is removed, with its index (-1: all).
  virtual void Removing(int /*index*/) {}
  virtual void Inserted(int /*index*/) {}

 private:
  void CheckIndex(int index) const;
  void Changed();
  std::vector<std::string> items_;
  int updating_ = 0;
  bool pending_ = false;
};

class TStringList : public TStrings {};

// Splits a text at CR LF, LF or CR; a line break at the very end gives no
// empty last line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace rtl
