// Covers: app/lists/Claim, app/lists/ClaimRecords, app/lists/ClaimClosingRun
// The claim editor on the roll-ups' inventory, today being 15 June 2024:
// Flood (the drill on it for its repair, 30.00) is filed on Home Policy
// (coverage 500.00, all of 2024) with the event of 1 May; Bob adjusts
// claims, Acme did once. The fields and buttons of each stored status; a
// claim filed, paid and closed by its buttons, the closing through the item
// jobs with the claim closing and its journal in one write; a closing
// refused while the item editor is open; a new claim, its policy's
// coverage and its deletion, both reaching the item editor's claim list; the policy of a claim with
// items kept; a policy gone selects none; a change keeps a former adjuster
// and refuses a rename in letter case only; an item without a date refuses
// a change by name. Every case that writes ends with Run All.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/PortSlot.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/jobs/JobServices.h"
#include "app/lists/Claim.h"
#include "app/lists/ClaimClosingRun.h"
#include "app/lists/ClaimRecords.h"
#include "app/lists/CloseClaim.h"
#include "app/lists/ListEditors.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/MainState.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/items/FakeEditorHost.h"
#include "tests/common/Screenshots.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;
using verifier::test::Change;
using verifier::test::Entry;
using S = TClaimStatus;

const rtl::TDateTime kJan1 = rtl::EncodeDate(2024, 1, 1);
const rtl::TDateTime kDec31 = rtl::EncodeDate(2024, 12, 31);

// The job port of the item jobs, noting what the closing found on the file
// when it began; `Reaches` false stops it before any write.
class TWatchedClosing : public TJobPort {
 public:
  TJobPort* Real = nullptr;
  bool Reaches = true;
  std::string Seen;
  bool CloseClaim(const TCloseClaimRequest& request) override {
    zdb::TZDBTable& system = *DataMod->System;
    system.SetIndexName("idxPrimaryKey");
    zdb::TZDBTable& claims = *DataMod->Lists20;
    claims.SetIndexName("idxPrimaryKey");
    if (system.LocateKey({0}) && claims.LocateKey({0, 0, "L", 0, request.ClaimNo})) {
      Seen = claims.FieldByName("SR0070")->AsString() + "|";
      for (const char* field : {"SC0090", "SC0095", "SC0096", "SC0114", "SC0120"})
        Seen += system.FieldByName(field)->AsString() + ";";
    }
    return Reaches && Real->CloseClaim(request);
  }
};

class ClaimEditorTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::NextEntity, 4},
            {schema::system::EntityCount, 3},
            {schema::system::NextClaim, 3}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::Coverage, 500},
            {schema::lists::PolicyStart, kJan1},
            {schema::lists::PolicyEnd, kDec31}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
           {{schema::lists::Coverage, 80},
            {schema::lists::PolicyStart, kJan1},
            {schema::lists::PolicyEnd, kDec31}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
           {{schema::lists::IsAdjuster, true}});
    rows.push_back(Entry(0, "E", 0, 3, "Acme", {}));
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
           {{schema::lists::ClaimPolicy, 1},
            {schema::lists::ClaimEventDate, rtl::EncodeDate(2024, 5, 1)},
            {schema::lists::Adjuster, 3}});
    Change(rows, "Items", {{schema::items::Book, 26}, {schema::items::UpperName, "DRILL"}},
           {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.MaxListEntries = 32000;
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
    DayFirstOption = DashDatesOption = false;
    BeepOnMessages = false;
  }
  void TearDown() override {
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    ItemEditorShown.CurrentItemName.clear();
    RollUpTest::TearDown();
  }

  // Shows the claim editor in the mode on the name while `act` acts for
  // the user (Cancel's way closes it when it stays open).
  void Run(TListEditorMode mode, const std::string& name,
           const std::function<void(TfrmClaim&)>& act, ModalScript& script) {
    script.Form<TfrmClaim>([&](TfrmClaim& f) {
      act(f);
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    RunListEditor(TListType::Claim, mode, name);
    script.Verify();
  }
  void SetFlood(std::initializer_list<std::pair<schema::FieldSpec, rtl::Variant>> values) {
    zdb::TZDBTable& claim = At(dm().Lists, {0, 0, "L", 0, 1});
    claim.Edit();
    for (const auto& [field, value] : values) claim.FieldByName(field.Name)->SetValue(value);
    claim.Post();
  }
  std::string TextAt(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
                     const char* field) {
    return At(cursor, key).FieldByName(field)->AsString();
  }
  std::string Flood(const char* field) { return TextAt(dm().Lists, {0, 0, "L", 0, 1}, field); }
  static void TypeInto(ui::TForm& f, ui::TWinControl* box, const std::string& keys) {
    box->SetFocus();
    Keys(&f).Type(keys);
  }
  // The close box answered with the text typed and OK.
  static void CloseBox(ModalScript& script, const std::string& typed) {
    script.Form<TfrmCloseClaim>([typed](TfrmCloseClaim& box) {
      Keys(&box).Type(typed);
      Click(box.cmdOK);
      return ui::mrNone;
    });
  }
};

TEST_F(ClaimEditorTest, EachStoredStatusOpensItsFieldsButtonsAndLine) {
  struct Case {
    char status;
    const char* line;
    const char* word;
    const char* buttons;  // Open, Filed, Paid, Closed, Delete
    bool details;         // number and dates filed and of the event
    bool received;        // amount and date received
    const char* calendars;
    const char* focus;
  };
  const Case cases[] = {
      {'1', " This claim remains open.", "   OPEN", "-FPCD", true, true, "EFR", "edtClaim"},
      {'2', " This claim has been filed.", "   FILED", "O-P--", false, true, "--R", "DBRefund"},
      {'3', " This claim has been paid.", "   PAID", "O--C-", false, false, "---", "cmdOkay"},
      {'5', " The claim has been closed -- no further changes are allowed.", "CLOSED", "-----",
       false, false, "---", "cmdOkay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.status));
    SetFlood({{schema::lists::Status, std::string(1, c.status)}});
    ModalScript script;
    Run(
        TListEditorMode::Edit, "Flood",
        [&](TfrmClaim& f) {
          EXPECT_EQ(f.txtMessage->Text(), c.line);
          EXPECT_EQ(f.txtStatus->Text(), c.word);
          const std::string buttons = {
              f.cmdOpen->Enabled() ? 'O' : '-', f.cmdFiled->Enabled() ? 'F' : '-',
              f.cmdPaid->Enabled() ? 'P' : '-', f.cmdClosed->Enabled() ? 'C' : '-',
              f.cmdDelete->Enabled() ? 'D' : '-'};
          EXPECT_EQ(buttons, c.buttons);
          EXPECT_EQ(!f.edtNumber->ReadOnly(), c.details);
          EXPECT_EQ(!f.edtEventDate->ReadOnly(), c.details);
          EXPECT_EQ(!f.DBRefundAmount->ReadOnly(), c.received);
          EXPECT_EQ(!f.edtRefundDate->ReadOnly(), c.received);
          const std::string calendars = {f.EventCalendar->Enabled() ? 'E' : '-',
                                         f.FiledCalendar->Enabled() ? 'F' : '-',
                                         f.RefundCalendar->Enabled() ? 'R' : '-'};
          EXPECT_EQ(calendars, c.calendars);
          const std::string focus = c.focus;
          ui::TWinControl* active = f.ActiveControl();
          EXPECT_EQ(active, focus == "edtClaim"   ? static_cast<ui::TWinControl*>(f.edtClaim)
                            : focus == "DBRefund" ? static_cast<ui::TWinControl*>(f.DBRefundAmount)
                                                  : static_cast<ui::TWinControl*>(f.cmdOkay));
          // A field the status locks hands the focus on.
          f.edtDescription->SetFocus();
          EXPECT_EQ(f.ActiveControl(),
                    c.status == '1'   ? static_cast<ui::TWinControl*>(f.edtDescription)
                    : c.status == '2' ? static_cast<ui::TWinControl*>(f.DBRefundAmount)
                                      : static_cast<ui::TWinControl*>(f.cmdOkay));
          EXPECT_EQ(f.cbxAdjuster->Text(), "Acme") << "an adjuster without the role still shown";
          EXPECT_EQ(f.DBCoverage->Text(), "$500.00");
        },
        script);
  }
  // A claim left closing by a closing cut short is no claim to edit.
  SetFlood({{schema::lists::Status, std::string("4")}});
  ModalScript script;
  ExpectAbort(script, "0196", "CLAIM HAS A BAD STATUS.", "OOPS!");
  std::unique_ptr<TListEditor> editor = NewListEditor(TListType::Claim);
  editor->EditorMode = TListEditorMode::Edit;
  editor->edtName->SetText("Flood");
  EXPECT_THROW(editor->ShowModal(), ESeriousError);
  script.Verify();
  ui::testing::Reset();
}

TEST_F(ClaimEditorTest, AClaimFiledPaidAndClosedByItsButtons) {
  AddJobServices();
  TWatchedClosing closing;
  closing.Real = &JobPort();
  TPortGuard<TJobPort> installed(closing);
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        TypeInto(f, f.edtNumber, "C-17");
        TypeInto(f, f.edtDateFiled, "05/02/2024");
        Click(f.cmdFiled);
        EXPECT_EQ(f.PendingStatusChange(), S::Filed);
        EXPECT_EQ(f.txtStatus->Text(), "   FILED");
        EXPECT_EQ(f.txtMessage->Text(),
                  " Claim will be set to FILED - select CHANGE or OK to save.");
        for (ui::TBitBtn* b : {f.cmdFind, f.cmdPrev, f.cmdNext, f.cmdDelete, f.cmdOpen, f.cmdPaid})
          EXPECT_FALSE(b->Enabled()) << b->Caption();
        EXPECT_FALSE(f.EventCalendar->Visible());
        f.edtNumber->SetFocus();
        EXPECT_EQ(f.ActiveControl(), f.cmdChange) << "every field hands the focus to Change";
        Keys(&f).Press(ui::VK_F5);
        EXPECT_EQ(f.txtMessage->Text(),
                  " Claim will be set to FILED - select CHANGE or OK to save.")
            << "a key leaves the waiting line";
        Click(f.cmdChange);
        EXPECT_EQ(Flood("SR0070"), "2");
        EXPECT_EQ(Flood("SR0320"), "C-17");
        EXPECT_EQ(f.txtStatus->Text(), "   FILED");
        EXPECT_TRUE(f.cmdFind->Enabled());
        EXPECT_EQ(f.PendingStatusChange(), S::None);

        // Paid, with what it needs.
        TypeInto(f, f.DBRefundAmount, "25");
        TypeInto(f, f.edtRefundDate, "05/20/2024");
        Click(f.cmdPaid);
        EXPECT_EQ(f.txtStatus->Text(), "   PAID");
        Click(f.cmdChange);
        EXPECT_EQ(Flood("SR0070"), "3");
        EXPECT_EQ(Flood("SR0380"), "25");

        // Only YES in capitals closes.
        for (const char* typed : {"yes", "YE"}) {
          CloseBox(script, typed);
          script.Message("Claim was not closed.", ui::mrOk);
          Click(f.cmdClosed);
          EXPECT_EQ(f.ClaimEditStatus(), S::Paid) << typed;
          EXPECT_EQ(f.PendingStatusChange(), S::None);
          EXPECT_TRUE(f.cmdClosed->Enabled());
        }
        CloseBox(script, "YES");
        Click(f.cmdClosed);
        EXPECT_EQ(f.txtStatus->Text(), "CLOSED");
        EXPECT_EQ(Flood("SR0070"), "3") << "nothing written before Change";
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Claim closing successful.");
        EXPECT_EQ(f.txtStatus->Text(), "CLOSED");
        EXPECT_FALSE(f.cmdOpen->Enabled());
      },
      script);
  EXPECT_EQ(closing.Seen, "4|2;1;1;C;1;") << "the claim closing and its journal, written together";
  EXPECT_EQ(Flood("SR0070"), "5");
  EXPECT_EQ(TextAt(dm().System, {0}, "SC0095"), "2");
  EXPECT_EQ(TextAt(dm().Items, {0, 26, "DRILL"}, "IT0460"), "0") << "repaired: kept, off the claim";
  ExpectVerified("filed, paid, closed");
}

TEST_F(ClaimEditorTest, AClosingIsRefusedWhileTheItemEditorIsOpenAndStopsWhenTheJobDoes) {
  SetFlood({{schema::lists::Status, std::string("3")},
            {schema::lists::ClaimNumber, std::string("C-17")},
            {schema::lists::ClaimFiled, rtl::EncodeDate(2024, 5, 2)},
            {schema::lists::RefundDate, rtl::EncodeDate(2024, 5, 20)},
            {schema::lists::RefundAmount, 25.0}});
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  ItemEditorShown.CurrentItemName = "LAMP";
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        Click(f.cmdClosed);
        EXPECT_EQ(f.txtMessage->Text(),
                  " Closing has FAILED. Item 'DRILL' is locked by the ITEM DETAIL Window.");
        EXPECT_EQ(f.ClaimEditStatus(), S::Paid);
        // Closed by the item editor: the job stops before it writes anything.
        ItemEditorShown.ItemEditorOpen = false;
        CloseBox(script, "YES");
        Click(f.cmdClosed);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtStatus->Text(), " CLOSING");
        EXPECT_EQ(f.txtMessage->Text(),
                  " Claim closing did not finish - it is finished at the next start.");
      },
      script);
  // Without the item jobs the closing stops: the claim stays closing with
  // its journal running for the next start.
  EXPECT_EQ(Flood("SR0070"), "4");
  EXPECT_EQ(TextAt(dm().System, {0}, "SC0095"), "1");
}

