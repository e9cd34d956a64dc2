/*
 * Moves key paths through a B+-tree and visits its leaves. A path starts with an edge descent from
 * the root; stepping then relies on the entry numbers and counts stored in it, opening pages only
 * when its leaf is used up. The leaf visit takes its first page from such a path and follows the
 * level links.
 */
#include "engine/storage/btree/ZDBBTreeWalk.h"

#include <unordered_set>

#include "engine/foundation/ZDBException.h"

namespace zdb {

bool BTreeGoEdge(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
                 int32_t rootPageNo, bool first, TZDBKeyPath& path) {
  path.Clear();
  TZDBBTreePage root(pageManager, keyRef);
  root.OpenPage(sessionID, rootPageNo);
  return first ? root.GoFirst(sessionID, path) : root.GoLast(sessionID, path);
}

bool BTreeStep(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
               TZDBKeyPath& path, bool forward, const TZDBPathStepCodes& codes) {
  if (path.Depth <= 0) {
    throw EZDBException(forward ? codes.NextEmpty : codes.PriorEmpty,
                        "Index error: invalid position");
  }
  int32_t level = path.Depth - 1;
  for (; level >= 0; --level) {
    // The count is the one stored in the path, so a stale path goes unnoticed here. With 7
    // entries, EntryNo 5 can step forward but 6 cannot.
    const TZDBKeyPathLevel& l = path.Levels[level];
    if (forward ? l.EntryNo < l.EntryCount - 1 : l.EntryNo >= 1) break;
  }
  if (level < 0) return false;
  if (level == path.Depth - 1) {
    path.Levels[level].EntryNo += forward ? 1 : -1;
    return true;
  }
  // The levels below move along their level links; work on a copy so that
  // a failure leaves the caller's path as it was.
  TZDBKeyPath moved(path);
  moved.Levels[level].EntryNo += forward ? 1 : -1;
  TZDBBTreePage page(pageManager, keyRef);
  for (int32_t below = level + 1; below < path.Depth; ++below) {
    TZDBKeyPathLevel& l = moved.Levels[below];
    page.OpenPage(sessionID, l.PageNo);
    const int32_t neighbour = forward ? page.NextPageNo() : page.PrevPageNo();
    if (neighbour < 0) {
      throw EZDBException(forward ? codes.NextNoPage : codes.PriorNoPage,
                          "Index error: invalid page number");
    }
    page.OpenPage(sessionID, neighbour);
    const int32_t count = page.EntryCount();
    // Only the root may be empty: an empty neighbour belongs to a damaged
    // level.
    if (count == 0) page.IntegrityError(0);
    // Forward from entries 0 of 2, 3 of 4, 6 of 7, the root moves to 1 and both lower levels
    // restart at entry 0 of their neighbour pages.
    l = {neighbour, forward ? 0 : count - 1, count};
  }
  path.Assign(moved);
  return true;
}

void BTreeForEachLeaf(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
                      int32_t rootPageNo, const std::function<bool(TZDBBTreePage& leaf)>& visit) {
  TZDBKeyPath path;
  if (!BTreeGoEdge(pageManager, keyRef, sessionID, rootPageNo, true, path)) return;
  std::unordered_set<int32_t> visited;
  TZDBBTreePage leaf(pageManager, keyRef);
  // The next link is read after visit returns, so visit must leave the leaf open on the same page.
  for (int32_t pageNo = path.Levels[path.Depth - 1].PageNo; pageNo != -1;
       pageNo = leaf.NextPageNo()) {
    if (!visited.insert(pageNo).second) leaf.IntegrityError(-1);
    leaf.OpenPage(sessionID, pageNo);
    if (!leaf.IsLeaf()) leaf.IntegrityError(-1);
    if (!visit(leaf)) return;
  }
}

int32_t OpenPathLeaf(TZDBBTreePage& page, int32_t sessionID, const TZDBKeyPath& path, int32_t code,
                     const char* text) {
  if (path.Depth <= 0) throw EZDBException(code, text);
  const TZDBKeyPathLevel& leaf = path.Levels[path.Depth - 1];
  page.OpenPage(sessionID, leaf.PageNo);
  // This checks only that the entry number fits; a stale path may still name another record's
  // entry.
  if (!page.IsLeaf() || leaf.EntryNo < 0 || leaf.EntryNo >= page.EntryCount()) {
    throw EZDBException(code, text);
  }
  return leaf.EntryNo;
}

}  // namespace zdb
