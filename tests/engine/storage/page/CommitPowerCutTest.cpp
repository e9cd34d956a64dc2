// The power goes in the middle of a run of commits: a forked child commits
// with the file layer set to cut the power at its nth write (the writes not
// yet synced are stored only in part, in any order, the last one possibly
// torn), then the parent reopens the file. With the commit syncs on, the
// file is either marked for repair with every page of the returned commits
// intact outside the interrupted commit, or consistent and exactly as after
// the commits it counts, which are the returned ones and at most the
// interrupted one. With the syncs off the same sweep must find a damaged
// file marked consistent: the proof that the sweep can fail.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "platform/os/File.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::DiskTest;

constexpr int kCommits = 6;

// What the commits leave: after k commits, the value of every live page
// (each fills its whole data area), and the pages commit k + 1 touches.
struct Model {
  std::vector<std::map<int32_t, uint8_t>> after;
  std::vector<std::set<int32_t>> touched;
};

class CommitPowerCutTest : public DiskTest {
 protected:
  static void Fill(TZDBPageManager& m, int32_t pageNo, uint8_t v) {
    TZDBPageRef page(m.GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    std::fill(page->GetData(), page->GetData() + m.PageDataSize(), v);
    page->SetDirty(true);
  }
  static int32_t Add(TZDBPageManager& m, uint8_t v) {
    TZDBPageRef page(m.AddNewPage(0, ptTableRecord));
    std::fill(page->GetData(), page->GetData() + m.PageDataSize(), v);
    return page->PageNo();
  }
  // Whether the page holds v in every data byte (a page that cannot be read
  // does not).
  static bool Holds(TZDBPageManager& m, int32_t pageNo, uint8_t v) {
    try {
      TZDBPageRef page(m.GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
      const uint8_t* data = page->GetData();
      return std::all_of(data, data + m.PageDataSize(), [v](uint8_t b) { return b == v; });
    } catch (const std::exception&) {
      return false;
    }
  }

  // The commits: each rewrites two live pages, every other one adds a page,
  // every third one removes the oldest page it did not rewrite. afterCommit
  // runs when a commit has returned.
  static void Workload(TZDBPageManager& m, std::vector<int32_t> live, Model* model,
                       const std::function<void()>& afterCommit) {
    std::map<int32_t, uint8_t> values;
    if (model) {
      for (int32_t p : live) values[p] = 1;
      model->after.push_back(values);
    }
    for (int c = 1; c <= kCommits; ++c) {
      std::set<int32_t> touched;
      const auto value = [&](int i) { return static_cast<uint8_t>(c * 16 + i); };
      const int32_t a = live[(c * 3) % live.size()];
      const int32_t b = live[(c * 5 + 1) % live.size()];
      Fill(m, a, value(1));
      Fill(m, b, value(2));
      touched.insert({a, b});
      values[a] = value(1);
      values[b] = value(2);
      if (c % 2 == 1) {
        const int32_t added = Add(m, value(3));
        live.push_back(added);
        touched.insert(added);
        values[added] = value(3);
      }
      if (c % 3 == 0) {
        auto it = std::find_if(live.begin(), live.end(),
                               [&](int32_t p) { return touched.count(p) == 0; });
        m.RemovePage(0, *it);
        touched.insert(*it);
        values.erase(*it);
        live.erase(it);
      }
      m.ApplyChanges(0);
      if (model) {
        model->touched.push_back(touched);
        model->after.push_back(values);
      }
      if (afterCommit) afterCommit();
    }
  }

  // A file of six pages holding 1, its page numbers.
  std::vector<int32_t> Baseline() {
    auto m = Create();
    std::vector<int32_t> pages;
    for (int i = 0; i < 6; ++i) pages.push_back(Add(*m, 1));
    m->ApplyChanges(0);
    return pages;
  }

  // Runs the workload in a child whose power goes at its nth write; the
  // child's exit status and the commits that returned before the cut.
  std::pair<int, int> RunInChild(const std::vector<int32_t>& pages, int nth, uint32_t seed,
                                 bool syncs) {
    return test::RunReportingChild([&](const std::function<void()>& returned) {
      auto r = Open();
      r.manager->SetCommitSyncs(syncs);
      os::TFileFaults::CutPowerAtWrite(nth, seed);
      Workload(*r.manager, pages, nullptr, returned);
    });
  }

  // Sweeps the cut over every write for each seed; the number of runs that
  // left a damaged file marked consistent. Every other outcome is checked.
  int Sweep(bool syncs, uint32_t seeds) {
    const std::vector<int32_t> pages = Baseline();
    const std::vector<uint8_t> before = Bytes();
    Model model;
    {
      auto r = Open();
      Workload(*r.manager, pages, &model, nullptr);
    }
    int damagedButClean = 0;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      bool completed = false;
      for (int nth = 1; nth < 400 && !completed; ++nth) {
        test::WriteWholeFile(path_, before);
        const auto [status, returned] = RunInChild(pages, nth, seed, syncs);
        if (status == 0) {
          completed = true;
          EXPECT_EQ(returned, kCommits);
          continue;
        }
        EXPECT_EQ(status, os::TFileFaults::kCrashExitCode) << nth;
        if (status != os::TFileFaults::kCrashExitCode) return damagedButClean;
        auto r = Open();
        const int counted = r.manager->GetHeader().ChangeCounter - 1;
        if (r.needsRepair) {
          // Every page of the returned commits is there, but for those the
          // interrupted commit touched.
          const std::set<int32_t>& open =
              returned < kCommits ? model.touched[returned] : std::set<int32_t>{};
          for (const auto& [pageNo, v] : model.after[returned]) {
            if (syncs && open.count(pageNo) == 0) {
              EXPECT_TRUE(Holds(*r.manager, pageNo, v))
                  << "seed " << seed << " nth " << nth << " page " << pageNo;
            }
          }
          continue;
        }
        // Marked consistent: exactly the commits it counts, the returned ones
        // and perhaps the interrupted one.
        bool sound = counted >= returned && counted <= returned + 1 && counted <= kCommits;
        for (const auto& [pageNo, v] : model.after[std::min(counted, kCommits)]) {
          sound = sound && Holds(*r.manager, pageNo, v);
        }
        if (!sound) ++damagedButClean;
        if (syncs) {
          EXPECT_TRUE(sound) << "seed " << seed << " nth " << nth;
        }
      }
      EXPECT_TRUE(completed) << seed;
    }
    return damagedButClean;
  }
};

TEST_F(CommitPowerCutTest, WithCommitSyncsAFileIsSoundOrMarkedForRepair) {
  EXPECT_EQ(Sweep(true, 4), 0);
}

TEST_F(CommitPowerCutTest, WithoutCommitSyncsTheSweepFindsDamageMarkedConsistent) {
  EXPECT_GT(Sweep(false, 4), 0);
}

}  // namespace
}  // namespace zdb