// Cancel answered No keeps a waiting closing with its line; OK then saves
// it and runs the closing before the window closes.
TEST_F(ClaimEditorTest, OkSavesAWaitingClosingAndRunsItBeforeTheWindowCloses) {
  AddJobServices();
  SetFlood({{schema::lists::Status, std::string("3")},
            {schema::lists::ClaimNumber, std::string("C-17")},
            {schema::lists::ClaimFiled, rtl::EncodeDate(2024, 5, 2)},
            {schema::lists::RefundDate, rtl::EncodeDate(2024, 5, 20)},
            {schema::lists::RefundAmount, 25.0}});
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        CloseBox(script, "YES");
        Click(f.cmdClosed);
        script.Message("Changes entered will be lost. Continue?", ui::mrNo);
        Click(f.cmdCancel);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.txtMessage->Text(),
                  " Claim set to close - select change or okay to close the claim.");
        EXPECT_EQ(f.ActiveControl(), f.cmdChange);
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone) << "the window closes";
      },
      script);
  EXPECT_EQ(Flood("SR0070"), "5");
  EXPECT_EQ(TextAt(dm().System, {0}, "SC0095"), "2");
  ExpectVerified("closed by OK");
}

// The closing's journal is part of the claim's write: when it cannot be
// written, the claim is not left closing either.
TEST_F(ClaimEditorTest, AClosingWithoutItsJournalIsNotWritten) {
  SetFlood({{schema::lists::Status, std::string("3")}});
  zdb::TZDBTable& claim = At(dm().Lists, {0, 0, "L", 0, 1});
  const TListEntry flood = ReadListEntry(claim);
  TClaimRecords records;
  records.Details = ReadClaimDetails(claim);
  records.Details.Status = S::Closing;
  At(dm().System, {0}).Delete();
  ModalScript script;
  ExpectAbort(script, "0060", "BOOKSET 0 NOT FOUND.", "");
  EXPECT_THROW(records.Change(flood, flood), ESeriousError);
  script.Verify();
  ui::testing::Reset();
  EXPECT_EQ(Flood("SR0070"), "3");
}

