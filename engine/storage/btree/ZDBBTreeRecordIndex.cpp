#include "engine/storage/btree/ZDBBTreeRecordIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/btree/ZDBBTreeWalk.h"

namespace zdb {

namespace {

constexpr TZDBPathStepCodes kStepCodes{ecRecordIndexStepEmpty, ecRecordIndexStepNextNoPage,
                                       ecRecordIndexStepEmpty, ecRecordIndexStepPriorNoPage};
constexpr int32_t kRecordIDSize = TZDBRecordID::kSize;
// Records a step in key order asks the storage to fetch ahead.
constexpr int32_t kRecordsAhead = 2;

[[noreturn]] void InvalidPosition() {
  throw EZDBException(ecRecordIndexInvalidPosition, "Index error: invalid position");
}

// Restores what an operation may change of the key ref's shape: the column
// count it compares and the partial lengths (all -1 between operations).
class ScopedKeyShape {
 public:
  explicit ScopedKeyShape(TZDBRecordKeyRef& keyRef)
      : keyRef_(keyRef), columnCount_(keyRef.ColumnCount) {}
  ~ScopedKeyShape() {
    keyRef_.ColumnCount = columnCount_;
    keyRef_.SetPartialLengths(nullptr, TZDBKeyMatch::WholeValues);
  }
  ScopedKeyShape(const ScopedKeyShape&) = delete;
  ScopedKeyShape& operator=(const ScopedKeyShape&) = delete;

  void SetColumnCount(int32_t count) {
    keyRef_.ColumnCount = std::clamp(count, 0, keyRef_.GetColumnCount());
  }

