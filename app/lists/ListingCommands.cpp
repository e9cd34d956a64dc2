#include "app/lists/ListingCommands.h"

#include "app/lists/Listing.h"
#include "app/main/NotBuilt.h"
#include "platform/rtl/Cp1252.h"

namespace app {

TListingCommands::~TListingCommands() = default;
void TListingCommands::New(TfrmListing& browser) {
  ShowNotBuilt(ListEditorName(browser.ListLetter));
}
void TListingCommands::Edit(TfrmListing& browser) {
  New(browser);
}
void TListingCommands::View(TfrmListing& browser) {
  New(browser);
}
// The browser's own (BrowserCommands.h).
void TListingCommands::Delete(TfrmListing&) {}
void TListingCommands::Items(TfrmListing& browser) {
  ShowNotBuilt("the " + rtl::AnsiLowerCase(browser.SingularName) + "'s item list");
}
void TListingCommands::Box(TfrmListing&) {
  ShowNotBuilt("the box's item list");
}
void TListingCommands::Rooms(TfrmListing&) {
  ShowNotBuilt("the place's room list");
}
void TListingCommands::Print(TfrmListing& browser) {
  ShowNotBuilt("printing the " + rtl::AnsiLowerCase(browser.SingularName) + " list");
}
void TListingCommands::ChangeColor(TfrmListing&) {
  ShowNotBuilt("the list colour");
}
void TListingCommands::ChangePlace(TfrmListing&) {
  ShowNotBuilt("choosing the rooms' place");
}

}  // namespace app
