// The closing of a claim of 1,000 items on the 100,000-item file of
// bench/common (RecoveredInventory.h): claim 3, open, given its number and
// its dates filed and received as its editor takes them, and the items of
// the other open claims put on it until it holds 1,000; the file then
// recovered. Each iteration starts the program on a fresh copy and takes
// the claim through the claim editor's checks of a closing (not timed),
// then times the claim editor's closing run (the journal, the job's phases
// with a History row, the pictures, the roll-up and the row of every item,
// the links; then the claim closed). The counter gives the items the claim
// held.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/lists/ClaimChecks.h"
#include "app/lists/ClaimClosingChecks.h"
#include "app/lists/ClaimClosingRun.h"
#include "bench/common/RecoveredInventory.h"
#include "bench/common/RunningProgram.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/lists/StoredClaim.h"
#include "tests/platform/os/TempFolder.h"

namespace {

namespace lists = schema::lists;
namespace it = schema::items;
using app::rowfields::Int;
using app::rowfields::SetInt;

constexpr int32_t kClaim = 3;

// The generated file with claim 3 ready to close and items of the other
// open claims on it until it holds 1,000; then recovered (which rebuilds
// their links and every total of an open claim).
const std::string& ThousandOnAClaim() {
  static const os::test::TempFolder folder("tallyo-bench-claim");
  static const std::string path =
      tallyo::bench::ChangedInventory(folder.File("data"), [](app::TDataMod& dataMod) {
        zdb::TZDBTable& claims = *dataMod.Lists;
        claims.SetIndexName(lists::PrimaryIndex);
        std::set<int32_t> open;
        for (claims.LocateNearestKey({0, 0, "L"});
             !claims.Eof() && app::rowfields::Text(claims, lists::ListType) == "L"; claims.Next())
          if (app::rowfields::Text(claims, lists::Status) == "1")
            open.insert(Int(claims, lists::Entry));
        if (!claims.LocateKey({0, 0, "L", 0, kClaim}) || !open.count(kClaim)) std::abort();
        const rtl::TDateTime event = app::rowfields::Date(claims, lists::ClaimEventDate);
        claims.Edit();
        app::rowfields::SetText(claims, lists::ClaimNumber, "C-3003");
        app::rowfields::SetDate(claims, lists::ClaimFiled, event + 1);
        app::rowfields::SetDate(claims, lists::RefundDate, event + 2);
        app::rowfields::SetMoney(claims, lists::RefundAmount, rtl::Currency::FromInt(25000));
        claims.Post();
        zdb::TZDBTable& items = *dataMod.Items;
        app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
        int32_t onClaim = 0;
        for (items.First(); !items.Eof(); items.Next())
          if (Int(items, it::Book) > 0 && Int(items, it::Claim) == kClaim) ++onClaim;
        for (items.First(); !items.Eof() && onClaim < 1000; items.Next()) {
          const int32_t claim = Int(items, it::Claim);
          if (Int(items, it::Book) <= 0 || claim == kClaim || !open.count(claim)) continue;
          ++onClaim;
          items.Edit();
          SetInt(items, it::Claim, kClaim);
          items.Post();
        }
        if (onClaim < 1000) std::abort();
      });
  return path;
}

void BM_CloseAClaimOfAThousandItems(benchmark::State& state) {
  int32_t items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = std::make_unique<tallyo::bench::TRunningProgram>(ThousandOnAClaim());
    zdb::TZDBTable& claims = *app::DataMod->Lists;
    claims.SetIndexName(lists::PrimaryIndex);
    if (!claims.LocateKey({app::CurrentBookset, 0, "L", 0, kClaim})) std::abort();
    items = Int(claims, lists::ItemCount);
    // The checks of the editor's Closed button.
    app::TClaimEntry claim = app::test::StoredClaim(claims);
    claim.Status = app::TClaimStatus::Closing;
    app::TClaimRefusal refusal;
    if (!app::CheckClaimItemsForClosing(claim, refusal) || !app::ValidateClaim(claim, refusal)) {
      std::fprintf(stderr, "refused: %s\n", refusal.Line.c_str());
      std::abort();
    }
    state.ResumeTiming();
    app::WriteClaimClosingJournal(kClaim);
    if (!app::RunClaimClosing(kClaim, items)) std::abort();
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
}
BENCHMARK(BM_CloseAClaimOfAThousandItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
