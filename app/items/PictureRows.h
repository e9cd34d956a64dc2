// The pictures of one subject (an item, an item book, a list entry) as
// rows of the Images table: a display sequence linked both ways.
//
// The rows of a subject share the key (bookset, 0, kind, sub-key, number,
// name) and are numbered by IM0050. Picture 0 is the control row and the
// first picture of the sequence at once:
//
//   field    picture 0 (the control row)          every other picture
//   IM0090   the last picture (0: only picture 0)  the previous picture
//   IM0100   the next picture (0: none)            the next (0: the last)
//   IM0120   the number the next picture gets      0
//            (1 when made, never lowered)
//   IM0130   the picture last shown                0
//   IM0200   the number of pictures                0
//
// The walk is 0, IM0100 of 0, ... to the picture whose IM0100 is 0; IM0090
// of picture 0 names that last one.
//
// An addition or a removal writes its rows in one transaction: a failure
// on the way leaves the sequence as it was. Every write goes through the
// data module's Images cursor, which stands on the current picture's row
// afterwards.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/DataMod.h"

namespace app {

struct TPictureSubject {
  int32_t Bookset = 0;
  char Kind = '0';
  int32_t SubKey = 0;
  int32_t Number = 0;
  std::string Name;  // upper case; items only
};

// The subject of ImageSubject in the current bookset (kind and name in
// upper case).
TPictureSubject PictureSubjectNow();

// The window's place in the sequence: -1 for the numbers while no picture
// is shown.
struct TPicturePlace {
  int32_t Current = -1;
  int32_t Prior = 0;
  int32_t Next = 0;
  int32_t First = -1;
  int32_t Last = -1;
};

// The file of a picture as its row keeps it.
struct TPictureFile {
  std::string FileName;          // IM0085: as the user gave it
  bool InPictureFolder = false;  // IM0080
  std::string FolderFileName;    // IM0160
};

// Moves Images (on its primary index) to the subject's picture `number`.
bool LocatePicture(const TPictureSubject& subject, int32_t number);

// The file a picture row names: PictureFolder + IM0160 when it lies in the
// picture folder (a stored name that would leave the folder names none),
// else IM0085.
std::string PictureFileOfRow();

// A new picture before or after the current one (the first of the subject
// when there is none), taking the place's numbers along. False after a
// message when a row the sequence needs is missing; nothing is written
// then.
bool AddPictureRows(TPicturePlace& place, const TPictureSubject& subject, bool before,
                    const TPictureFile& file);
// The current picture's file replaced; its links and time stay.
bool ReplacePictureFile(const TPicturePlace& place, const TPictureSubject& subject,
                        const TPictureFile& file);
// The current picture taken out of the sequence; the new current one as
// the window moves (after a forward move the next, after a
// backward one the previous, wrapping as Wrap Images says). With none
// left every number of the place is -1.
bool RemoveCurrentPicture(TPicturePlace& place, const TPictureSubject& subject,
                          bool lastMoveForward, bool wrap);

}  // namespace app