 private:
  TZDBRecordKeyRef& keyRef_;
  int32_t columnCount_;
};

// The index ran out of entries in the request's direction: nothing after
// the last record, or before the first.
void RanOffTheEnd(TZDBRecordRequest& request, bool forward) {
  if (forward) {
    request.Result = grrAfterLast;
    request.Eof = true;
  } else {
    request.Result = grrBeforeFirst;
    request.Bof = true;
  }
}

// Whether a search of kind in that direction answers the first entry in
// key order at or after the key (forward) or the last at or before it: one
// that any leaf holding entries on both sides of the key answers alone.
bool AnswerLiesAtTheKey(TZDBScanKind kind, bool forward) {
  switch (kind) {
    case skEqual:
      return true;
    case skGreater:
    case skGreaterOrEqual:
      return forward;
    case skLess:
    case skLessOrEqual:
      return !forward;
    default:
      return false;
  }
}

// An index steps; it never reads the record a request names.
void CheckStepMode(const TZDBRecordRequest& request) {
  if (request.Mode == grmCurrent) {
    throw EZDBException(ecRecordIndexCurrentMode,
                        "Invalid 'get record' mode for index: grmCurrent");
  }
}

}  // namespace

TZDBBTreeRecordIndex::TZDBBTreeRecordIndex(TZDBIndexOwner* indexManager)
    : TZDBIndex(indexManager) {}

// ---- the tree ----

TZDBPageManager* TZDBBTreeRecordIndex::Pages() {
  if (IndexManager == nullptr) throw EZDBException(ecRecordIndexNoManager, "Pointer is nil");
  return IndexManager->GetIndexPageManager(IndexDef);
}

void TZDBBTreeRecordIndex::RequireRoot(int32_t code) const {
  if (RootPageNo() == -1) throw EZDBException(code, "Invalid page number");
}

void TZDBBTreeRecordIndex::InitKeyRef() {
  const TZDBFieldDefs* fieldDefs = IndexManager != nullptr ? IndexManager->GetFieldDefs() : nullptr;
  if (fieldDefs == nullptr) throw EZDBException(ecRecordIndexNoManager, "Pointer is nil");
  // The record manager fills a whole record buffer of the table, which may
  // be longer than the record the key ref asks for: read into one of our
  // own and hand on the record.
  TZDBIndexOwner* owner = IndexManager;
  recordScratch_.assign(static_cast<size_t>(owner->GetRecordBufferSize()), 0);
  KeyRef.Init(IndexDef, fieldDefs,
              [this, owner](int32_t sessionID, const uint8_t* recordID, uint8_t* buffer,
                            int32_t bufferSize) {
                TZDBRecordRequest request;
                request.Mode = grmCurrent;
                request.RecordID = TZDBRecordID::Decode(recordID);
                request.Buffer = recordScratch_.data();
                owner->ReadRecord(sessionID, request);
                if (request.Result != grrFound) return false;
                std::memcpy(buffer, recordScratch_.data(),
                            std::min(recordScratch_.size(), static_cast<size_t>(bufferSize)));
                return true;
              });
  KeyRef.ValueSize = kRecordIDSize;
  key_.assign(static_cast<size_t>(KeyRef.KeySize), 0);
  fullKey1_.assign(static_cast<size_t>(KeyRef.FullKeySize), 0);
  fullKey2_.assign(static_cast<size_t>(KeyRef.FullKeySize), 0);
  Changed();
}

void TZDBBTreeRecordIndex::CreateIndex(int32_t sessionID, TZDBIndexDef& indexDef,
                                       TZDBIndexBuild build) {
  TZDBIndex::CreateIndex(sessionID, indexDef, build);
  InitKeyRef();
  insertHint_ = {};
  {
    TZDBBTreePage root(Pages(), &KeyRef);
    root.NewPage(sessionID);
    root.InitRoot();
    root.MarkModified();
    indexDef.RootPageNo = root.GetPageNo();
    IndexDef.RootPageNo = root.GetPageNo();
  }
  Changed();
  if (build == TZDBIndexBuild::Empty) return;
  // Every record of the table, in storage order.
  std::vector<uint8_t> record(static_cast<size_t>(IndexManager->GetRecordBufferSize()), 0);
  TZDBRecordRequest request;
  request.Mode = grmNext;
  request.Bof = true;
  request.Buffer = record.data();
  for (;;) {
    IndexManager->ReadRecord(sessionID, request);
    if (request.Result != grrFound) break;
    InsertKey({sessionID, record.data(), nullptr, request.RecordID});
  }
}

void TZDBBTreeRecordIndex::OpenIndex(const TZDBIndexDef& indexDef) {
  TZDBIndex::OpenIndex(indexDef);
  InitKeyRef();
  insertHint_ = {};
}

void TZDBBTreeRecordIndex::DropIndex(int32_t sessionID) {
  insertHint_ = {};
  RequireRoot(ecRecordIndexDropNoRoot);
  Changed();
  {
    TZDBBTreePage root(Pages(), &KeyRef);
    root.OpenPage(sessionID, RootPageNo());
    root.FreePages(sessionID, TZDBRootPage::Free);
  }
  IndexDef.RootPageNo = -1;
}

void TZDBBTreeRecordIndex::ClearIndex(int32_t sessionID) {
  insertHint_ = {};
  RequireRoot(ecRecordIndexClearNoRoot);
  Changed();
  TZDBBTreePage root(Pages(), &KeyRef);
  root.OpenPage(sessionID, RootPageNo());
  root.FreePages(sessionID, TZDBRootPage::Keep);
  root.InitRoot();
  root.MarkModified();
}

void TZDBBTreeRecordIndex::RebuildIndex(int32_t sessionID) {
  DropIndex(sessionID);
  CreateIndex(sessionID, IndexDef, TZDBIndexBuild::FromRecords);
}

int32_t TZDBBTreeRecordIndex::GetNodeCapacity() {
  return Pages()->PageDataSize() / (KeyRef.KeySize + 4);
}

// ---- keeping the tree in step with the records ----

void TZDBBTreeRecordIndex::BuildEntry(const uint8_t* buffer, const TZDBRecordID& recordID,
                                      uint8_t* value) {
  KeyRef.BeginOperation();
  KeyRef.BuildKey(buffer, key_.data());
  recordID.Encode(value);
}

void TZDBBTreeRecordIndex::InsertKey(const TZDBCursorRecord& cursor) {
  RequireRoot(ecRecordIndexChangeNoRoot);
  uint8_t value[kRecordIDSize];
  BuildEntry(cursor.RecordBuffer, cursor.RecordID, value);
  Changed();
  TZDBKeyPath path;
  if (InsertIntoLastLeaf(cursor.SessionID, value, path)) return;
  {
    TZDBBTreePage root(Pages(), &KeyRef);
    OpenRootToChange(root, cursor.SessionID);
    root.Insert(cursor.SessionID, key_.data(), path, value);
  }
  // The path ends at the leaf unless the insert split it.
  insertHint_ = {};
  if (path.Depth > 0) {
    if (TZDBPage* leaf = Pages()->CachedPage(cursor.SessionID, path.Levels[path.Depth - 1].PageNo))
      Pages()->RememberPage(insertHint_, leaf, cursor.SessionID);
  }
}

bool TZDBBTreeRecordIndex::InsertIntoLastLeaf(int32_t sessionID, const uint8_t* value,
                                              TZDBKeyPath& path) {
  if (insertHint_.Page == nullptr) return false;
  TZDBBTreePage leaf(Pages(), &KeyRef);
  if (!leaf.OpenHinted(insertHint_, sessionID, insertHint_.PageNo)) return false;
  const int32_t n = leaf.EntryCount();
  if (!leaf.IsLeaf() || n < 2 || !leaf.Controller().HasRoomForOne()) return false;
  // The order of the leaf's entries: by key, equal keys by value.
  auto against = [&](int32_t i) {
    const uint8_t* entryValue = leaf.EntryValue(i);
    const int32_t c =
        KeyRef.CompareKeys(key_.data(), leaf.EntryKey(i),
                           {TZDBKeyCompareMode::FullValues, sessionID, nullptr, entryValue});
    return c != 0 ? c : CompareEntryValues(value, entryValue, KeyRef.ValueSize);
  };
  if (against(0) <= 0 || against(n - 1) >= 0) return false;
  leaf.Insert(sessionID, key_.data(), path, value);
  return true;
}

void TZDBBTreeRecordIndex::OpenRootToChange(TZDBBTreePage& root, int32_t sessionID) {
  if (root.OpenHinted(rootHint_, sessionID, RootPageNo())) return;
  root.OpenPage(sessionID, RootPageNo());
  root.PageManager->RememberPage(rootHint_, root.Page(), sessionID);
}

void TZDBBTreeRecordIndex::DeleteEntry(int32_t sessionID, const uint8_t* buffer,
                                       const TZDBRecordID& recordID, int32_t notFoundCode) {
  insertHint_ = {};
  uint8_t value[kRecordIDSize];
  BuildEntry(buffer, recordID, value);
  Changed();
  TZDBBTreePage root(Pages(), &KeyRef);
  OpenRootToChange(root, sessionID);
  TZDBKeyPath path;
  if (!root.Delete(sessionID, key_.data(), path, value)) {
    throw EZDBException(notFoundCode, "Index error: cannot delete entry. Entry not found");
  }
}

void TZDBBTreeRecordIndex::DeleteKey(const TZDBCursorRecord& cursor) {
  RequireRoot(ecRecordIndexChangeNoRoot);
  DeleteEntry(cursor.SessionID, cursor.RecordBuffer, cursor.RecordID, ecRecordIndexDeleteKey);
}

bool TZDBBTreeRecordIndex::UpdateKey(const TZDBCursorRecord& cursor, bool beforeUpdate) {
  RequireRoot(ecRecordIndexChangeNoRoot);
  KeyRef.BeginOperation();
  KeyRef.BuildFullKey(cursor.OldRecordBuffer, fullKey1_.data());
  KeyRef.BuildFullKey(cursor.RecordBuffer, fullKey2_.data());
  {
    ScopedKeyShape shape(KeyRef);
    shape.SetColumnCount(KeyRef.GetColumnCount());
    if (KeyRef.CompareFullKeys(fullKey1_.data(), fullKey2_.data()) == 0) return false;
  }
  if (beforeUpdate) {
    DeleteEntry(cursor.SessionID, cursor.OldRecordBuffer, cursor.RecordID,
                ecRecordIndexUpdateOldKey);
  } else {
    InsertKey(cursor);
  }
  return true;
}

// ---- paths ----

bool TZDBBTreeRecordIndex::GoFirst(int32_t sessionID, TZDBKeyPath& path) {
  RequireRoot(ecRecordIndexFirstNoRoot);
  return BTreeGoEdge(Pages(), &KeyRef, sessionID, RootPageNo(), true, path);
}

bool TZDBBTreeRecordIndex::GoLast(int32_t sessionID, TZDBKeyPath& path) {
  RequireRoot(ecRecordIndexLastNoRoot);
  return BTreeGoEdge(Pages(), &KeyRef, sessionID, RootPageNo(), false, path);
}

bool TZDBBTreeRecordIndex::MoveNext(int32_t sessionID, TZDBKeyPath& path) {
  return BTreeStep(Pages(), &KeyRef, sessionID, path, true, kStepCodes);
}

bool TZDBBTreeRecordIndex::MovePrior(int32_t sessionID, TZDBKeyPath& path) {
  return BTreeStep(Pages(), &KeyRef, sessionID, path, false, kStepCodes);
}

bool TZDBBTreeRecordIndex::Step(int32_t sessionID, bool fromEnd, TZDBKeyPath& path, bool forward) {
  if (fromEnd) return forward ? GoFirst(sessionID, path) : GoLast(sessionID, path);
  return forward ? MoveNext(sessionID, path) : MovePrior(sessionID, path);
}

TZDBRecordID TZDBBTreeRecordIndex::GetValueAtPath(int32_t sessionID, const TZDBKeyPath& path) {
  // A scan reads the entries of a leaf one after the other: the leaf read
  // last is found again through its hint, without a look-up and without a
  // new check of its node (checked when it was opened below; since then
  // only this process's own writes, which keep it a node, can change it).
  TZDBPageManager* pages = Pages();
  if (path.Depth > 0) {
    const TZDBKeyPathLevel& level = path.Levels[path.Depth - 1];
    if (const TZDBPage* page = pages->HintedPage(leafHint_, sessionID, level.PageNo)) {
      const uint8_t* value = TZDBBTreePage::LeafValueAt(page->GetBuffer() + pages->PageHeaderSize(),
                                                        level.EntryNo, KeyRef.ValueSize);
      if (value) return TZDBRecordID::Decode(value);
    }
  }
  TZDBBTreePage leaf(pages, &KeyRef);
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecRecordIndexInvalidPosition,
                                     "Index error: invalid position");
  pages->RememberPage(leafHint_, leaf.Page(), sessionID);
  return TZDBRecordID::Decode(leaf.EntryValue(entry));
}

