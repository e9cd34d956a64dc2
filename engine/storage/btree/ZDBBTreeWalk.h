// Walking a B+-tree by key path, shared by the record index and the page
// indexes; they differ only in the native codes they raise.
//
// A path (ZDBKeyPath.h) holds one level per tree level, root first. GoFirst
// and GoLast build the path of the first / last entry. MoveNext (MovePrior
// mirrored) steps the path to the next entry: from the leaf up, the first
// level whose entry has a right neighbour in its page steps to it; every
// level below it moves to the right neighbour page of its page on the same
// level (the level links), at its first entry. When no level can step the
// answer is False and the path stays as it was. Stepping reads one page per
// level only where a page boundary is crossed.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/foundation/ZDBKeyPath.h"
#include "engine/storage/btree/ZDBBTree.h"

namespace zdb {

// Codes raised by MoveNext and MovePrior: on an empty path, and when the
// level links end before the path does.
struct TZDBPathStepCodes {
  int32_t NextEmpty;
  int32_t NextNoPage;
  int32_t PriorEmpty;
  int32_t PriorNoPage;
};

// The path of the first (first True) or last entry of the tree whose root is
// rootPageNo; False for an empty tree. The path is cleared first.
bool BTreeGoEdge(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
                 int32_t rootPageNo, bool first, TZDBKeyPath& path);

// Steps path one entry forward or backward; False at the end of the tree.
bool BTreeStep(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
               TZDBKeyPath& path, bool forward, const TZDBPathStepCodes& codes);

// Visits the leaves of the tree in order, from the first along the level
// links, each open in the page passed to visit, until visit answers False.
// A link back to a leaf already visited (a damaged level) raises 20028.
void BTreeForEachLeaf(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef, int32_t sessionID,
                      int32_t rootPageNo, const std::function<bool(TZDBBTreePage& leaf)>& visit);

// Opens the leaf page the path ends on and answers the path's entry in it.
// An empty path, or one whose entry lies beyond the page's entries (a path
// kept across a change of the tree), raises code with text.
int32_t OpenPathLeaf(TZDBBTreePage& page, int32_t sessionID, const TZDBKeyPath& path, int32_t code,
                     const char* text);

}  // namespace zdb
