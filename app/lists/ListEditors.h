// The list editors by letter, and how the list browser's New, Edit and View
// and the item editor's look-ups open them. The list type's row
// (ListTypes.h) holds its editor's maker (which also gives the editor its
// cursor on Lists) and whether the item editor's look-ups open it. A letter
// without a row (none of the list types) keeps the commands installed
// before.
//
// Threads: the GUI thread only.
#pragma once

#include <memory>

#include "app/datamodel/Codes.h"
#include "app/lists/ListEditor.h"
#include "schema/Field.h"

namespace app {

// The editor of the letter, made but not shown; null when the letter has
// none (a zone or condition, which TfrmNewList edits, or no list type).
std::unique_ptr<TListEditor> NewListEditor(TListType letter);

// Shows the editor of the letter modally in the mode on the entry of that
// name (empty in mode Add); answers its ShownEntryName.
std::string RunListEditor(TListType letter, TListEditorMode mode, const std::string& name,
                          int32_t parent = 0);

// Shows the editor of the letter modally in mode Add, as a drop-down that
// has no entry yet asks: on `cursor` when given (else the maker's), for
// rooms under `parent`, and for an entity with the box of `role` checked
// (null: none). Answers the name of the last entry added, empty when none
// was. What it adds reaches no browser's journal: that is the caller's.
std::string AddListEntry(TListType letter, int32_t parent = 0,
                         const schema::FlagField* role = nullptr, zdb::TZDBTable* cursor = nullptr);

// Installs the editors' Find, the browser's New, Edit and View and the item
// editor's look-ups for the letters that have an editor, over the ones installed (again when
// another was installed meanwhile).
void InstallListEditors();

}  // namespace app
