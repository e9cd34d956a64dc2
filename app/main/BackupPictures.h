// The picture files of a backup set. The pictures a database names in the
// picture folder (Images rows with IM0080 set and a bare file name in
// IM0160) go with its backup, NAME.dbo, into a folder of their own beside
// it, NAME.images, and come back into the picture folder at a restore.
// Pictures named by full path elsewhere are the user's own files and stay
// where they are.
//
// Both ways write every copy beside where it goes first (the backup's
// NAME.images.part, the data folder's Images.part) and rename it into
// place only when all are written: a full disk or a crash on the way
// leaves the old backup and the live pictures as they were. A restore
// keeps each live picture it replaces by another of the same name in a
// safety folder of its own (kept with the inventory it replaced,
// KeptCopies.h), from which a restore that fails later puts it back.
//
// A backup's picture folder also holds the list of its pictures,
// kPictureList: one line per picture, its size in bytes, its CRC-32 (eight
// hexadecimal digits) and its name, separated by single blanks. A restore
// holds what it copied against the list and refuses pictures that differ;
// a backup made before the list was kept has none, and its pictures are
// taken as they are.
//
// Names are the stored ones (code page 1252); paths the file system's.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zdb {
class TZDBTable;
}

namespace app {

// The file name of the list in a backup's picture folder.
inline constexpr std::string_view kPictureList = ".tallyo-pictures";

// A stored name of the picture folder is a bare file name: one that would
// climb out of the folder or name a sub-folder names no file, and neither
// does the name of the list.
bool IsBarePictureName(std::string_view name);

// The distinct picture-folder names the Images rows of `images` (a cursor
// on the table, open) hold, sorted; the cursor is left at its end.
std::vector<std::string> PicturesNamed(zdb::TZDBTable& images);

// The names of `names` with no file of that name in `folder`.
std::vector<std::string> MissingPictures(const std::vector<std::string>& names,
                                         const std::string& folder);

// The folder of a backup's pictures: the backup's path with ".images" for
// its extension.
std::string BackupPictureFolder(const std::string& backup);

// The live picture folder's work folder beside it, and the folder itself
// without a final separator.
std::string PictureWorkFolder(const std::string& pictureFolder);
std::string PictureFolderPath(const std::string& pictureFolder);

// Copies the files of `names` that lie in `from` (plain files only) into
// `work`, made afresh; a name without a file there is left out. False with
// the error, and `work` removed, when a copy fails.
bool StagePictures(const std::vector<std::string>& names, const std::string& from,
                   const std::string& work, int* error);

// The list of the pictures in `folder` (every plain file but the list)
// written into it. False with the error when it cannot be written.
bool WritePictureList(const std::string& folder, int* error);

// Whether `listFolder` holds a list.
bool HasPictureList(const std::string& listFolder);

// The names the list in `listFolder` holds whose file in `folder` is
// missing, or has another size or check sum, sorted. A list that cannot be
// read names every picture of `names`.
std::vector<std::string> PicturesNotAsListed(const std::vector<std::string>& names,
                                             const std::string& folder,
                                             const std::string& listFolder);

// The staged pictures of a restore moved into the picture folder.
class TPictureMoveIn {
 public:
  // safety: where the live pictures it replaces go (made afresh).
  TPictureMoveIn(std::string work, std::string pictureFolder, std::string safety);
  TPictureMoveIn(const TPictureMoveIn&) = delete;
  TPictureMoveIn& operator=(const TPictureMoveIn&) = delete;

  // Each staged file renamed into the picture folder (one with the same
  // bytes already there is left as it is; another one of its name goes to
  // the safety folder first). False with the error when a rename fails,
  // after everything moved was put back.
  bool Run(int* error);
  // What Run moved taken back: the pictures it added removed, the ones it
  // replaced brought back from the safety folder.
  void PutBack();
  // The work folder removed (what Run left in it), and the safety folder
  // when it holds nothing.
  void Finish();
  // Whether Run replaced a live picture (kept in the safety folder).
  bool Replaced() const { return !replaced_.empty(); }

 private:
  std::string work_, folder_, safety_;
  std::vector<std::string> added_, replaced_;  // file names on disk
};

}  // namespace app
