/*
 * Gives each command a default: New reports a missing service, Edit and View pass through New, and
 * the rest do nothing.
 */
#include "app/lists/ListingCommands.h"

#include "app/lists/Listing.h"

namespace app {

TListingCommands::~TListingCommands() = default;
// The list editors' (ListEditors.h).
void TListingCommands::New(TfrmListing&) {
  NoteMissingService("the list editors");
}
// The call is virtual, so a port that overrides only New also receives Edit and View.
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
