/*
 * Keeps the pictures of a subject as linked rows of Images: it finds a row, adds one, replaces its
 * file or takes it out. Adding and removing work on a copy of the caller's place and go from row
 * to row with Locate and EditCurrent inside InOneTransaction; the copy reaches the caller only
 * after the commit. A missing row throws out of the work, so earlier writes are undone and the
 * place keeps its old numbers. The steps share one Images cursor, so each read, edit or delete
 * depends on the locate before it.
 */
#include "app/items/PictureRows.h"

#include <stdexcept>

#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BackupPictures.h"
#include "app/main/MainState.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace images = schema::images;
using rowfields::Field;
using rowfields::Int;
using rowfields::SetFlag;
using rowfields::SetInt;
using rowfields::SetText;

namespace {

zdb::TZDBTable& Images() {
  zdb::TZDBTable& t = *DataMod->Images;
  TDataMod::OpenOnFirstUse(t, schema::images::PrimaryIndex);
  return t;
}

// A step of an addition or removal failed (a row the sequence needs is
// missing, the control row refused): the message, and the transaction
// (unwinding) puts back what was written.
class EPictureStepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns a missing row into the exception that InOneTransaction catches, so it belongs only inside
// work run by that function.
void Locate(const TPictureSubject& s, int32_t number, const char* missing) {
  if (!LocatePicture(s, number)) throw EPictureStepFailed(missing);
}

// A warning with a beep of its own before the box's.
void BeepAndWarn(const std::string& line1, const std::string& line2 = "") {
  BeepForMessage();
  Warn(line1, line2);
}

// Changes the row the cursor stands on, so the caller locates it first. The callback should set
// fields only: moving the cursor between Edit and Post would take the edit off its row.
void EditCurrent(const std::function<void(zdb::TZDBTable&)>& write) {
  zdb::TZDBTable& t = Images();
  t.Edit();
  write(t);
  t.Post();
}

// Writes the same seven values that LocatePicture searches by, the fixed Marker 0 among them. The
// two must change together, or new rows would not be found again.
void SetKey(zdb::TZDBTable& t, const TPictureSubject& s, int32_t number) {
  SetInt(t, images::Bookset, s.Bookset);
  SetInt(t, images::Marker, 0);
  SetText(t, images::SubjectKind, std::string(1, s.Kind));
  SetInt(t, images::SubjectParent, s.SubKey);
  SetInt(t, images::SubjectNumber, s.Number);
  SetText(t, images::SubjectItem, s.Name);
  SetInt(t, images::Picture, number);
}

// The fields every picture row starts with but its key, links and file.
void SetDefaults(zdb::TZDBTable& t) {
  SetFlag(t, images::Reserved0055, true);
  Field(t, images::ChangedAt)->SetAsDateTime(rtl::Now());
  SetText(t, images::Reserved0065, "");
  SetText(t, images::Reserved0070, "");
  SetFlag(t, images::AdjustSize, false);
  SetInt(t, images::NextNumber, 0);
  SetInt(t, images::LastShown, 0);
  SetInt(t, images::Reserved0140, 0);
  SetInt(t, images::Zoom, 100);
  SetFlag(t, images::Autosize, false);
  SetInt(t, images::Reserved0180, 0);
  SetInt(t, images::Reserved0190, 0);
  SetInt(t, images::NumberOfPictures, 0);
  SetFlag(t, images::Reserved0210, true);
  SetFlag(t, images::Reserved0220, false);
  SetInt(t, images::Reserved0230, 0);
  SetInt(t, images::Reserved0240, 0);
  Field(t, images::Reserved0250)->SetAsDateTime(0);
}

void SetFile(zdb::TZDBTable& t, const TPictureFile& file) {
  SetText(t, images::FileName, file.FileName);
  SetFlag(t, images::InPictureFolder, file.InPictureFolder);
  SetText(t, images::FolderFileName, file.FolderFileName);
}

// What picture 0 takes over from another picture's row (or gives it).
struct TPictureCopy {
  // The links, the picture number and the counters are left out: they belong to the row's position
  // in the sequence, not to the picture it holds.
  bool InPictureFolder = false, Adjust = false, Autosize = false;
  std::string FileName, FolderFileName;
  int32_t Zoom = 0;
  rtl::TDateTime ChangedAt = 0;
};
TPictureCopy CopyOf(const zdb::TZDBTable& t) {
  TPictureCopy c;
  c.InPictureFolder = rowfields::Flag(t, images::InPictureFolder);
  c.Adjust = rowfields::Flag(t, images::AdjustSize);
  c.Autosize = rowfields::Flag(t, images::Autosize);
  c.FileName = rowfields::Text(t, images::FileName);
  c.FolderFileName = rowfields::Text(t, images::FolderFileName);
  c.Zoom = Int(t, images::Zoom);
  c.ChangedAt = rowfields::Date(t, images::ChangedAt);
  return c;
}
void PutCopy(zdb::TZDBTable& t, const TPictureCopy& c) {
  SetFlag(t, images::InPictureFolder, c.InPictureFolder);
  SetFlag(t, images::AdjustSize, c.Adjust);
  SetFlag(t, images::Autosize, c.Autosize);
  SetText(t, images::FileName, c.FileName);
  SetText(t, images::FolderFileName, c.FolderFileName);
  SetInt(t, images::Zoom, c.Zoom);
  Field(t, images::ChangedAt)->SetAsDateTime(c.ChangedAt);
}

// Runs inside the removal's transaction, next to the delete it counts. A missing bookset row gives
// a message but does not throw, so the removal still goes through, uncounted.
void CountPictureDeletion() {
  if (!FindBooksetRecord(CurrentBookset, "")) {
    BeepAndWarn("ERROR: Bookset not found [01]");
    return;
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  SetInt(system, schema::system::PicturesDeleted, Int(system, schema::system::PicturesDeleted) + 1);
  Field(system, schema::system::PictureWasDeleted)->SetAsBoolean(true);
  system.Post();
}

// Runs `work` in one transaction; a missing row tells its message and
// leaves everything as it was.
bool InOneTransaction(const std::function<void()>& work) {
  try {
    // The transaction lives inside the try block, so it is destroyed, and its writes undone,
    // before the handler shows the message. No transaction stays open while the box waits for the
    // user. Exceptions of other types pass on to the caller.
    TRollUpTransaction transaction;
    work();
    transaction.Commit();
    return true;
  } catch (const EPictureStepFailed& failed) {
    BeepAndWarn(failed.what());
    return false;
  }
}

}  // namespace

TPictureSubject PictureSubjectNow() {
  TPictureSubject s;
  s.Bookset = CurrentBookset;
  s.Kind = rtl::AnsiUpperCase(std::string(1, PictureWindow.ImageSubject.Kind))[0];
  s.SubKey = PictureWindow.ImageSubject.SubKey;
  s.Number = PictureWindow.ImageSubject.Entry;
  s.Name = rtl::AnsiUpperCase(PictureWindow.ImageSubject.Name);
  return s;
}

bool LocatePicture(const TPictureSubject& s, int32_t number) {
  zdb::TZDBTable& t = Images();
  // The key values below are given in the field order of the primary index, so that index must be
  // the active one before the search.
  t.SetIndexName(schema::images::PrimaryIndex);
  return t.LocateKey({s.Bookset, 0, std::string(1, s.Kind), s.SubKey, s.Number, s.Name, number});
}

// Reads the row under the cursor without searching, so a successful LocatePicture has to come
// first. Folder and name are joined without a separator, which means PictureFolder must already
// end with one. An empty result makes the window show its "No image defined" text.
std::string PictureFileOfRow() {
  const zdb::TZDBTable& t = *DataMod->Images;
  if (!rowfields::Flag(t, images::InPictureFolder)) return rowfields::Text(t, images::FileName);
  const std::string name = rowfields::Text(t, images::FolderFileName);
  if (!IsBarePictureName(name)) return {};
  return StartUp.PictureFolder + name;
}

bool AddPictureRows(TPicturePlace& place, const TPictureSubject& s, bool before,
                    const TPictureFile& file) {
  // The steps below change only this copy; a failure therefore leaves the caller's numbers
  // matching the rows.
  TPicturePlace next = place;
  const bool done = InOneTransaction([&] {
    zdb::TZDBTable& t = Images();
    const int32_t c = place.Current, p = place.Prior, x = place.Next;
    if (c < 0) {
      // The subject's first picture: the control row.
      try {
        t.Insert();
        SetKey(t, s, 0);
        SetDefaults(t);
        SetFile(t, file);
        // Overrides the 100 from SetDefaults. The window reads a zoom of 0 or less as 100, so the
        // first picture still opens at 100%.
        SetInt(t, images::Zoom, 0);
        SetInt(t, images::LastPicture, 0);
        SetInt(t, images::Next, 0);
        SetInt(t, images::NextNumber, 1);
        SetInt(t, images::NumberOfPictures, 1);
        t.Post();
      } catch (const db::EDatabaseError&) {
        throw EPictureStepFailed("Add of image control record FAILED [149]");
      }
      // One picture, number 0, which is current, first and last at once and has no neighbours.
      next = {0, 0, 0, 0, 0};
      return;
    }
    Locate(s, 0, "Error: control record not found [157]");
    // The new row's number comes from the control row's counter, not from the number of pictures,
    // because numbers of removed pictures are not given out again.
    const int32_t n = Int(t, images::NextNumber);
    // Taken while the cursor is still on picture 0; the insert further down moves it away.
    const TPictureCopy first = CopyOf(t);
    const int32_t afterFirst = Int(t, images::Next);
    EditCurrent([&](zdb::TZDBTable& row) {
      SetInt(row, images::NextNumber, n + 1);
      SetInt(row, images::NumberOfPictures, Int(row, images::NumberOfPictures) + 1);
      if (!before) {
        // Adding after the last picture makes the new one the last. With 0 -> 1 -> 2 and picture 2
        // current, new picture 3 becomes LastPicture.
        if (Int(row, images::LastPicture) == c) {
          SetInt(row, images::LastPicture, n);
          next.Last = n;
        }
        if (c == 0) SetInt(row, images::Next, n);
      }
    });
    if (before && c == 0) {
      // A new first picture: picture 0's own picture moves to row n, right
      // after it, and picture 0 takes the new file.
      t.Insert();
      // With 0 -> 1 and n = 2, row 2 gets the old picture of row 0 with the links 0 and 1, row 1
      // points back to 2, and row 0 points on to 2. The walk is then 0, 2, 1, and row 0 shows the
      // new file.
      SetKey(t, s, n);
      SetDefaults(t);
      PutCopy(t, first);
      SetInt(t, images::Previous, 0);
      SetInt(t, images::Next, afterFirst);
      t.Post();
      if (afterFirst != 0) {
        Locate(s, afterFirst, "Error on finding next image [154]");
        EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Previous, n); });
      }
      Locate(s, 0, "Error: control record not found [158]");
      EditCurrent([&](zdb::TZDBTable& row) {
        SetFile(row, file);
        Field(row, images::ChangedAt)->SetAsDateTime(rtl::Now());
        // A last number of 0 means picture 0 was alone, so the row that took over its picture is
        // now the last.
        if (Int(row, images::LastPicture) == 0) SetInt(row, images::LastPicture, n);
        SetInt(row, images::Next, n);
        SetFlag(row, images::AdjustSize, false);
        SetInt(row, images::Zoom, 100);
        SetFlag(row, images::Autosize, false);
      });
      // Current stays 0, as the new file is shown by row 0 itself.
      next.Prior = 0;
      next.Next = n;
      if (next.Last == 0) next.Last = n;
      return;
    }
    t.Insert();
    SetKey(t, s, n);
    SetDefaults(t);
    SetFile(t, file);
    // The new row goes between p and c, or between c and x. With 0 -> 1 -> 2, picture 1 current
    // and n = 3, adding after gives row 3 the links 1 and 2, and the walk becomes 0, 1, 3, 2.
    SetInt(t, images::Previous, before ? p : c);
    SetInt(t, images::Next, before ? c : x);
    t.Post();
    if (before) {
      Locate(s, p, "Error on finding previous image [153]");
      EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Next, n); });
    } else {
      // After the last picture x is 0, so this finds the control row. Its Previous is the same
      // field as LastPicture, and n is the right value there too.
      Locate(s, x, "Error on finding next image [154]");
      EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Previous, n); });
      if (c == place.Last) next.Last = n;
    }
    Locate(s, c, "Error on finding previous image [155]");
    EditCurrent([&](zdb::TZDBTable& row) {
      if (before) {
        SetInt(row, images::Previous, n);
        next.Prior = p;
        next.Next = c;
      } else {
        SetInt(row, images::Next, n);
        next.Prior = c;
        next.Next = x;
      }
    });
    next.Current = n;
  });
  // The place is taken over only after the commit. In either case the cursor then goes back to the
  // current picture, as the steps above left it on another row.
  if (done) place = next;
  if (place.Current >= 0) LocatePicture(s, place.Current);
  return done;
}

