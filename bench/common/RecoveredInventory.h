// The inventory files of the application's benchmarks, each written once
// per run of the program into a temporary folder: the generator's 100,000
// items (tests/common/InventoryGenerator.h, seed 2026) in 40 books or in
// one, without any stored total, and the same files after the full data
// recovery and the value runs of the ends of 2021, 2022 and 2023 and of
// the files' day (the menu's run in its window, each on its day: the
// scheduled items' value history, and no run due when a benchmark starts
// the program), recovered again, whose totals, counters and snapshots are
// then all right (the verifier's Run All passes on them). The benchmarks
// of the item lists, the items and the reports start from a copy of a
// recovered file.
//
// The recovery runs in its window: the program needs the toolkit started
// (offscreen) and the engine's start-up, as JobsBench's main does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/datamodel/LocationMoves.h"
#include "platform/rtl/DateTime.h"

namespace app {
class TDataMod;
}

namespace tallyo::bench {

constexpr int32_t kInventoryItems = 100000;

// The day the files are written and recovered on; the benchmarks' clock.
rtl::TDateTime InventoryToday();

// The data folders, each made at its first call.
const std::string& GeneratedInventory();         // 40 books, no totals
const std::string& RecoveredInventory();         // 40 books, recovered
const std::string& GeneratedOneBookInventory();  // 1 book, no totals
const std::string& RecoveredOneBookInventory();  // 1 book, recovered

// The generated 40-book file with items of other boxes put into box 1, at
// its place, room and zone, until it holds 1,000; then recovered.
const std::string& ThousandInBoxOneInventory();

// A location of the inventory's other than `at`: the next place, its room
// of the next number within the place, the next zone.
::app::TBoxLocation AnotherLocation(const ::app::TBoxLocation& at);

// A fresh copy of the data folder `from` at `to`; answers `to`.
std::string CopyOf(const std::string& from, const std::string& to);

// The full data recovery on the data folder, as the start-up runs it,
// under the caller's clock.
void Recover(const std::string& dataFolder);

// A copy of the generated file at `to`, changed by `change` through an
// open data module (bookset 0 current), then recovered under the
// inventory's day, so that every total and link follows the change;
// answers `to`.
std::string ChangedInventory(const std::string& to,
                             const std::function<void(::app::TDataMod&)>& change);

}  // namespace tallyo::bench
