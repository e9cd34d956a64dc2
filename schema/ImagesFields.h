// The Images table's stored fields ("zd018007"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. LinkTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::images {

inline constexpr IntField Bookset = fields::Int32("IM0010", 0);  // bookset number; key part 1
// subject marker, 0 in every row written; key part 2
inline constexpr IntField Marker = fields::Int32("IM0020", 1);
// subject kind letter: "0" item, "B" book, else the list-type letter; key part 3
inline constexpr TextField SubjectKind = fields::Str("IM0030", 2, 1);
// subject sub-key (place number of a room, else 0); key part 4
inline constexpr IntField SubjectParent = fields::Int32("IM0034", 3);
// subject number (entry or book number; 0 for items); key part 5
inline constexpr IntField SubjectNumber = fields::Int32("IM0040", 4);
// upper-case item name when the subject is an item (IT0020); key part 6
inline constexpr TextField SubjectItem = fields::Str("IM0045", 5, 24);
// image number; 0 = the subject's control record, 1.. = pictures; key part 7
inline constexpr IntField Picture = fields::Int32("IM0050", 6);
inline constexpr FlagField Reserved0055 = fields::Bool("IM0055", 7);  // reserved
// date-time the picture was added or last edited
inline constexpr DateField ChangedAt = fields::DateTime("IM0060", 8);
inline constexpr TextField Reserved0065 = fields::Memo("IM0065", 9);      // reserved
inline constexpr TextField Reserved0070 = fields::Str("IM0070", 10, 48);  // reserved
// picture lies in the picture folder (\Images\): the file is the image folder plus IM0160;
// otherwise IM0085 is the full file name
inline constexpr FlagField InPictureFolder = fields::Bool("IM0080", 11);
// file name of the picture as loaded (memo)
inline constexpr TextField FileName = fields::Memo("IM0085", 12);
// picture: the previous picture of the display sequence (0 = the control row);
// control record: the last picture of the sequence (0 when it is the only one)
inline constexpr IntField Previous = fields::Int32("IM0090", 13);
inline constexpr IntField LastPicture = Previous;  // its name in the control record
// the next picture of the display sequence (0 = none: this row is the last); in the
// control record too, whose row is the first picture of the sequence
inline constexpr IntField Next = fields::Int32("IM0100", 14);
// picture option Adjust Image Size
inline constexpr FlagField AdjustSize = fields::Bool("IM0110", 15);
// control record: the number the next added picture receives (1 when the row is made,
// one more at every addition, never lowered); 0 in the other rows
inline constexpr IntField NextNumber = fields::Int32("IM0120", 16);
// control record: the picture last shown
inline constexpr IntField LastShown = fields::Int32("IM0130", 17);
inline constexpr IntField Reserved0140 = fields::Int32("IM0140", 18);  // reserved
// zoom percent of the picture (0 or less = 100)
inline constexpr IntField Zoom = fields::Int16("IM0150", 19);
// file name of the picture inside the picture folder (\Images\) (memo)
inline constexpr TextField FolderFileName = fields::Memo("IM0160", 20);
inline constexpr FlagField Autosize = fields::Bool("IM0170", 21);  // picture option Autosize Window
inline constexpr IntField Reserved0180 = fields::Int16("IM0180", 22);  // reserved
inline constexpr IntField Reserved0190 = fields::Int16("IM0190", 23);  // reserved
// control record: the number of pictures of the subject, itself included; 0 in the other rows
inline constexpr IntField NumberOfPictures = fields::Int32("IM0200", 24);
inline constexpr FlagField Reserved0210 = fields::Bool("IM0210", 25);      // reserved
inline constexpr FlagField Reserved0220 = fields::Bool("IM0220", 26);      // reserved
inline constexpr IntField Reserved0230 = fields::Int16("IM0230", 27);      // reserved
inline constexpr IntField Reserved0240 = fields::Int16("IM0240", 28);      // reserved
inline constexpr DateField Reserved0250 = fields::DateTime("IM0250", 29);  // reserved

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName,
                                    "IM0010;IM0020;IM0030;IM0034;IM0040;IM0045;IM0050", ixPrimary};

}  // namespace schema::images
