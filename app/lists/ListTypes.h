// The ten list types, one row each (kListTypes in ListTypes.cpp): what the
// list browser shows of the type, the texts of its Delete, the record
// service that writes its entries and the editor that edits them. Every
// caller that does something per type reads the row; a new list type is one
// row more.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/datamodel/Codes.h"
#include "schema/Field.h"

namespace app {

class TListEditor;
class TListRecordService;

// The browser's Delete of an entry of the type.
struct TDeleteTexts {
  const char* Label;    // "Box": the refusals' TYPE
  const char* Caption;  // the confirmation's caption before the name
  const char* Notice;   // the confirmation's text
  int32_t Help;         // the confirmation's help context
};

// One list type.
struct TListTypeRow {
  TListType Letter;
  // ---- As the browser shows it.
  const char* Caption;  // rooms: followed by the place's name
  const char* Singular;
  const char* Plural;
  int32_t HelpContext;
  // Its view and zero flags' positions (1-based) in SC1020: View and
  // View + 10.
  int32_t ViewPosition;
  schema::IntField ColorField;
  // The count of entries in System; rooms count in their place's row.
  schema::IntField CountField;
  // The hints of New, Items, Edit and Delete (Items empty: no Items).
  const char* HintNew;
  const char* HintItems;
  const char* HintEdit;
  const char* HintDelete;
  // The caption of the type's own view in the View menu; empty: none.
  const char* OwnViewCaption;
  TDeleteTexts Delete;
  // ---- Its entries.
  // The record service that adds, changes and deletes an entry of the
  // letter (on the data module's Lists cursor until given another).
  std::unique_ptr<TListRecordService> (*MakeRecords)(TListType letter);
  // The editor, made but not shown, on its cursor; null for zones and
  // conditions, whose editor (TfrmNewList) is no TListEditor.
  std::unique_ptr<TListEditor> (*MakeEditor)(TListType letter);
  // The item editor's look-ups open the editor (mode LookUp).
  bool EditorLooksUp;
};

// The row of a letter; null for a letter that is no list type.
const TListTypeRow* ListTypeOf(TListType letter);
// The ten rows in the order of SC1020.
const std::array<TListTypeRow, 10>& ListTypes();

// The record service of the letter's entries; null for a letter that is no
// list type.
std::unique_ptr<TListRecordService> NewListRecords(TListType letter);

}  // namespace app
