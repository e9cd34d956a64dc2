// The item editor's row as the item benchmarks fill it: a new item of the
// current book named "Bench Item N", prepared as the editor leaves it for
// AddItem, or such an item loaded for ChangeItem and DeleteItem. They work
// on the program's data module (app::DataMod), its Items20 opened.
#pragma once

namespace tallyo::bench {

// A new item "Bench Item n" of the current book, Items20 in insert state.
void PrepareBenchItem(int n);
// The current value on the editor's row.
void SetBenchItemValue(int value);
// The editor in edit mode on "Bench Item n" of the current book.
void LoadBenchItem(int n);

}  // namespace tallyo::bench
