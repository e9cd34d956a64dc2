// The report menu's tests: the item reports' fixture (ReportFixture.h) with
// the menu installed through the report port, the requests of its callers,
// and the menu opened, acted on by a script and closed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/RowFields.h"
#include "app/datamodel/TextTools.h"
#include "app/main/ReportPort.h"
#include "app/reports/MenuUnit.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "schema/SystemFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {

using Strings = std::vector<std::string>;

// The trimmed entries of a list.
inline Strings MenuEntries(ui::TComboBox* list) {
  Strings entries;
  for (int i = 0; i < list->Items()->Count(); ++i) entries.emplace_back(Trim((*list->Items())[i]));
  return entries;
}

inline std::string MenuDescription(const TfrmReportMenu& f) {
  std::string text;
  for (int i = 0; i < f.Description->Lines()->Count(); ++i)
    text += (i ? "\n" : "") + (*f.Description->Lines())[i];
  return text;
}

// The item reports' rows with the bookset's own unassigned place (entry
// 0), which a delivered database always holds.
inline Rows MenuRows() {
  Rows rows = ReportRows();
  rows.push_back(verifier::test::Entry(0, "P", 0, 0, "*UNASSIGNED", {}));
  return rows;
}

class MenuTest : public ReportTest {
 protected:
  Rows StartRows() override { return MenuRows(); }

  void SetUp() override {
    ReportTest::SetUp();
    AddReportServices();
    // The fixture's one condition and one zone, counted.
    zdb::TZDBTable& system = *dm().System;
    if (!system.Active()) system.Open();
    system.First();
    system.Edit();
    rowfields::SetInt(system, schema::system::ConditionCount, 1);
    rowfields::SetInt(system, schema::system::ZoneCount, 1);
    system.Post();
  }

  // The main menu's Print Item Books; with a book, the book editor's Print.
  static TReportMenuRequest Books(const std::string& book = "", int32_t bookNo = 0) {
    TReportMenuRequest r;
    r.ReportKind = TReportKind::ItemBooks;
    r.BookName = book;
    r.BookNo = bookNo;
    r.SingleBook = bookNo > 0;
    return r;
  }
  // The print of a list type; `entry` as a list window's Print hands it.
  static TReportMenuRequest List(TListType letter, const std::string& entry = "") {
    TReportMenuRequest r;
    r.ReportKind = TReportKind::ListTypes;
    r.ListLetter = letter;
    r.MaxEntries = 32000;
    r.Selection = entry;
    return r;
  }

  // Opens the menu through the report port, lets `user` act, and closes
  // it (Escape, as the user would).
  void Open(const TReportMenuRequest& request, const std::function<void(TfrmReportMenu&)>& user) {
    script_.Form<TfrmReportMenu>([&](TfrmReportMenu& f) {
      user(f);
      return ui::mrCancel;
    });
    ReportPort().ReportMenu(request);
    script_.Verify();
  }

  // View Onscreen with the preview closed at once; the run's pages.
  std::shared_ptr<const report::TPageList> View(TfrmReportMenu& f) {
    const size_t before = report::testing::Runs().size();
    script_.Form<report::TPreviewForm>(ui::mrCancel);
    ui::testing::Click(f.bbtnView);
    const auto& runs = report::testing::Runs();
    EXPECT_EQ(runs.size(), before + 1) << "one run a View";
    return runs.size() > before ? runs.back() : nullptr;
  }

  // The pages of a request whose choices `choose` makes.
  std::shared_ptr<const report::TPageList> Pages(
      const TReportMenuRequest& request, const std::function<void(TfrmReportMenu&)>& choose = {}) {
    std::shared_ptr<const report::TPageList> pages;
    Open(request, [&](TfrmReportMenu& f) {
      if (choose) choose(f);
      pages = View(f);
    });
    return pages;
  }

  // Every text of a control on every page, joined by "|".
  static std::string All(const report::TPageList& pages, const std::string& control) {
    std::string text;
    for (const std::string& t : Texts(pages, control)) text += (text.empty() ? "" : "|") + t;
    return text;
  }

  // The menu's warning with these lines, answered OK.
  void ExpectWarning(const std::string& line1, const std::string& line2 = "") {
    apptest::ExpectMsgBox(script_, line1, line2, msganswer::Ok);
  }

  ui::testing::ModalScript script_;
};

}  // namespace app::test
