// The list of objects that a dataset's notices go to (its data sources, a
// data source's links). A member may leave the list, or another join it,
// while a notice is going round: ForEach visits the members that were in
// the list when it began and are still in it, without copying the list, so
// that a notice on every move of a dataset costs no allocation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace db {

template <class T>
class TNoticeList {
 public:
  TNoticeList() = default;
  TNoticeList(const TNoticeList&) = delete;
  TNoticeList& operator=(const TNoticeList&) = delete;

  bool Empty() const { return items_.empty(); }
  void Add(T* item) { items_.push_back(item); }
  // While a notice goes round the member's place is only emptied (the walk
  // goes by position); the list closes up when the outermost walk ends.
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  // The last member, or null.
  T* Last() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (*it) return *it;
    return nullptr;
  }

  template <class F>
  void ForEach(F&& f) {
    const size_t count = items_.size();
    ++walking_;
    try {
      for (size_t i = 0; i < count; ++i)
        if (T* item = items_[i]) f(item);
    } catch (...) {
      EndWalk();
      throw;
    }
    EndWalk();
  }

 private:
  void EndWalk() {
    if (--walking_ > 0 || !holes_) return;
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    holes_ = false;
  }

  std::vector<T*> items_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace db
