// The side-by-side comparison's section "through SQL": both engines run the
// same SQL text on the same data, ours through the query component
// (TZDBQuery over a database component), SQLite through prepared
// statements, with the row counts and checksums of what each returned
// compared.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

// items rows of ITEMS (1,000 locations; ten times as many rows in BIG);
// each query's time is the median of `repeats` runs (each change runs
// once); only (when not empty) runs the one workload whose name begins with
// it, for a profiler. Prints the section; False when an engine returned
// other rows than the other.
bool RunThroughSql(int32_t items, int32_t repeats, std::string_view only);

}  // namespace bench
