// Covers: app/lists/Policy, app/lists/Warranty, app/lists/EntryBoxes, app/datamodel/forms/Calendar
// The policy and warranty editors on a real display, as a user drives
// them: the policies' New takes a typed name, Tab goes through the fields
// in reading order, a typed letter picks the provider, the start date is
// picked in the calendar with the arrow keys and the mouse on Accept, the
// end date with the keys and Return, and Return adds the policy, which the
// browser then selects; the warranties' New the same with typed dates; the
// item editor's look-ups on the Insurance page open both in view mode,
// where the calendar buttons take no date, and Escape closes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/items/EditItem.h"
#include "app/lists/Entity.h"
#include "app/lists/EntryBoxes.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/Policy.h"
#include "app/lists/Warranty.h"
#include "app/main/MainForm.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

// The modal window shown, when it is a T.
template <class T>
T* Shown() {
  return dynamic_cast<T*>(ui::Screen->ActiveForm());
}

// A control of the form, for the Tab tables.
template <class T, auto Member>
ui::TWinControl* At(T& form) {
  return form.*Member;
}

using app::TfrmListing;
using ui::display::TUser;

class PolicyEditorsDisplayTest : public ListWindowsTest {
 protected:
  PolicyEditorsDisplayTest() { app::AddListServices(); }
  ~PolicyEditorsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // Bob insures and provides warranties.
  static Rows EditorRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextPolicy, 3}, {schema::system::NextWarranty, 2}});
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
        {{schema::lists::IsInsuranceProvider, true}, {schema::lists::IsWarrantyProvider, true}});
    return rows;
  }
  TfrmListing* Browser(app::TListType letter) const { return BrowserOf(Main(), letter); }
  static void Type(TUser& user, const std::string& text) {
    for (char c : text)
      user.Key(c == ' ' ? "space" : c == '/' ? "slash" : c == '-' ? "minus" : std::string(1, c));
  }
  // Tab from the focused control visits these in turn.
  template <class T>
  using Field = ui::TWinControl* (*)(T&);
  template <class T>
  static void TabsThrough(TUser& user, const std::vector<Field<T>>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
      user.Key("Tab");
      ASSERT_TRUE(user.WaitUntil([&] {
        T* f = Shown<T>();
        return f && f->ActiveControl() == order[i](*f);
      })) << "Tab did not reach field "
          << i;
    }
  }
  static std::string Today(int days) {
    return app::DateToUserText(false, false, rtl::Date() + days);
  }
  // The policies' browser on the screen, its New clicked and "Boat Cover"
  // typed into the new policy's name: `drive` goes on from there, with the
  // browser.
  void NewBoatCover(const std::function<void(TUser&, TfrmListing*)>& drive) {
    Main()->OpenListBrowser(app::TListType::Policy);
    TfrmListing* policies = Browser(app::TListType::Policy);
    ASSERT_NE(policies, nullptr);
    using P = app::TfrmPolicy;
    ui::display::AsUser([&](TUser& user) {
      ASSERT_TRUE(ui::display::BringUp(user, Main()));
      ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(policies); }));
      user.Activate(policies);
      user.Click(policies->cmdNew);
      ASSERT_TRUE(ui::display::WaitForModal(user, " New Policy"));
      Type(user, "Boat Cover");
      ASSERT_TRUE(
          user.WaitUntil([] { return Shown<P>() && Shown<P>()->edtName->Text() == "Boat Cover"; }));
      drive(user, policies);
    });
  }
};

