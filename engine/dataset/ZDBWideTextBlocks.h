// The blocks that hold the values of wide-string calculated fields.
//
// A record buffer's calculated-field area holds such a value as a reference
// to a block: the block is made the first time a field needs one and lives
// until the engine shuts down, so that a reference copied with a record
// buffer never outlives what it refers to.
#pragma once

#include <cstddef>

namespace zdb {

// A zero-filled block of `chars` wide characters, kept until shut-down.
char16_t* AllocateWideTextBlock(size_t chars);
// Blocks made so far.
size_t WideTextBlockCount();
// Shut-down: frees every block.
void FreeWideTextBlocks();

}  // namespace zdb