TEST_F(ClaimEditorTest, ANewClaimTakesItsPolicysCoverageAndIsDeletedWithoutItems) {
  // The item editor shows Home Policy's claims on its Insurance page.
  TFakeEditorHost host;
  TEditorListHost* before = SetEditorListHost(&host);
  host.Page = 7;
  host.Fill(TEditorCombo::Combo1, {"Home Policy"}, 1);
  host.Fill(TEditorCombo::Combo2, {"Flood"}, 1);
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  ModalScript script;
  Run(
      TListEditorMode::Add, "",
      [&](TfrmClaim& f) {
        EXPECT_EQ(f.Caption(), " New Claim");
        EXPECT_EQ(f.cbxPolicy->ItemIndex(), -1);
        EXPECT_EQ(f.cbxAdjuster->ItemIndex(), -1);
        EXPECT_EQ(f.txtStatus->Text(), "  OPEN");
        EXPECT_EQ(f.txtStatusDate->Text(), "  06/15/2024");
        EXPECT_FALSE(f.DBItems->Visible());
        EXPECT_FALSE(f.cmdFiled->Enabled());
        // An adjuster alone is nothing entered.
        f.cbxAdjuster->SetItemIndex(1);
        ExpectWarning(script, "No entries were made");
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), " Add failed - no entries were made.");
        TypeInto(f, f.edtClaim, "Hail 2024");
        f.cbxPolicy->SetItemIndex(f.cbxPolicy->Items()->IndexOf("Auto"));
        f.cbxPolicy->OnChange(f.cbxPolicy);
        EXPECT_EQ(f.DBCoverage->Text(), "$80.00");
        f.cbxPolicy->SetItemIndex(f.cbxPolicy->Items()->IndexOf("Home Policy"));
        f.cbxPolicy->OnChange(f.cbxPolicy);
        EXPECT_EQ(f.DBCoverage->Text(), "$500.00") << "the coverage follows the policy";
        TypeInto(f, f.edtEventDate, "06/01/2024");
        Click(f.cmdOkay);
      },
      script);
  const std::vector<rtl::Variant> hail = {0, 0, "L", 0, 3};
  EXPECT_EQ(TextAt(dm().Lists, hail, "SR0070"), "1");
  EXPECT_EQ(TextAt(dm().Lists, hail, "SR0275"), "1");
  EXPECT_EQ(TextAt(dm().Lists, hail, "SR0470"), "500");
  EXPECT_EQ(TextAt(dm().Lists, hail, "SR0350"), "2") << "Bob, chosen before";
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1130"), 4);
  EXPECT_EQ(TFakeEditorHost::Lines(host.At(TEditorCombo::Combo2)), "Flood|Hail 2024")
      << "the item editor offers the new claim";
  ExpectVerified("added");

  // Flood holds the drill: its policy stays and it is not deleted.
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        f.cbxPolicy->SetItemIndex(f.cbxPolicy->Items()->IndexOf("Auto"));
        f.cbxPolicy->OnChange(f.cbxPolicy);
        EXPECT_EQ(f.cbxPolicy->Text(), "Home Policy");
        EXPECT_EQ(f.txtMessage->Text(),
                  " Policy cannot be changed once items have been assigned to claim.");
        ExpectWarning(script, " FLOOD amounts not zero - delete not allowed.");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), "  FLOOD amounts not zero - delete not allowed.");
      },
      script);

  const int32_t deleted = IntAt(dm().System, {0}, "SC1730");
  Run(
      TListEditorMode::Edit, "Hail 2024",
      [&](TfrmClaim& f) {
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& notice) {
          EXPECT_EQ(notice.Caption(), "DELETE CLAIM: Hail 2024");
          EXPECT_EQ(notice.HelpContext(), 635);
          return ui::mrOk;
        });
        Click(f.cmdDelete);
        EXPECT_EQ(f.edtClaim->Text(), "Flood") << "the neighbour shown";
      },
      script);
  EXPECT_FALSE(dm().Lists->LocateKey(hail));
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1730"), deleted + 1);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1120"), 2);
  EXPECT_EQ(TFakeEditorHost::Lines(host.At(TEditorCombo::Combo2)), "Flood");
  SetEditorListHost(before);
  ExpectVerified("deleted");
}