// A bookset without an insurer: the provider button of a new policy opens
// the entity editor with the insurer's role checked, modal over the policy;
// its OK comes back to the policy, whose box has the new insurer chosen and
// whose name keeps what was typed.
TEST_F(PolicyEditorsDisplayTest, WithoutAnInsurerTheProviderButtonMakesOneAndTheBoxChoosesIt) {
  Rows rows = StartRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextPolicy, 3}, {schema::system::NextEntity, 3}});
  ASSERT_TRUE(Run(rows));
  using P = app::TfrmPolicy;
  using E = app::TfrmEntity;
  NewBoatCover([&](TUser& user, TfrmListing*) {
    P* f = *user.GuiValue<P*>([] { return Shown<P>(); });
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(*user.GuiValue<int>([&] { return f->cbxCompany->Items()->Count(); }), 0)
        << "no insurer yet";
    user.Click(f->cmdCompanyInfo);
    ASSERT_TRUE(user.WaitUntil([] { return Shown<E>() != nullptr; }));
    E* e = *user.GuiValue<E*>([] { return Shown<E>(); });
    const std::string caption = *user.GuiValue<std::string>([&] { return e->Caption(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, caption));
    EXPECT_TRUE(*user.GuiValue<bool>([&] { return e->ckbRoles[6]->Checked(); }))
        << "the insurer's role";
    Type(user, "Sea Insurance");
    user.Gui([&] { e->txtFirstName->SetText("Sea Insurance"); });
    user.Gui([&] { tallyo::test::Screenshot(e, "policy-editor-new-insurer-display"); });
    user.Key("Return");  // OK
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Policy"));
    ASSERT_TRUE(user.WaitUntil([&] { return app::ProviderText(f->cbxCompany) == "Sea Insurance"; }))
        << *user.GuiValue<std::string>([&] { return std::string(f->cbxCompany->Text()); });
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return std::string(f->edtName->Text()); }),
              "Boat Cover");
    user.Gui([&] { tallyo::test::Screenshot(f, "policy-editor-insurer-chosen-display"); });
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "CONFIRM?"));
    user.ClickModalButton("&Yes");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << ui::display::ModalText();
  });
}

TEST_F(PolicyEditorsDisplayTest, APolicyIsTypedAndPickedInTheCalendarFromItsBrowser) {
  ASSERT_TRUE(Run(EditorRows()));
  using P = app::TfrmPolicy;
  NewBoatCover([&](TUser& user, TfrmListing* policies) {
    // The fields in reading order; a letter picks the provider.
    TabsThrough<P>(user, {At<P, &P::cbxCompany>});
    user.Key("b");
    ASSERT_TRUE(user.WaitUntil([] { return Shown<P>()->cbxCompany->Text() == "Bob"; }));
    TabsThrough<P>(user, {At<P, &P::DBDescription>, At<P, &P::DBPolicyNo>, At<P, &P::edtStartDate>,
                          At<P, &P::edtEndDate>, At<P, &P::DBCoverage>});
    Type(user, "900");
    // The start: the calendar by the mouse, a day on by the keys, Accept
    // by the mouse.
    P* f = *user.GuiValue<P*>([] { return Shown<P>(); });
    user.Click(f->StartCalendar);
    ASSERT_TRUE(
        user.WaitUntil([] { return dynamic_cast<app::TFrmCalendar*>(ui::Screen->ActiveForm()); }));
    auto* calendar = *user.GuiValue<app::TFrmCalendar*>(
        [] { return dynamic_cast<app::TFrmCalendar*>(ui::Screen->ActiveForm()); });
    const std::string calendarCaption =
        *user.GuiValue<std::string>([&] { return calendar->Caption(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, calendarCaption));
    user.Key("Right");
    user.Gui([&] { tallyo::test::Screenshot(calendar, "policy-editor-calendar-display"); });
    user.Click(calendar->btnAccept);
    ASSERT_TRUE(user.WaitUntil([&] { return Shown<P>() && f->edtStartDate->Text() == Today(1); }))
        << *user.GuiValue<std::string>([&] { return std::string(f->edtStartDate->Text()); });
    // The end: a week on from the start by the keys and Return.
    user.Click(f->EndCalendar);
    ASSERT_TRUE(
        user.WaitUntil([] { return dynamic_cast<app::TFrmCalendar*>(ui::Screen->ActiveForm()); }));
    ASSERT_TRUE(ui::display::WaitForModal(user, calendarCaption));
    user.Key("Down");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return Shown<P>() && f->edtEndDate->Text() == Today(7); }))
        << *user.GuiValue<std::string>([&] { return std::string(f->edtEndDate->Text()); });
    user.Gui([&] { tallyo::test::Screenshot(f, "policy-editor-add-display"); });
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Policy"));
    user.Key("Return");  // OK, the default button
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << ui::display::ModalText();
    ASSERT_TRUE(user.WaitUntil([&] { return policies->SelectedName() == "Boat Cover"; }));
  });
}

