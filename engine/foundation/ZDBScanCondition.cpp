/*
 * Manages the key memory of scan conditions and the array that owns them. Add copies a condition
 * and passes the copy to Take, which checks and appends it; AddPredicate appends directly. The
 * returned pointers stay owned by the array and stay good while it grows, since it holds each
 * condition through a unique_ptr; Delete ends the one it removes.
 */
#include "engine/foundation/ZDBScanCondition.h"

#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"

namespace zdb {

void TZDBScanSearchCondition::FreeKey() noexcept {
  if (!KeyBorrowed) ZDBMemoryManager->ReleaseMem(Key);
  Key = nullptr;
}

void TZDBScanSearchCondition::Assign(const TZDBScanSearchCondition& source) {
  if (&source == this) return;
  // The new block is allocated and filled before the old key is freed, so a failed allocation
  // leaves the condition unchanged.
  uint8_t* key = nullptr;
  if (source.Key != nullptr && source.KeySize > 0) {
    key = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(source.KeySize));
    std::memcpy(key, source.Key, static_cast<size_t>(source.KeySize));
  }
  FreeKey();
  Key = key;
  // Set only after FreeKey, which needs the flag of the old key to decide whether to free it.
  KeyBorrowed = false;
  Kind = source.Kind;
  KeySize = source.KeySize;
  KeyFieldCount = source.KeyFieldCount;
  IndexID = source.IndexID;
  Predicate = source.Predicate;
  Derived = source.Derived;
  Partial = source.Partial;
  Answers = source.Answers;
  PairAnswers = source.PairAnswers;
  KeyParts = source.KeyParts;
}

TZDBScanSearchCondition* TZDBScanSearchConditionArray::AddPredicate(
    const TZDBRecordPredicate* predicate) {
  auto condition = std::make_unique<TZDBScanSearchCondition>();
  condition->Predicate = predicate;
  Items.push_back(std::move(condition));
  return Items.back().get();
}

TZDBScanSearchCondition* TZDBScanSearchConditionArray::Add(
    const TZDBScanSearchCondition& condition) {
  auto copy = std::make_unique<TZDBScanSearchCondition>();
  copy->Assign(condition);
  return Take(std::move(copy));
}

TZDBScanSearchCondition* TZDBScanSearchConditionArray::Take(
    std::unique_ptr<TZDBScanSearchCondition> condition) {
  // -1 is the IndexID default, so this catches a condition that was given neither a predicate nor
  // an index.
  if (condition->Predicate == nullptr && condition->IndexID == -1) {
    throw EZDBException::CreateFmt(ecScanConditionInvalid,
                                   "Invalid scan condition - indexID = %d, count = %d",
                                   condition->IndexID, Count());
  }
  Items.push_back(std::move(condition));
  return Items.back().get();
}

void TZDBScanSearchConditionArray::Delete(int32_t index) {
  if (index < 0 || index >= Count()) {
    throw EZDBException::CreateFmt(ecScanConditionItemNumber,
                                   "Invalid item number - ItemNo = %d, ItemCount = %d", index,
                                   Count());
  }
  if (!Items[index]) throw EZDBException(ecScanConditionNoItem, "Nil pointer occured");
  Items.erase(Items.begin() + index);
}

}  // namespace zdb