// A claim whose policy is gone is filed on none rather than on the first
// of the list: a change asks for a policy.
// A change of the claim: an adjuster who has lost the adjuster role is
// kept, and a new spelling of the name in another letter case alone is
// refused as a name that exists.
TEST_F(ClaimEditorTest, AChangeKeepsAFormerAdjusterAndACaseOnlyRenameIsRefused) {
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        ASSERT_EQ(f.cbxAdjuster->Text(), "Acme");
        f.edtDescription->SetText("Basement water");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        f.edtClaim->SetText("FLOOD");
        ExpectWarning(script, "Claim already exists.");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Claim already exists...");
        EXPECT_EQ(f.ActiveControl(), f.edtClaim);
      },
      script);
  EXPECT_EQ(Flood("SR0060"), "Basement water");
  EXPECT_EQ(Flood("SR0350"), "3") << "Acme stays its adjuster";
  EXPECT_EQ(Flood("SR0050"), "Flood");
  ExpectVerified("changed, its adjuster kept");
}

// An item on the claim with neither a purchase nor an acquired date: the
// change is refused with a line naming it, the keyboard goes to the event
// date, the window stays open and nothing is written.
TEST_F(ClaimEditorTest, AnItemWithoutADateRefusesTheChangeAndNamesIt) {
  zdb::TZDBTable& drill = At(dm().Items, {0, 26, "DRILL"});
  drill.Edit();
  drill.FieldByName("IT0170")->Clear();
  drill.Post();
  const TableDump before = DumpNow();
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        f.edtDescription->SetText("Basement water");
        ExpectWarning(script, "Item Drill has no purchase or acquired date.",
                      "Enter one in the item before the claim is changed.");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Item Drill has no purchase or acquired date.");
        EXPECT_EQ(f.ActiveControl(), f.edtEventDate);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        tallyo::test::Screenshot(&f, "claim-editor-item-without-date");
      },
      script);
  EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
}

TEST_F(ClaimEditorTest, AClaimWhosePolicyIsGoneShowsNone) {
  SetFlood({{schema::lists::ClaimPolicy, 9}});
  ModalScript script;
  Run(
      TListEditorMode::Edit, "Flood",
      [&](TfrmClaim& f) {
        EXPECT_EQ(f.cbxPolicy->ItemIndex(), -1);
        EXPECT_EQ(f.DBCoverage->Text(), "$0.00");
        TypeInto(f, f.edtNumber, "C-1");
        ExpectWarning(script, "Insurance policy is required.");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Please select the insurance policy.");
        EXPECT_EQ(f.ActiveControl(), f.cbxPolicy);
      },
      script);
  EXPECT_EQ(Flood("SR0320"), "");
  EXPECT_EQ(Flood("SR0275"), "9");
}

}  // namespace
}  // namespace app::test
