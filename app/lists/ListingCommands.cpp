#include "app/lists/ListingCommands.h"

#include "app/lists/Listing.h"
#include "app/main/NotBuilt.h"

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
void TListingCommands::Items(TfrmListing&) {}
void TListingCommands::Box(TfrmListing&) {}
void TListingCommands::Rooms(TfrmListing&) {}
void TListingCommands::Print(TfrmListing&) {}
void TListingCommands::ChangeColor(TfrmListing&) {}
void TListingCommands::ChangePlace(TfrmListing&) {}

}  // namespace app
