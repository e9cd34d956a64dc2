/*
 * Decides from a claim's cross references, and from the items they name, whether the claim may be
 * closed. The links are first gathered into a list, then each item is looked up in turn, and the
 * first refusal ends the walk. The reason goes back in the TClaimRefusal, and some refusals also
 * show a box. Both functions move DataMod's shared cursors (Cross, Items) and set their index, so
 * a caller cannot count on where those stood before. No row is written here.
 */
#include "app/lists/ClaimClosingChecks.h"

#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Cp1252.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"

namespace app {

namespace {

namespace cross = schema::cross;
namespace items = schema::items;

// Gives false, so that a check can fill the refusal and end in one return statement.
bool Refuse(TClaimRefusal& refusal, std::string line, bool error = true) {
  refusal = {std::move(line), error, TClaimField::None};
  return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ClaimItemLinks(int32_t claimNo) {
  std::vector<std::pair<std::string, std::string>> links;
  zdb::TZDBTable& link = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(link, cross::PrimaryIndex.Name);
  link.SetIndexName(cross::PrimaryIndex);
  const std::string letter = ToText(TListType::Claim);
  // The key stops short of the item, so it finds the first of the claim's links. The loop then has
  // to test all four key parts on each row, or it would run on into the links of the next claim. A
  // claim without links leaves the list empty.
  if (link.LocateKey({CurrentBookset, letter, 0, claimNo}))
    while (!link.Eof() && rowfields::Int(link, cross::Bookset) == CurrentBookset &&
           rowfields::Text(link, cross::ListType) == letter &&
           rowfields::Int(link, cross::Parent) == 0 &&
           rowfields::Int(link, cross::Entry) == claimNo) {
      links.emplace_back(rowfields::Text(link, cross::ItemKey),
                         rowfields::Text(link, cross::ItemName));
      link.Next();
    }
  return links;
}

bool CheckClaimItemsForClosing(const TClaimEntry& entry, TClaimRefusal& refusal) {
  const auto links = ClaimItemLinks(entry.Number);
  if (links.empty()) {
    Warn("No items for the claim were found.", "Change to CLOSED status unsuccessful.");
    return Refuse(refusal, " There are no items on this claim. Closing invalid.");
  }
  zdb::TZDBTable& item = *DataMod->Items;
  TDataMod::OpenOnFirstUse(item, items::ByItemAllIndex.Name);
  item.SetIndexName(items::ByItemAllIndex);
  int32_t found = 0;
  for (const auto& [key, typed] : links) {
    // The lines below read the item's row without testing again, so they rely on this lookup
    // having found it.
    if (!item.LocateKey({CurrentBookset, key}))
      ShowAbortBox("0053", "ITEM " + typed + " NOT FOUND.", "FOR CLAIM " + entry.UpperName);
    const std::string name = rowfields::Text(item, items::UpperName);
    const bool shown = rtl::AnsiSameUpperCase(ItemEditorShown.CurrentItemName, name);
    // Comes before the hold test and returns for whatever item the editor shows, so an open editor
    // ends the walk at the first link. The name comparison only decides whether a box appears as
    // well.
    if (ItemEditorShown.ItemEditorOpen) {
      if (shown)
        Warn("Item " + name + " is locked by the ITEM DETAIL window.",
             "Close the ITEM DETAIL window before closing the claim.");
      return Refuse(refusal,
                    " Closing has FAILED. Item '" + name + "' is locked by the ITEM DETAIL Window.",
                    false);
    }
    // Reached only with the item editor closed. The refusal does not depend on the name
    // comparison, only the box does.
    if (rowfields::Flag(item, items::Hold)) {
      if (shown)
        Warn("Item '" + name + "' is on hold. Claim cannot be closed until item is released.");
      return Refuse(refusal, " Claim cannot be closed because item '" + name + "' is on hold.");
    }
    ++found;
  }
  // Each pass that does not refuse adds one, so this compares the number of links with the claim's
  // own count: 3 links against a count of 4 refuse the closing.
  if (found != entry.Items) {
    Warn(
        "Number of items found is not equal to the the number of items specified for the "
        "claim.");
    return Refuse(refusal,
                  " Claim cannot be closed - the number of items found does not match the "
                  "number specified by the claim.");
  }
  return true;
}

}  // namespace app
