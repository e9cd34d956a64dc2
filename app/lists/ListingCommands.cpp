#include "app/lists/ListingCommands.h"

#include "app/main/NotBuilt.h"

namespace app {

TListingCommands::~TListingCommands() = default;
void TListingCommands::New(TfrmListing&) {
  ShowNotBuilt("the list editors");
}
void TListingCommands::Edit(TfrmListing& browser) {
  New(browser);
}
void TListingCommands::View(TfrmListing& browser) {
  New(browser);
}
void TListingCommands::Delete(TfrmListing&) {
  ShowNotBuilt("deleting a list entry");
}
void TListingCommands::Items(TfrmListing&) {
  ShowNotBuilt("the items of a list entry");
}
void TListingCommands::Box(TfrmListing&) {
  ShowNotBuilt("the items of a box");
}
void TListingCommands::Rooms(TfrmListing&) {
  ShowNotBuilt("the rooms of a place");
}
void TListingCommands::Print(TfrmListing&) {
  ShowNotBuilt("printing a list");
}
void TListingCommands::ChangeColor(TfrmListing&) {
  ShowNotBuilt("the list colour");
}
void TListingCommands::ChangePlace(TfrmListing&) {
  ShowNotBuilt("the rooms' place");
}

}  // namespace app