TEST_F(PolicyEditorsDisplayTest, AWarrantyTakesItsFieldsInReadingOrderFromItsBrowser) {
  ASSERT_TRUE(Run(EditorRows()));
  Main()->OpenListBrowser(app::TListType::Warranty);
  TfrmListing* warranties = Browser(app::TListType::Warranty);
  ASSERT_NE(warranties, nullptr);
  using W = app::TfrmWarranty;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(warranties); }));
    user.Activate(warranties);
    user.Click(warranties->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Warranty"));
    Type(user, "Washer");
    TabsThrough<W>(user, {At<W, &W::edtContract>});
    Type(user, "W-1");
    TabsThrough<W>(user,
                   {At<W, &W::edtDescription>, At<W, &W::cbxProvider>, At<W, &W::DBDeductible>,
                    At<W, &W::DBCost>, At<W, &W::edtStartDate>, At<W, &W::edtEndDate>});
    // A third separator and a letter are swallowed.
    Type(user, "12/31/2027/x");
    TabsThrough<W>(user, {At<W, &W::edtContact>});
    Type(user, "Sam");
    W* f = *user.GuiValue<W*>([] { return Shown<W>(); });
    ASSERT_TRUE(user.WaitUntil([&] {
      return f->edtName->Text() == "Washer" && f->edtContract->Text() == "W-1" &&
             f->edtEndDate->Text() == "12/31/2027" && f->edtContact->Text() == "Sam";
    }));
    user.Gui([&] { tallyo::test::Screenshot(f, "warranty-editor-add-display"); });
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Warranty"));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << ui::display::ModalText();
    ASSERT_TRUE(user.WaitUntil([&] { return warranties->SelectedName() == "Washer"; }));
  });
}

class PolicyLookUpsDisplayTest : public EditorTest {
 protected:
  PolicyLookUpsDisplayTest() { app::AddListServices(); }
  ~PolicyLookUpsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }
  // The lamp is under the Extended warranty.
  static Rows LookUpRows() {
    Rows rows = ClaimRows();
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                           {{schema::items::Warranty, 1}});
    return rows;
  }
};

TEST_F(PolicyLookUpsDisplayTest, TheItemEditorsLookUpsShowThePolicyAndTheWarranty) {
  ASSERT_TRUE(Run(LookUpRows()));
  app::TEditItem* editor = OpenFromKitchen(app::TEditorMode::Edit);
  ASSERT_NE(editor, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.Gui([&] { editor->PageButton(7)->Click(); });
    ASSERT_TRUE(user.WaitUntil([&] { return editor->sbtnLook1->Visible(); }));
    user.Click(editor->sbtnLook1);
    ASSERT_TRUE(ui::display::WaitForModal(user, " View Policy"));
    ASSERT_TRUE(user.WaitUntil([] {
      auto* f = Shown<app::TfrmPolicy>();
      return f && f->edtName->Text() == "Home Policy" && !f->StartCalendar->Visible() &&
             !f->cmdFind->Enabled() && f->ActiveControl() == f->cmdOkay;
    }));
    user.Gui(
        [] { tallyo::test::Screenshot(Shown<app::TfrmPolicy>(), "policy-editor-lookup-display"); });
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    user.Click(editor->sbtnLook3);
    ASSERT_TRUE(ui::display::WaitForModal(user, " View Warranty"));
    auto* w = *user.GuiValue<app::TfrmWarranty*>([] { return Shown<app::TfrmWarranty>(); });
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(user.WaitUntil([&] { return w->edtName->Text() == "Extended"; }));
    // The calendar shows the date but takes none.
    user.Click(w->BtnEndCalendar);
    ASSERT_TRUE(user.WaitUntil(
        [] { return dynamic_cast<app::TFrmCalendar*>(ui::Screen->ActiveForm()) != nullptr; }));
    auto* calendar = *user.GuiValue<app::TFrmCalendar*>(
        [] { return dynamic_cast<app::TFrmCalendar*>(ui::Screen->ActiveForm()); });
    ASSERT_FALSE(*user.GuiValue<bool>([&] { return calendar->btnAccept->Visible(); }));
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, " View Warranty"));
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return std::string(w->edtEndDate->Text()); }), "");
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
  });
}

}  // namespace
}  // namespace apptest