bool ReplacePictureFile(const TPicturePlace& place, const TPictureSubject& s,
                        const TPictureFile& file) {
  // Checked before the transaction starts, so this failure has its own message and nothing to
  // undo.
  if (!LocatePicture(s, place.Current)) {
    ShowMsgBox("Image record for current image NOT FOUND. [156]",
               "Change of current image was NOT successful.", msgkind::Warning, msgbuttons::Ok);
    return false;
  }
  return InOneTransaction([&] {
    EditCurrent([&](zdb::TZDBTable& row) {
      SetFlag(row, images::Reserved0055, true);
      SetFile(row, file);
      SetFlag(row, images::AdjustSize, false);
      SetInt(row, images::Zoom, 100);
    });
  });
}

bool RemoveCurrentPicture(TPicturePlace& place, const TPictureSubject& s, bool lastMoveForward,
                          bool wrap) {
  if (place.Current < 0) return false;
  TPicturePlace next = place;
  bool none = false;
  const bool done = InOneTransaction([&] {
    zdb::TZDBTable& t = Images();
    const int32_t c = place.Current;
    Locate(s, c, "Error: Read of image to be removed has FAILED [157]");
    int32_t current = c;
    if (c != 0) {
      // The neighbours are taken from the place, not from the row, so the place must agree with
      // the table when this is called. A neighbour of 0 is left to the control row step below.
      const int32_t p = place.Prior, x = place.Next;
      if (p != 0) {
        Locate(s, p, "Error: Read of previous image has FAILED [166]");
        EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Next, x); });
      }
      if (x != 0) {
        Locate(s, x, "Error: Read of next image has FAILED [167]");
        EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Previous, p); });
      }
      // With 0 -> 1 -> 2 and picture 2 removed after a forward move, there is no next picture: the
      // new current one is 0 with wrapping and 1 without. After a backward move it is 1 either
      // way.
      if (lastMoveForward)
        current = x != 0 ? x : (wrap ? 0 : p);
      else
        current = p;
      // Picture 0 takes the new links when either neighbour is picture 0;
      // it always takes the count.
      Locate(s, 0,
             p == 0 || x == 0 ? "Error: Read of control record has FAILED [172]"
                              : "Error: Read of image control record FAILED [175]");
      EditCurrent([&](zdb::TZDBTable& row) {
        if (p == 0) SetInt(row, images::Next, x);
        if (x == 0) {
          SetInt(row, images::LastPicture, p);
          next.Last = p;
        }
        // Only the count goes down. NextNumber stays, so after removing one of three pictures the
        // count is 2 while the next number is still 3.
        SetInt(row, images::NumberOfPictures, Int(row, images::NumberOfPictures) - 1);
      });
      // The cursor stands on the control row here; without this search the delete would take that
      // row instead.
      Locate(s, c, "Error: Read of image to be removed has FAILED [157]");
      t.Delete();
      CountPictureDeletion();
    } else {
      const int32_t y = Int(t, images::Next);
      // Picture 0 is alone, so the control row itself goes and the subject has no rows left.
      if (y < 1) {
        t.Delete();
        CountPictureDeletion();
        none = true;
        return;
      }
      // Row 0 must survive while other pictures exist, so it takes over the second picture and the
      // second row is deleted instead. With 0 -> 3 -> 1, row 0 gets the picture of row 3, row 3
      // goes, and row 1 points back to 0.
      Locate(s, y, "Error: Read of second image has FAILED [163]");
      const TPictureCopy second = CopyOf(t);
      const int32_t z = Int(t, images::Next);
      Locate(s, 0, "Error: Read of control record has FAILED [172]");
      EditCurrent([&](zdb::TZDBTable& row) {
        PutCopy(row, second);
        if (y == place.Last) {
          SetInt(row, images::LastPicture, 0);
          next.Last = 0;
        }
        SetInt(row, images::Next, z);
        SetInt(row, images::NumberOfPictures, Int(row, images::NumberOfPictures) - 1);
      });
      Locate(s, y, "Error: Read of second image has FAILED [163]");
      t.Delete();
      CountPictureDeletion();
      if (z < 1) {
        next.Last = 0;
        current = 0;
      } else {
        Locate(s, z, "Error: Read of third image has FAILED [164]");
        EditCurrent([&](zdb::TZDBTable& row) { SetInt(row, images::Previous, 0); });
        // Picture 0 now shows what was the second picture, which is the next one after a forward
        // move. Going backward from the first picture leads to the last one, but only with
        // wrapping.
        current = lastMoveForward || !wrap ? 0 : next.Last;
      }
    }
    Locate(s, current, "Error: Read of new current image has FAILED [174]");
    next.Current = current;
    next.Next = Int(t, images::Next);
    // On picture 0 the Previous field holds the last picture's number, so it must not be taken as
    // a link.
    next.Prior = current == 0 ? 0 : Int(t, images::Previous);
  });
  if (!done) {
    if (place.Current >= 0) LocatePicture(s, place.Current);
    return false;
  }
  place = none ? TPicturePlace{-1, -1, -1, -1, -1} : next;
  return true;
}

}  // namespace app
