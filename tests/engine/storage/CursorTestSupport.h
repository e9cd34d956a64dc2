// Cursors and sessions: tables opened through local cursors for the tests
// of the cursor, the session and the layers above them, and the engine's
// benchmarks: a session on a database, a table of an integer key, a text, an
// integer quantity and a memo, cursors with buffers of their own, and
// records written and read through the cursor only.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb::test {

// A session on a database file, not connected yet.
inline std::unique_ptr<TZDBLocalSession> FileSession(const std::string& file,
                                                     const std::string& sessionName = "",
                                                     bool multiUser = false) {
  auto s = std::make_unique<TZDBLocalSession>();
  s->DatabaseName = "Inventory";
  s->DatabaseFileName = file;
  s->SessionName = sessionName;
  s->MultiUser = multiUser;
  return s;
}

// A cursor with a record buffer, an old-record buffer and a key buffer.
struct OpenCursor {
  // The buffers outlive the cursor: closing its table reads the record
  // buffer (the BLOB values streams left open hold in it).
  std::vector<uint8_t> Buffer;
  std::vector<uint8_t> Old;
  std::vector<uint8_t> Key;
  std::unique_ptr<TZDBLocalCursor> Cursor = std::make_unique<TZDBLocalCursor>();

  TZDBLocalCursor* operator->() const { return Cursor.get(); }
  TZDBLocalCursor& operator*() const { return *Cursor; }

  // Opens the cursor's table and points it at its buffers.
  void Open() {
    Cursor->OpenTable(nullptr, nullptr, nullptr);
    Cursor->InitFieldDefs();
    Bind();
  }
  void Bind() {
    Buffer.assign(static_cast<size_t>(Cursor->Layout().RecordBufferSize), 0);
    Old.assign(Buffer.size(), 0);
    Key.assign(static_cast<size_t>(Cursor->Layout().RecordBufferSize), 0);
    Cursor->SetRecordBuffer(Buffer.data());
    Cursor->SetOldRecordBuffer(Old.data());
  }
  // The record as editing found it.
  void KeepOld() { Old = Buffer; }

  void SetInt(int32_t fieldNo, std::optional<int32_t> value) {
    Cursor->SetFieldData(fieldNo, value ? &*value : nullptr, Buffer.data());
  }
  void SetText(int32_t fieldNo, const std::string& text) {
    Cursor->SetFieldData(fieldNo, text.c_str(), Buffer.data());
  }
  std::optional<int32_t> Int(int32_t fieldNo) const {
    int32_t value = 0;
    if (!Cursor->GetFieldData(fieldNo, &value, Buffer.data())) return std::nullopt;
    return value;
  }
  std::string Text(int32_t fieldNo) const {
    std::string text(static_cast<size_t>(Cursor->Layout().RecordBufferSize), '\0');
    if (!Cursor->GetFieldData(fieldNo, text.data(), Buffer.data())) return "<null>";
    text.resize(std::strlen(text.c_str()));
    return text;
  }
  // A key of the first index column(s): every field NULL, then the values.
  uint8_t* IntKey(int32_t fieldNo, int32_t value) {
    Cursor->InitKeyBuffer(Key.data());
    Cursor->SetFieldData(fieldNo, &value, Key.data());
    return Key.data();
  }
  uint8_t* TextKey(int32_t fieldNo, const std::string& text) {
    Cursor->InitKeyBuffer(Key.data());
    Cursor->SetFieldData(fieldNo, text.c_str(), Key.data());
    Cursor->PadStringFields(Key.data());
    return Key.data();
  }
  // Adds an ascending index over one field through the cursor.
  void AddIndex(const std::string& name, const std::string& field) {
    TZDBIndexDef def;
    def.Name = name;
    def.SetColumns({field}, {""}, {""});
    Cursor->AddIndex(def);
  }
  // Inserts a record of the item table; the result code.
  int32_t InsertItem(int32_t id, const std::string& name, std::optional<int32_t> qty) {
    Cursor->InitRecordBuffer(Buffer.data(), true);
    SetInt(0, id);
    SetText(1, name);
    SetInt(2, qty);
    Cursor->InsertRecord();
    Cursor->PostRecord(true);
    return Cursor->ResultCode();
  }
  // Reads a record and, as the dataset layer does, stores its id behind
  // the data; False when there is none. The steps of one walk (from a read
  // that found nothing or stayed where it stood) are bounded.
  bool Read(TZDBGetRecordMode mode) {
    if (Cursor->GetRecord(mode) != grrFound) {
      Walk = WalkBound();
      return false;
    }
    if (mode == grmCurrent) {
      Walk = WalkBound();
    } else {
      Walk.Step();
    }
    Cursor->CurrentRecordID().Encode(Buffer.data() + Cursor->Layout().RecordIDOffset);
    return true;
  }
  WalkBound Walk;
  // Reads the next (the prior) record in the cursor's order; False at the
  // end.
  bool Next() { return Read(grmNext); }
  bool Prior() { return Read(grmPrior); }
  // Moves to the record with key id on the cursor's index and reads it.
  bool Seek(int32_t fieldNo, int32_t id) {
    Cursor->SetSearchKey(IntKey(fieldNo, id), 1);
    if (!Cursor->FindKey(skEqual)) return false;
    return Read(grmCurrent);
  }
};

// The item table: ID INTEGER, NAME STRING(40) NOT NULL, QTY INTEGER, MEMO
// (zlib blocks of 256 bytes); indexes "ByID" (unique) and "ByName".
inline void ItemDefinitions(TZDBFieldDefs& fields, TZDBIndexDefs& indexes,
                            TZDBConstraintDefs& constraints) {
  AddField(fields, "ID", dtInteger);
  AddField(fields, "NAME", dtString, 40);
  AddField(fields, "QTY", dtInteger);
  TZDBFieldDef* memo = AddField(fields, "MEMO", dtMemo);
  memo->BlockSize = 256;
  memo->CompressionAlgorithm = 1;
  memo->CompressionMode = 1;
  AddIndex(indexes, {"ByID", {"ID"}, true});
  AddIndex(indexes, {"ByName", {"NAME"}});
  constraints.AddNotNull()->Pairs[2].Name = "NAME";
}

// Creates the item table through a cursor of the session.
inline void CreateItemTable(TZDBBaseSession& session, const std::string& name) {
  TZDBLocalCursor cursor;
  cursor.SetSession(&session);
  cursor.SetTableName(name);
  TZDBFieldDefs fields;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  ItemDefinitions(fields, indexes, constraints);
  cursor.CreateTable(fields, indexes, constraints);
}

inline OpenCursor OpenTableCursor(TZDBBaseSession& session, const std::string& name) {
  OpenCursor open;
  open->SetSession(&session);
  open->SetTableName(name);
  open.Open();
  return open;
}

}  // namespace zdb::test