std::unique_ptr<TZDBKeyPath> TZDBBTreeRecordIndex::CreateKeyPath() {
  return std::make_unique<TZDBKeyPath>();
}

void TZDBBTreeRecordIndex::FreeKeyPath(std::unique_ptr<TZDBKeyPath>& path) {
  path.reset();
}

int32_t TZDBBTreeRecordIndex::ComparePaths(const TZDBKeyPath* path1, const TZDBKeyPath* path2) {
  if (path1 == nullptr) throw EZDBException(ecRecordIndexComparePath1, "Nil pointer occured");
  if (path2 == nullptr) throw EZDBException(ecRecordIndexComparePath2, "Nil pointer occured");
  return path1->Compare(*path2);
}

bool TZDBBTreeRecordIndex::FindRecordPath(int32_t sessionID, const TZDBRecordID& recordID,
                                          TZDBKeyPath& path, const uint8_t* buffer) {
  RequireRoot(ecRecordIndexFindPathNoRoot);
  KeyRef.BeginOperation();
  path.Clear();
  uint8_t value[kRecordIDSize];
  recordID.Encode(value);
  const uint8_t* key = nullptr;
  if (buffer != nullptr) {
    KeyRef.BuildKey(buffer, key_.data());
    key = key_.data();
  }
  TZDBBTreePage root(Pages(), &KeyRef);
  root.OpenPage(sessionID, RootPageNo());
  return root.FindEntry(sessionID, key, path, value);
}

bool TZDBBTreeRecordIndex::PathHolds(int32_t sessionID, const TZDBKeyPath& path,
                                     const TZDBRecordID& recordID) {
  if (path.Depth <= 0 || path.Levels[0].PageNo != RootPageNo()) return false;
  TZDBBTreePage page(Pages(), &KeyRef);
  for (int32_t l = 0; l < path.Depth; ++l) {
    const TZDBKeyPathLevel& level = path.Levels[l];
    page.OpenPage(sessionID, level.PageNo);
    const int32_t count = page.EntryCount();
    if (count != level.EntryCount || level.EntryNo < 0 || level.EntryNo >= count) return false;
    const bool last = l == path.Depth - 1;
    if ((page.IsLeaf() != 0) != last) return false;
    if (last) return TZDBRecordID::Decode(page.EntryValue(level.EntryNo)) == recordID;
    if (LoadI32(page.EntryValue(level.EntryNo)) != path.Levels[l + 1].PageNo) return false;
  }
  return false;
}

void TZDBBTreeRecordIndex::GetRecordIDByPath(int32_t sessionID, const TZDBKeyPath& path,
                                             TZDBRecordID& recordID) {
  // The path's page numbers may be unknown (a path made from a position
  // number): follow its entry numbers from the root, each checked against
  // the page it points into.
  if (RootPageNo() == -1 || path.Depth <= 0) InvalidPosition();
  TZDBBTreePage page(Pages(), &KeyRef);
  int32_t pageNo = RootPageNo();
  for (int32_t l = 0; l < path.Depth; ++l) {
    page.OpenPage(sessionID, pageNo);
    const int32_t entry = path.Levels[l].EntryNo;
    if (entry < 0 || entry >= page.EntryCount()) InvalidPosition();
    const bool last = l == path.Depth - 1;
    if ((page.IsLeaf() != 0) != last) InvalidPosition();
    if (last) {
      recordID = TZDBRecordID::Decode(page.EntryValue(entry));
      return;
    }
    pageNo = LoadI32(page.EntryValue(entry));
  }
}

// ---- reading in key order ----

void TZDBBTreeRecordIndex::ReadAtPath(int32_t sessionID, TZDBRecordRequest& request,
                                      const TZDBKeyPath& path, int32_t sessionValue,
                                      TZDBIndexPositionCache& cache, bool fromAhead) {
  // A walk in key order reads the records of the next entries next: the
  // storage may fetch them while this one is read.
  // ahead_ changes only once the record is read: taken one further, or
  // refilled from the leaf.
  bool refilled = false;
  if (fromAhead) {
    request.RecordID = ahead_.IDs[ahead_.Taken];
    if (request.Buffer != nullptr && ahead_.Taken + kRecordsAhead < ahead_.Count) {
      IndexManager->PrefetchRecord(ahead_.IDs[ahead_.Taken + kRecordsAhead]);
    }
  } else {
    // Filled in place (a fresh object per step would be cleared first).
    Ahead& next = refill_;
    next.Count = 0;
    next.Taken = 0;
    refilled = true;
    TZDBBTreePage leaf(Pages(), &KeyRef);
    const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecRecordIndexInvalidPosition,
                                       "Index error: invalid position");
    request.RecordID = TZDBRecordID::Decode(leaf.EntryValue(entry));
    next.Forward = request.Mode != grmPrior;
    const int32_t step = next.Forward ? 1 : -1;
    for (int32_t e = entry + step; e >= 0 && e < leaf.EntryCount() && next.Count < kAheadSize;
         e += step) {
      next.IDs[next.Count++] = TZDBRecordID::Decode(leaf.EntryValue(e));
    }
    if (request.Buffer != nullptr) {
      for (int32_t i = 0; i < std::min(kRecordsAhead, next.Count); ++i) {
        IndexManager->PrefetchRecord(next.IDs[i]);
      }
    }
  }
  if (!ReadRequestedRecord(sessionID, request)) return;
  cache.IndexID = IndexDef.ObjectID;
  cache.SessionValue = sessionValue;
  request.RecordID.Encode(cache.RecordID);
  cache.Path.Assign(path);
  handedOut_.Assign(path);
  handedOutView_ = CurrentView(sessionID);
  if (refilled) {
    std::swap(ahead_, refill_);
  } else {
    ++ahead_.Taken;
  }
}

