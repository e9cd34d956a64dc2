// The one way the reports open a picture that the database names: the
// Images row of a picture gives a file name typed on another system
// ("\" between folders) and read from a file anybody may have edited, so
// the name is checked before anything is opened.
//
// The name: IM0160 inside the picture folder when IM0080 is set, else
// IM0085. "\" reads as "/". A relative name is taken in the picture folder
// and must stay inside it once "..", "." and symbolic links are resolved;
// an absolute name is the full name of a picture the user loaded from
// elsewhere (IM0085 only). The file must be a regular file; it is opened
// read-only. Names are code page 1252, as the database holds them.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/Graphics.h"

namespace app {

// The file a picture name leads to, or empty when it may not be opened
// (a relative name leading out of the folder, an absolute name in the
// picture folder's field, no such regular file).
std::string ReportPicturePath(const std::string& pictureFolder, bool inPictureFolder,
                              std::string_view storedName);

// Loads the picture of that name; false, with the picture empty, when the
// name may not be opened or the file is no picture the layer can read.
bool LoadReportPicture(const std::string& pictureFolder, bool inPictureFolder,
                       std::string_view storedName, ui::TPicture& picture);

// What became of an item's picture.
enum class TItemPicture {
  NoRow,       // the item has no picture row
  Unreadable,  // its file may not or cannot be read: the picture is empty
  Loaded,
};

// Loads the picture of an item that its Images row of image number 0 names
// (Images on "idxPrimaryKey"), under the subject marker: 0 for a live item,
// the claim's number for an item closed on it.
TItemPicture LoadItemPicture(int32_t bookset, int32_t marker, const std::string& itemKey,
                             const std::string& pictureFolder, ui::TPicture& picture);

// Loads the pictures of one subject (a book, a list entry) in their order:
// the first from the Images row the table stands on (the subject's control
// row, image number 0), each next one from the row of the same subject
// whose image number is the next number (IM0100) of the row before, until
// a next number is 0 or names no row, or every one of `pictures` has had
// its turn. A file that may not or cannot be read leaves its picture
// empty and the walk goes on. Returns how many pictures had their turn.
int LoadPictureChain(const std::string& pictureFolder, std::span<ui::TPicture* const> pictures);

}  // namespace app
