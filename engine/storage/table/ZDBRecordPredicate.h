// A condition on the records of a table, as storage tests and plans with
// it: a cursor's filter, a Locate's condition, the SQL layer's condition on
// a cursor. The expression layer (engine/sql) compiles them from its
// expressions; storage sees only this interface.
//
// A predicate is an AND of parts: the conjuncts of its top-level AND,
// nested ANDs flattened (a condition that is no AND is one part). Some parts
// (comparisons and null tests of a field with a constant) can bound a scan
// of an index: AddKeyConditions turns them into key conditions, each naming
// in Answers the parts a scan of its key range answers whole. A search that
// scans such a range tests only the remaining parts (TestParts); nothing in
// the predicate changes, so one predicate serves any number of cursors and
// searches.
//
// Evaluating reads the record given in the row; BLOB values (MEMO,
// WIDEMEMO) are read through the row's reader. The expression nodes keep
// their last values as scratch: a predicate is evaluated by one thread at a
// time, inside its database's section.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/foundation/ZDBScanCondition.h"

namespace zdb {

class TZDBIndexDef;
class TZDBIndexDefs;

// Reads the whole stored value of a BLOB field of a record buffer.
class TZDBBlobReader {
 public:
  virtual ~TZDBBlobReader() = default;
  // bytes := the value of field fieldNo of record, as stored (bytes of
  // text; UTF-16 units for WIDEMEMO).
  virtual void ReadBlob(const uint8_t* record, int32_t fieldNo, std::string& bytes) = 0;
};

// The record a test reads. Without a record the fields read their cursor's
// current record buffer; without a reader BLOB values are read through the
// fields' cursor.
struct TZDBRecordRow {
  const uint8_t* Record = nullptr;
  TZDBBlobReader* Blobs = nullptr;
};

// Writes the key values of one key condition again, for a search kept from
// row to row whose conditions stay the same but for their values (an outer
// reference's value). Made by the predicate whose parts wrote the keys,
// once it has written them with values that any later value but a NULL or
// one the key type cannot hold answers alike; it then skips finding the
// parts' operands and index columns again. It reads the predicate's parts,
// so it lives no longer than the predicate.
class TZDBKeyRewriter {
 public:
  virtual ~TZDBKeyRewriter() = default;
  // Writes the keys from the values the parts give now, leaving Answers as
  // they are: they still hold. False, with the keys perhaps half written,
  // when the values need the predicate's RewriteKeyCondition (which writes
  // them all again and finds whether they answer the same parts).
  virtual bool Rewrite(TZDBScanSearchCondition& condition) = 0;
};

class TZDBRecordPredicate {
 public:
  virtual ~TZDBRecordPredicate() = default;

  // The record passes: the whole condition is True (NULL counts as False).
  virtual bool Test(const TZDBRecordRow& row) const = 0;
  // The record passes the parts named (in ascending order), each True.
  virtual bool TestParts(const TZDBRecordRow& row, std::span<const int32_t> parts) const = 0;
  // 0 for an empty condition, which has nothing to test.
  virtual int32_t PartCount() const = 0;
  // Appends one key condition (Derived) per part and index whose first
  // column the part bounds.
  virtual void AddKeyConditions(const TZDBIndexDefs& indexDefs, int32_t sessionID,
                                TZDBScanSearchConditionArray& conditions) const = 0;
  // Extends condition over the next column of its index by an equality
  // part; False when none fits.
  virtual bool ExtendKeyCondition(TZDBScanSearchCondition& condition,
                                  const TZDBIndexDef& indexDef) const = 0;
  // Writes the key values of a condition it derived (every key value
  // written by one of its parts, KeyParts) again from the parts as they are
  // now, and their Answers; False when a part no longer gives its value
  // (the condition is then of no use).
  virtual bool RewriteKeyCondition(TZDBScanSearchCondition&, const TZDBIndexDef&,
                                   int32_t /*sessionID*/) const {
    return false;
  }
  // A rewriter for condition, whose keys and Answers the predicate has just
  // written (RewriteKeyCondition), when its parts allow one; else null.
  virtual std::unique_ptr<TZDBKeyRewriter> KeyRewriter(const TZDBScanSearchCondition&,
                                                       const TZDBIndexDef&,
                                                       int32_t /*sessionID*/) const {
    return nullptr;
  }
};

}  // namespace zdb