bool TZDBBTreeRecordIndex::ReadRequestedRecord(int32_t sessionID, TZDBRecordRequest& request) {
  // Until the record is handed out, no path is.
  handedOutView_.Valid = false;
  request.Bof = false;
  request.Eof = false;
  request.Result = grrFound;
  if (request.Buffer == nullptr) return true;
  {
    TZDBOnExit restore([&, mode = request.Mode] { request.Mode = mode; });
    request.Mode = grmCurrent;
    IndexManager->ReadRecord(sessionID, request);
  }
  return request.Result == grrFound;
}

void TZDBBTreeRecordIndex::ReadNextInLeaf(int32_t sessionID, TZDBRecordRequest& request,
                                          TZDBIndexPositionCache& cache, bool forward) {
  // The cache's path is the one handed out (the caller checked), and the
  // next entry of its leaf is ahead_'s next: the step moves the leaf's
  // entry number alone, as BTreeStep's does inside a leaf, without copying
  // the path or opening the leaf.
  request.RecordID = ahead_.IDs[ahead_.Taken];
  if (request.Buffer != nullptr && ahead_.Taken + kRecordsAhead < ahead_.Count) {
    IndexManager->PrefetchRecord(ahead_.IDs[ahead_.Taken + kRecordsAhead]);
  }
  // The view the caller checked: reading a record changes nothing of the
  // tree (a refresh from another process would move the epoch, and the next
  // step then finds the view gone).
  const View seen = handedOutView_;
  if (!ReadRequestedRecord(sessionID, request)) return;
  const int32_t leaf = handedOut_.Depth - 1;
  const int32_t step = forward ? 1 : -1;
  cache.Path.Levels[leaf].EntryNo += step;
  handedOut_.Levels[leaf].EntryNo += step;
  request.RecordID.Encode(cache.RecordID);
  handedOutView_ = seen;
  ++ahead_.Taken;
}

bool TZDBBTreeRecordIndex::IsHandedOutPath(int32_t sessionID, const TZDBKeyPath& path) {
  return path.Depth == handedOut_.Depth && StillSees(handedOutView_, sessionID) &&
         path.SameRoute(handedOut_);
}

bool TZDBBTreeRecordIndex::StandsAtHandedOut(int32_t sessionID, const TZDBRecordID& recordID,
                                             int32_t sessionValue,
                                             const TZDBIndexPositionCache& cache) {
  return RootPageNo() != -1 && cache.IsValidFor(IndexDef.ObjectID, sessionValue) &&
         TZDBRecordID::Decode(cache.RecordID) == recordID && IsHandedOutPath(sessionID, cache.Path);
}

void TZDBBTreeRecordIndex::GetRecord(int32_t sessionID, TZDBRecordRequest& request,
                                     int32_t sessionValue, TZDBIndexPositionCache& cache) {
  CheckStepMode(request);
  RequireRoot(ecRecordIndexGetRecordNoRoot);
  KeyRef.BeginOperation();
  const bool forward = request.Mode == grmNext;
  // A member: a path is large to set up for every step.
  TZDBKeyPath& path = stepPath_;
  path.Clear();
  if (request.Bof || request.Eof) {
    // From before the first record only a step forward can find one, from
    // after the last only a step back; the other way stays where it is.
    if (request.Bof ? !forward : forward) {
      request.Result = request.Bof ? grrBeforeFirst : grrAfterLast;
      return;
    }
    if (!Step(sessionID, true, path, forward)) {
      request.Result = grrNotFound;
      return;
    }
    ReadAtPath(sessionID, request, path, sessionValue, cache);
    return;
  }
  if (request.AtHandedOut && ahead_.Forward == forward && ahead_.Taken < ahead_.Count &&
      handedOut_.Depth > 0) {
    ReadNextInLeaf(sessionID, request, cache, forward);
    return;
  }
  bool found = false;
  bool handedOut = request.AtHandedOut;
  if (handedOut || (cache.IsValidFor(IndexDef.ObjectID, sessionValue) &&
                    TZDBRecordID::Decode(cache.RecordID) == request.RecordID &&
                    ((handedOut = IsHandedOutPath(sessionID, cache.Path)) ||
                     PathHolds(sessionID, cache.Path, request.RecordID)))) {
    path.Assign(cache.Path);
    found = true;
  } else {
    found = FindRecordPath(sessionID, request.RecordID, path, request.Buffer);
  }
  if (!found) {
    request.Result = grrNotFound;
    return;
  }
  if (!Step(sessionID, false, path, forward)) {
    RanOffTheEnd(request, forward);
    return;
  }
  // From the path handed out last, in the direction it was read, the
  // entries that follow in its leaf are known while the view holds.
  const bool fromAhead = handedOut && ahead_.Forward == forward && ahead_.Taken < ahead_.Count;
  ReadAtPath(sessionID, request, path, sessionValue, cache, fromAhead);
}

void TZDBBTreeRecordIndex::GetRecordNearKey(int32_t sessionID, TZDBRecordRequest& request,
                                            int32_t sessionValue, TZDBIndexPositionCache& cache) {
  CheckStepMode(request);
  const bool forward = request.Mode == grmNext;
  TZDBKeyPath path;
  if (!FindPathBeyond(sessionID, request.Buffer, request.RecordID, forward, path)) {
    RanOffTheEnd(request, forward);
    return;
  }
  ReadAtPath(sessionID, request, path, sessionValue, cache);
}

bool TZDBBTreeRecordIndex::FindPathBeyond(int32_t sessionID, const uint8_t* buffer,
                                          const TZDBRecordID& recordID, bool forward,
                                          TZDBKeyPath& path) {
  RequireRoot(ecRecordIndexNearKeyNoRoot);
  uint8_t value[kRecordIDSize];
  BuildEntry(buffer, recordID, value);
  // The first entry after the record's place in scan direction: beyond its
  // key, or with its key and a record id beyond its own.
  bool found = FindFromRoot(sessionID, forward, forward ? skGreaterOrEqual : skLessOrEqual, path);
  TZDBBTreePage leaf(Pages(), &KeyRef);
  while (found) {
    const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecRecordIndexInvalidPosition,
                                       "Index error: invalid position");
    const uint8_t* entryValue = leaf.EntryValue(entry);
    if (KeyRef.CompareKeys(key_.data(), leaf.EntryKey(entry),
                           {TZDBKeyCompareMode::FullValues, sessionID, nullptr, entryValue}) != 0) {
      break;
    }
    const int32_t c = CompareEntryValues(entryValue, value, kRecordIDSize);
    if (forward ? c > 0 : c < 0) break;
    leaf.ClosePage();
    found = Step(sessionID, false, path, forward);
  }
  leaf.ClosePage();
  return found;
}

// ---- searches ----

bool TZDBBTreeRecordIndex::FindFromRoot(int32_t sessionID, bool forward, TZDBScanKind kind,
                                        TZDBKeyPath& path, TZDBPageHint* foundLeaf) {
  path.Clear();
  TZDBPageManager* pages = Pages();
  TZDBBTreePage root(pages, &KeyRef);
  // Keys without cut columns compare without reading a record: the root
  // may be borrowed (an inner root is closed before a child is opened).
  if (KeyRef.KeySize != KeyRef.FullKeySize ||
      !root.OpenHinted(rootHint_, sessionID, RootPageNo(), true)) {
    root.OpenPage(sessionID, RootPageNo());
    pages->RememberPage(rootHint_, root.Page(), sessionID);
  }
  return root.FindByCondition(sessionID, {kind, key_.data(), forward, foundLeaf}, path);
}

int32_t TZDBBTreeRecordIndex::KeptLeafAround(int32_t sessionID) {
  const size_t keySize = static_cast<size_t>(KeyRef.KeySize);
  // As the leaf searches compare (no column is cut: no record is read).
  const TZDBKeyComparison how{TZDBKeyCompareMode::FullValues, sessionID, nullptr, nullptr};
  auto surrounds = [&](size_t i) {
    const uint8_t* first = kept_.Bounds.data() + 2 * i * keySize;
    return KeyRef.CompareKeysInline(key_.data(), first, how) > 0 &&
           KeyRef.CompareKeysInline(key_.data(), first + keySize, how) < 0;
  };
  const size_t count = kept_.Leaves.size();
  // The leaf used last first: the next key often lies near the last one.
  if (kept_.Last < count && surrounds(kept_.Last)) return static_cast<int32_t>(kept_.Last);
  for (size_t i = 0; i < count; ++i) {
    if (i != kept_.Last && surrounds(i)) {
      kept_.Last = i;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void TZDBBTreeRecordIndex::KeepLeaf(int32_t sessionID, const TZDBKeyPath& path,
                                    const TZDBBTreePage& leaf) {
  const int32_t n = leaf.EntryCount();
  if (!leaf.IsLeaf() || n < 2 || path.Depth <= 0) return;
  if (!StillSees(kept_, sessionID)) {
    kept_.Leaves.clear();
    kept_.Next = 0;
    static_cast<View&>(kept_) = CurrentView(sessionID);
  }
  const size_t keySize = static_cast<size_t>(KeyRef.KeySize);
  const size_t capacity = KeyRef.Int32KeyDirection != 0 ? 8 : 2;
  const int32_t pageNo = leaf.GetPageNo();
  size_t at = kept_.Leaves.size();
  for (size_t i = 0; i < kept_.Leaves.size(); ++i) {
    const TZDBKeyPath& p = kept_.Leaves[i].Path;
    if (p.Levels[p.Depth - 1].PageNo == pageNo) at = i;
  }
  if (at == kept_.Leaves.size()) {
    if (kept_.Leaves.size() < capacity) {
      kept_.Leaves.emplace_back();
      kept_.Bounds.resize(kept_.Leaves.size() * 2 * keySize);
    } else {
      at = kept_.Next;
      kept_.Next = (kept_.Next + 1) % capacity;
    }
  }
  kept_.Last = at;
  KeptLeaf& kept = kept_.Leaves[at];
  kept.Path.Assign(path);
  kept.EntryCount = n;
  Pages()->RememberPage(kept.Hint, leaf.Page(), sessionID);
  uint8_t* bounds = kept_.Bounds.data() + 2 * at * keySize;
  std::memcpy(bounds, leaf.EntryKey(0), keySize);
  std::memcpy(bounds + keySize, leaf.EntryKey(n - 1), keySize);
}

bool TZDBBTreeRecordIndex::NextKeyDiffers(int32_t sessionID, const TZDBBTreePage& leaf,
                                          int32_t entry, bool forward) {
  const int32_t next = forward ? entry + 1 : entry - 1;
  if (next < 0 || next >= leaf.EntryCount()) return false;
  return KeyRef.CompareKeysInline(
             key_.data(), leaf.EntryKey(next),
             {TZDBKeyCompareMode::FullValues, sessionID, nullptr, leaf.EntryValue(next)}) != 0;
}

bool TZDBBTreeRecordIndex::FindKeepingLeaf(int32_t sessionID, bool forward, TZDBScanKind kind,
                                           TZDBKeyPath& path, bool* runEnds) {
  TZDBPageManager* pages = Pages();
  // Keys with cut columns read records to compare; other processes may
  // change the pages of a multi-user file.
  if (!AnswerLiesAtTheKey(kind, forward) || KeyRef.KeySize != KeyRef.FullKeySize ||
      pages->IsMultiUser()) {
    return FindFromRoot(sessionID, forward, kind, path);
  }
  const int32_t around = StillSees(kept_, sessionID) ? KeptLeafAround(sessionID) : -1;
  TZDBBTreePage leaf(pages, &KeyRef);
  if (around >= 0) {
    KeptLeaf& kept = kept_.Leaves[static_cast<size_t>(around)];
    const int32_t pageNo = kept.Path.Levels[kept.Path.Depth - 1].PageNo;
    // Borrowed: its keys compare without reading a record, so nothing can
    // drop a page while the leaf is searched.
    if (!leaf.OpenHinted(kept.Hint, sessionID, pageNo, true)) {
      leaf.OpenPage(sessionID, pageNo);
      pages->RememberPage(kept.Hint, leaf.Page(), sessionID);
    }
    // The view says the leaf is as it was kept; one that is not (no way is
    // known) is searched for from the root.
    if (!leaf.IsLeaf() || leaf.EntryCount() != kept.EntryCount) kept_.Valid = false;
    // The leaf read last, for the reads of the entry found.
    leafHint_ = kept.Hint;
  }
  if (around >= 0 && kept_.Valid) {
    const KeptLeaf& kept = kept_.Leaves[static_cast<size_t>(around)];
    // The levels above the leaf as the descent that found it left them.
    path.Assign(kept.Path);
    path.Pop();
    if (!leaf.FindByCondition(sessionID, {kind, key_.data(), forward}, path)) {
      path.Clear();
      return false;
    }
    if (runEnds != nullptr && kind == skEqual) {
      *runEnds = NextKeyDiffers(sessionID, leaf, path.Levels[path.Depth - 1].EntryNo, forward);
    }
    return true;
  }
  leaf.ClosePage();
  if (!FindFromRoot(sessionID, forward, kind, path, &leafHint_)) return false;
  // The leaf of the entry found, just remembered in the hint.
  const TZDBKeyPathLevel& level = path.Levels[path.Depth - 1];
  if (leaf.OpenHinted(leafHint_, sessionID, level.PageNo, true)) {
    KeepLeaf(sessionID, path, leaf);
    if (runEnds != nullptr && kind == skEqual) {
      *runEnds = NextKeyDiffers(sessionID, leaf, level.EntryNo, forward);
    }
  }
  return true;
}

int32_t TZDBBTreeRecordIndex::OpenLeafOfPath(TZDBBTreePage& leaf, int32_t sessionID,
                                             const TZDBKeyPath& path, bool borrow) {
  if (path.Depth > 0) {
    const TZDBKeyPathLevel& level = path.Levels[path.Depth - 1];
    if (leaf.OpenHinted(leafHint_, sessionID, level.PageNo, borrow)) {
      if (leaf.IsLeaf() && level.EntryNo >= 0 && level.EntryNo < leaf.EntryCount()) {
        return level.EntryNo;
      }
      leaf.ClosePage();
    }
  }
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecRecordIndexInvalidPosition,
                                     "Index error: invalid position");
  Pages()->RememberPage(leafHint_, leaf.Page(), sessionID);
  return entry;
}

bool TZDBBTreeRecordIndex::FindCondition(int32_t sessionID, bool forward,
                                         const TZDBScanSearchCondition& condition,
                                         TZDBScanKind kind, bool partial, TZDBKeyPath& path,
                                         bool* runEnds) {
  if (condition.Key == nullptr) throw EZDBException(ecRecordIndexNoCondition, "Pointer is nil");
  ScopedKeyShape shape(KeyRef);
  KeyRef.BeginOperation();
  KeyRef.BuildKey(condition.Key, key_.data());
  shape.SetColumnCount(condition.KeyFieldCount);
  if (partial) {
    // The prefix comparison does not follow key order (accents and case
    // are weighed over whole texts): descend in the base-character order of
    // prefixes instead, which keeps every match of the prefix within the
    // range found, up to the first prefix column, and widen the strict
    // kinds to take that column's matches in. The scan then tests each
    // entry (Admits).
    KeyRef.SetPartialLengths(condition.Key, TZDBKeyMatch::BasePrefix);
    int32_t prefixColumn = -1;
    for (int32_t i = 0; i < KeyRef.ColumnCount && prefixColumn < 0; ++i) {
      if (KeyRef.PartialLengths[static_cast<size_t>(i)] >= 0) prefixColumn = i;
    }
    if (prefixColumn >= 0) {
      const TZDBKeyColumn& column = KeyRef.Columns[static_cast<size_t>(prefixColumn)];
      const int32_t kept = column.KeyLength - column.PadLength - 1;
      const bool wide = IsWideStorageType(static_cast<TZDBStorageDataType>(column.DataType));
      // A prefix longer than a cut column keeps cannot be placed by the
      // stored keys: the descent stops at the columns before it.
      const bool fits =
          column.PadLength == 0 ||
          KeyRef.PartialLengths[static_cast<size_t>(prefixColumn)] <= (wide ? kept / 2 : kept);
      shape.SetColumnCount(fits ? prefixColumn + 1 : prefixColumn);
      if (kind == skLess) kind = skLessOrEqual;
      if (kind == skGreater) kind = skGreaterOrEqual;
    }
    return FindFromRoot(sessionID, forward, kind, path);
  }
  return FindKeepingLeaf(sessionID, forward, kind, path, runEnds);
}

int32_t TZDBBTreeRecordIndex::CompareWithEntryAt(int32_t sessionID,
                                                 const TZDBScanSearchCondition& condition,
                                                 const TZDBKeyPath& path, bool prefix) {
  TZDBBTreePage leaf(Pages(), &KeyRef);
  // Keys without cut columns compare without reading a record: the leaf
  // may be borrowed.
  const int32_t entry = OpenLeafOfPath(leaf, sessionID, path, KeyRef.KeySize == KeyRef.FullKeySize);
  ScopedKeyShape shape(KeyRef);
  KeyRef.BeginOperation();
  KeyRef.BuildKey(condition.Key, key_.data());
  shape.SetColumnCount(condition.KeyFieldCount);
  // As the leaf searches compare.
  const TZDBKeyComparison how{TZDBKeyCompareMode::FullValues, sessionID, nullptr,
                              leaf.EntryValue(entry)};
  if (!prefix) return KeyRef.CompareKeysInline(key_.data(), leaf.EntryKey(entry), how);
  // The base-character order decides; where it finds the prefix and the
  // entry alike, the prefix comparison does.
  KeyRef.SetPartialLengths(condition.Key, TZDBKeyMatch::BasePrefix);
  const int32_t c = KeyRef.CompareKeys(key_.data(), leaf.EntryKey(entry), how);
  if (c != 0) return c;
  KeyRef.SetPartialLengths(condition.Key, TZDBKeyMatch::Prefix);
  return KeyRef.CompareKeys(key_.data(), leaf.EntryKey(entry), how);
}

bool TZDBBTreeRecordIndex::Admits(int32_t sessionID, const TZDBScanSearchCondition& condition,
                                  const TZDBKeyPath& path) {
  return KeyStandsIn(-CompareWithEntryAt(sessionID, condition, path, true), condition.Kind);
}

bool TZDBBTreeRecordIndex::FindRange(int32_t sessionID, bool forward,
                                     const TZDBScanSearchCondition& startCondition,
                                     const TZDBScanSearchCondition* endCondition, TZDBKeyPath& path,
                                     TZDBIndexScanState* state) {
  // Each condition bounds its range on both sides: a scan delivers what
  // lies in both ranges, from the later of their starts to the earlier of
  // their ends in scan direction.
  const bool partial = startCondition.Partial;
  auto later = [forward](const TZDBKeyPath& a, const TZDBKeyPath& b) {
    const int32_t c = a.Compare(b);
    return forward ? c > 0 : c < 0;
  };
  const bool alone = endCondition == nullptr || endCondition == &startCondition;
  const bool equalRun = alone && startCondition.Kind == skEqual && !partial;
  bool runEnds = false;
  if (!FindCondition(sessionID, forward, startCondition, startCondition.Kind, partial, path,
                     equalRun ? &runEnds : nullptr)) {
    return false;
  }
  if (equalRun) {
    // The entries equal to the key follow the first one found: the scan
    // stops at the first that differs, without a descent for the last; or
    // at the one found, when the search saw the next entry differ.
    if (runEnds) {
      state->End = TZDBScanEnd::AtPath;
      state->EndPath.Assign(path);
    } else {
      state->End = TZDBScanEnd::AtKeyChange;
    }
    return true;
  }
  state->End = TZDBScanEnd::AtPath;
  TZDBKeyPath& endPath = state->EndPath;
  if (!FindCondition(sessionID, !forward, startCondition, startCondition.Kind, partial, endPath)) {
    return false;
  }
  if (endCondition != nullptr && endCondition != &startCondition) {
    TZDBKeyPath other;
    if (!FindCondition(sessionID, forward, *endCondition, endCondition->Kind, partial, other)) {
      return false;
    }
    if (later(other, path)) path.Assign(other);
    if (!FindCondition(sessionID, !forward, *endCondition, endCondition->Kind, partial, other)) {
      return false;
    }
    if (later(endPath, other)) endPath.Assign(other);
  }
  return true;
}

std::unique_ptr<TZDBIndexScanState> TZDBBTreeRecordIndex::TakeScanState() {
  if (!spareScanState_) return TZDBIndex::TakeScanState();
  std::unique_ptr<TZDBIndexScanState> state = std::move(spareScanState_);
  state->Reset();
  return state;
}

void TZDBBTreeRecordIndex::KeepScanState(std::unique_ptr<TZDBIndexScanState> state) noexcept {
  if (!spareScanState_) spareScanState_ = std::move(state);
}

bool TZDBBTreeRecordIndex::ScanNext(int32_t sessionID, const TZDBIndexScan& scan, TZDBScanStep step,
                                    TZDBRecordID& recordID, TZDBIndexScanState* state) {
  const bool first = step == TZDBScanStep::First;
  const bool forward = scan.Forward;
  const TZDBScanSearchCondition* startCondition = scan.Start;
  const TZDBScanSearchCondition* endCondition = scan.End;
  const uint8_t* buffer = scan.ResumeRecord;
  if (state == nullptr) throw EZDBException(ecRecordIndexNoCondition, "Pointer is nil");
  if (first && state->Started != 0)
    throw EZDBException(ecRecordIndexScanStarted, "Index error: invalid params");
  RequireRoot(forward ? ecRecordIndexFirstNoRoot : ecRecordIndexLastNoRoot);
  TZDBKeyPath& path = state->Path;
  if (first || state->Started == 0) {
    if (startCondition != nullptr) {
      if (!FindRange(sessionID, forward, *startCondition, endCondition, path, state)) return false;
      if (!first) {
        // Resuming at a record: from the record itself when it lies inside
        // the range, else from just before the range's start.
        TZDBKeyPath own;
        if (!FindRecordPath(sessionID, recordID, own, buffer)) return false;
        const int32_t c = own.Compare(path);
        if (forward ? c >= 0 : c <= 0) {
          path.Assign(own);
        } else if (!Step(sessionID, false, path, !forward)) {
          return false;
        }
      }
    } else {
      state->End = TZDBScanEnd::None;
      if (first) {
        if (!Step(sessionID, true, path, forward)) return false;
      } else if (!FindRecordPath(sessionID, recordID, path, buffer)) {
        return false;
      }
    }
  }
  if (!first && !Step(sessionID, false, path, forward)) return false;
  // A prefix range holds entries that do not begin with the prefix: pass
  // over them.
  const bool prefix = startCondition != nullptr && startCondition->Partial;
  for (;;) {
    if (state->End == TZDBScanEnd::AtPath) {
      const int32_t c = path.Compare(state->EndPath);
      if (forward ? c > 0 : c < 0) return false;
    } else if (state->End == TZDBScanEnd::AtKeyChange && !first &&
               CompareWithEntryAt(sessionID, *startCondition, path, false) != 0) {
      // (A first call stands on the entry the search found.)
      return false;
    }
    if (!prefix || (Admits(sessionID, *startCondition, path) &&
                    (endCondition == nullptr || Admits(sessionID, *endCondition, path)))) {
      break;
    }
    if (!Step(sessionID, false, path, forward)) return false;
  }
  recordID = GetValueAtPath(sessionID, path);
  if (state->Started == 0) {
    state->Direction = forward ? 1 : 0;
    state->Started = 1;
  }
  return true;
}

int32_t TZDBBTreeRecordIndex::CompareKeys(const uint8_t* buffer1, const uint8_t* buffer2,
                                          int32_t keyFieldCount) {
  KeyRef.BuildFullKey(buffer1, fullKey1_.data());
  KeyRef.BuildFullKey(buffer2, fullKey2_.data());
  ScopedKeyShape shape(KeyRef);
  shape.SetColumnCount(keyFieldCount);
  return KeyRef.CompareFullKeys(fullKey1_.data(), fullKey2_.data());
}

int32_t TZDBBTreeRecordIndex::ConditionDirection(const TZDBScanSearchCondition& condition) {
  switch (condition.Kind) {
    case skGreater:
    case skGreaterOrEqual:
      return -1;
    case skLess:
    case skLessOrEqual:
      return 1;
    default:
      return 0;
  }
}

int64_t TZDBBTreeRecordIndex::EstimateRangeCount(int32_t sessionID,
                                                 const TZDBScanSearchCondition* condition1,
                                                 const TZDBScanSearchCondition* condition2,
                                                 int64_t recordCount) {
  RequireRoot(ecRecordIndexEstimateNoRoot);
  if (condition1 == nullptr) condition1 = condition2;
  if (condition2 == nullptr) condition2 = condition1;
  if (condition1 == nullptr || condition1->Key == nullptr || condition2->Key == nullptr) {
    throw EZDBException(ecRecordIndexEstimateNoRoot, "Pointer is nil");
  }
  const bool firstIsLow = ConditionDirection(*condition1) == -1;
  const TZDBScanSearchCondition& low = firstIsLow ? *condition1 : *condition2;
  const TZDBScanSearchCondition& high = firstIsLow ? *condition2 : *condition1;
  ScopedKeyShape shape(KeyRef);
  KeyRef.BeginOperation();
  shape.SetColumnCount(low.KeyFieldCount);
  TZDBKeyPath path;
  KeyRef.BuildKey(low.Key, key_.data());
  if (!FindFromRoot(sessionID, true, low.Kind, path)) return 0;
  const double from = path.RelativePosition();
  KeyRef.BeginOperation();
  KeyRef.BuildKey(high.Key, key_.data());
  if (!FindFromRoot(sessionID, false, high.Kind, path)) return 0;
  const double to = path.RelativePosition();
  const double estimate = std::nearbyint((to - from) * static_cast<double>(recordCount));
  if (!(estimate > 0)) return 0;
  if (estimate >= static_cast<double>(recordCount)) return recordCount;
  return static_cast<int64_t>(estimate);
}

bool TZDBBTreeRecordIndex::IsKeyFree(int32_t sessionID, const uint8_t* buffer) {
  RequireRoot(ecRecordIndexKeyFreeNoRoot);
  if (IndexDef.Unique == 0 && IndexDef.Primary == 0) return true;
  KeyRef.BeginOperation();
  KeyRef.BuildKey(buffer, key_.data());
  TZDBKeyPath path;
  return !FindFromRoot(sessionID, true, skEqual, path);
}

bool TZDBBTreeRecordIndex::IsKeyFreeForUpdate(int32_t sessionID, const uint8_t* oldBuffer,
                                              const uint8_t* newBuffer) {
  if (CompareKeys(oldBuffer, newBuffer, KeyRef.GetColumnCount()) == 0) return true;
  return IsKeyFree(sessionID, newBuffer);
}

void TZDBBTreeRecordIndex::ApplyDistinct(int32_t sessionID, TZDBIndexPathSet* bitmap,
                                         int32_t keyFieldCount) {
  if (bitmap == nullptr) throw EZDBException(ecRecordIndexNoBitmap, "Pointer is nil");
  ScopedKeyShape shape(KeyRef);
  KeyRef.BeginOperation();
  shape.SetColumnCount(keyFieldCount);
  std::vector<uint8_t> lastKey(static_cast<size_t>(KeyRef.KeySize), 0);
  uint8_t lastValue[kRecordIDSize] = {};
  bool haveLast = false;
  TZDBKeyPath path;
  TZDBBTreePage leaf(Pages(), &KeyRef);
  for (bool more = GoFirst(sessionID, path); more; more = MoveNext(sessionID, path)) {
    if (!bitmap->IsPathIncluded(IndexDef.ObjectID, path)) continue;
    const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecRecordIndexInvalidPosition,
                                       "Index error: invalid position");
    const uint8_t* key = leaf.EntryKey(entry);
    const uint8_t* value = leaf.EntryValue(entry);
    if (haveLast &&
        KeyRef.CompareKeys(lastKey.data(), key,
                           {TZDBKeyCompareMode::FullValues, sessionID, lastValue, value}) == 0) {
      bitmap->ExcludePath(IndexDef.ObjectID, path);
      continue;
    }
    std::memcpy(lastKey.data(), key, lastKey.size());
    std::memcpy(lastValue, value, kRecordIDSize);
    haveLast = true;
  }
}

// ---- record numbers ----

TZDBBTreeRecordIndex::View TZDBBTreeRecordIndex::CurrentView(int32_t sessionID) {
  View view;
  view.Valid = true;
  view.Pages = Pages();
  view.SessionID = sessionID;
  view.ChangeCounter = IndexManager->GetChangeCounter();
  view.Generation = generation_;
  view.Epoch = view.Pages->ChangeEpoch();
  return view;
}

bool TZDBBTreeRecordIndex::StillSees(const View& view, int32_t sessionID) {
  if (!view.Valid) return false;
  const View now = CurrentView(sessionID);
  return view.Pages == now.Pages && view.Epoch == now.Epoch && view.SessionID == sessionID &&
         view.ChangeCounter == now.ChangeCounter && view.Generation == now.Generation;
}

const TZDBBTreeRecordIndex::LeafCounts& TZDBBTreeRecordIndex::CountLeaves(int32_t sessionID) {
  if (StillSees(counts_, sessionID)) return counts_;
  counts_.Valid = false;
  counts_.PageNos.clear();
  counts_.Before.assign(1, 0);
  counts_.Ordinal.clear();
  RequireRoot(ecRecordIndexFirstNoRoot);
  int64_t total = 0;
  BTreeForEachLeaf(Pages(), &KeyRef, sessionID, RootPageNo(), [&](TZDBBTreePage& leaf) {
    counts_.Ordinal.emplace(leaf.GetPageNo(), static_cast<int32_t>(counts_.PageNos.size()));
    total += leaf.EntryCount();
    counts_.PageNos.push_back(leaf.GetPageNo());
    counts_.Before.push_back(total);
    return true;
  });
  static_cast<View&>(counts_) = CurrentView(sessionID);
  return counts_;
}

int64_t TZDBBTreeRecordIndex::GetRecNo(int32_t sessionID, const TZDBRecordID& recordID,
                                       const uint8_t* buffer) {
  TZDBKeyPath path;
  if (!FindRecordPath(sessionID, recordID, path, buffer)) return -1;
  const TZDBKeyPathLevel& leaf = path.Levels[path.Depth - 1];
  const LeafCounts& counts = CountLeaves(sessionID);
  const auto it = counts.Ordinal.find(leaf.PageNo);
  if (it == counts.Ordinal.end()) InvalidPosition();
  return counts.Before[static_cast<size_t>(it->second)] + leaf.EntryNo + 1;
}

void TZDBBTreeRecordIndex::GetRecordIDAtRecNo(int32_t sessionID, TZDBRecordID& recordID,
                                              int64_t recNo) {
  RequireRoot(ecRecordIndexFirstNoRoot);
  const LeafCounts& counts = CountLeaves(sessionID);
  const int64_t total = counts.Before.back();
  if (total == 0)
    throw EZDBException(ecRecordIndexEmpty, "Cannot retrieve record from empty index");
  if (recNo > total)
    throw EZDBException(ecRecordIndexRecNoBeyondCount, "Cannot set RecNo greater than RecordCount");
  // Numbers start at 1: anything lower means the first record.
  recNo = std::max<int64_t>(recNo, 1);
  // The leaf i with Before[i] < recNo <= Before[i + 1].
  const auto next = std::upper_bound(counts.Before.begin(), counts.Before.end(), recNo - 1);
  const size_t i = static_cast<size_t>(next - counts.Before.begin()) - 1;
  TZDBBTreePage leaf(Pages(), &KeyRef);
  leaf.OpenPage(sessionID, counts.PageNos[i]);
  const int64_t entry = recNo - 1 - counts.Before[i];
  if (!leaf.IsLeaf() || entry >= leaf.EntryCount()) InvalidPosition();
  recordID = TZDBRecordID::Decode(leaf.EntryValue(static_cast<int32_t>(entry)));
}

}  // namespace zdb
