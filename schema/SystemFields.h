// The System table's stored fields ("zd018001"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. SystemTable.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::system {

// bookset number; primary key. Record 0 is the control record of the whole file (last active
// bookset SC1390, open flag SC1090, last-open date SC0170); the other settings are read from the
// record of the current bookset
inline constexpr IntField Bookset = fields::Int32("SC0000", 0);
// bookset name as typed (12 characters); upper-cased and padded to 12 it is the bookset key of the
// active-forms file records
inline constexpr TextField BooksetName = fields::Str("SC0015", 1, 12);
// bookset title shown in window captions ("List Type Totals: ", "Bookset Deletion Totals: ")
inline constexpr TextField BooksetTitle = fields::Str("SC0040", 2, 48);
// third 4-character piece of the stored user password (see SC0240)
inline constexpr TextField PasswordPiece3 = fields::Str("SC0080", 3, 4);
// job journal: kind of the long job in progress (0 none, 1 delete an item book, 2 close a claim, 4
// rename/change an item, 5 appreciation/depreciation run)
inline constexpr IntField JobKind = fields::Int16("SC0090", 4);
// job journal: state of the job, "1" started, "2" finished, "0" idle; "1" found at start-up resumes
// the job
inline constexpr TextField JobState = fields::Str("SC0095", 5, 1);
// job journal: step character of the job; claim closing: "1" at the start, then "2" to "5" as its
// steps complete (a resumed closing continues from it); "0" for a value run
inline constexpr TextField JobPhase = fields::Str("SC0096", 6, 1);
// job journal: book number the job works on (item-book deletion; item change)
inline constexpr IntField JobBook = fields::Int32("SC0100", 7);
// job journal: second integer parameter of the job (after SC0100); every job writes 0; loaded back
// with the other journal fields into the job in memory when a job is resumed at start
inline constexpr IntField JobNumber = fields::Int32("SC0110", 8);
// job journal: marker character of the job ("C" for a claim closing, "0" for a value run)
inline constexpr TextField JobListLetter = fields::Str("SC0114", 9, 1);
// job journal: entry number the job works on (the claim number for a claim closing)
inline constexpr IntField JobEntry = fields::Int32("SC0120", 10);
// job journal: fourth integer parameter of the job (after SC0120); every job writes 0; loaded back
// with the other journal fields when a job is resumed
inline constexpr IntField JobCount = fields::Int32("SC0130", 11);
// job journal: old upper-case item name of an item change (lets full recovery re-key the item's
// pictures)
inline constexpr TextField JobOldName = fields::Str("SC0140", 12, 24);
// job journal: new item name of an item change
inline constexpr TextField JobNewName = fields::Str("SC0150", 13, 24);
// sixth 4-character piece of the stored user password (see SC0240)
inline constexpr TextField PasswordPiece6 = fields::Str("SC0155", 14, 4);
// date-time the bookset was last opened (record 0: of the file); set at start and at close
inline constexpr DateField LastOpened = fields::DateTime("SC0170", 15);
// date-time the bookset was last closed (set at exit)
inline constexpr DateField LastClosed = fields::DateTime("SC0175", 16);
// date format flags, 2 characters "T"/"F": position 1 day before month, position 2 dash instead of
// slash (dd-mm-yyyy, dd/mm/yyyy, mm-dd-yyyy, mm/dd/yyyy)
inline constexpr TextField DateFormat = fields::Str("SC0180", 17, 2);
// backup reminder on; with SC0420 and SC1060 decides the reminder at exit (the one required field)
inline constexpr FlagField BackupReminderOn = fields::Required(fields::Bool("SC0190", 18));
// entity/place editor shows its contact panel (true) or its totals panel (false); the F2 toggle
// state, saved at exit
inline constexpr FlagField EditorShowsContact = fields::Bool("SC0200", 19);
// first 4-character piece of the stored user password (pieces in the order SC0240, SC0465, SC0080,
// SC0325, SC1005, SC0155; together the 24-character stored form of the user password, a salted
// hash; all empty when no password is set)
inline constexpr TextField PasswordPiece1 = fields::Str("SC0240", 20, 4);
// starts since the last backup: set to 1 by a successful backup, increased by 1 at every start
inline constexpr IntField StartsSinceBackup = fields::Int16("SC0260", 21);
// fourth 4-character piece of the stored user password (see SC0240)
inline constexpr TextField PasswordPiece4 = fields::Str("SC0325", 22, 4);
// height of the picture window (saved when it closes, used when it opens)
inline constexpr IntField PictureWindowHeight = fields::Int16("SC0330", 23);
// left of the picture window
inline constexpr IntField PictureWindowLeft = fields::Int16("SC0340", 24);
// top of the picture window
inline constexpr IntField PictureWindowTop = fields::Int16("SC0350", 25);
// width of the picture window
inline constexpr IntField PictureWindowWidth = fields::Int16("SC0360", 26);
// picture window option Item Name (show the item name), saved at exit
inline constexpr FlagField PictureShowsItemName = fields::Bool("SC0370", 27);
// picture window option Wrap Images, saved at exit
inline constexpr FlagField PictureWrapsImages = fields::Bool("SC0375", 28);
// picture window subject at exit: entry or book number (-1 = no picture window was open); restores
// the picture window at the next start
inline constexpr IntField PictureSubjectNumber = fields::Int32("SC0380", 29);
// picture window subject at exit: upper-case item name when the subject is an item
inline constexpr TextField PictureSubjectItem = fields::Str("SC0390", 30, 24);
// picture window subject at exit: sub-key (place number of a room, else 0)
inline constexpr IntField PictureSubjectParent = fields::Int32("SC0395", 31);
// picture window subject at exit: subject kind letter ("0" item, "B" book, else the list-type
// letter)
inline constexpr TextField PictureSubjectKind = fields::Str("SC0400", 32, 1);
// general option: activate the DELETE GUARD for items
inline constexpr FlagField DeleteGuardOn = fields::Bool("SC0410", 33);
// backup reminder interval in days, 1-14 (default 3; below 1 taken as 3, above 14 as 14)
inline constexpr IntField BackupReminderDays = fields::Int16("SC0420", 34);
// second 4-character piece of the stored user password (see SC0240)
inline constexpr TextField PasswordPiece2 = fields::Str("SC0465", 35, 4);
// general option: remember the main window location and size
inline constexpr FlagField RememberMainWindow = fields::Bool("SC0470", 36);
// height of the book list window (saved when it closes, used when it opens); -1 = not yet saved
inline constexpr IntField BookListHeight = fields::Int16("SC0480", 37);
// left of the book list window
inline constexpr IntField BookListLeft = fields::Int16("SC0490", 38);
inline constexpr IntField BookListTop = fields::Int16("SC0500", 39);  // top of the book list window
// width of the book list window
inline constexpr IntField BookListWidth = fields::Int16("SC0510", 40);
// height of the category list window (saved when it closes, used when it opens)
inline constexpr IntField CategoryListHeight = fields::Int16("SC0520", 41);
// left of the category list window
inline constexpr IntField CategoryListLeft = fields::Int16("SC0530", 42);
// top of the category list window
inline constexpr IntField CategoryListTop = fields::Int16("SC0540", 43);
// width of the category list window
inline constexpr IntField CategoryListWidth = fields::Int16("SC0550", 44);
// height of the policy list window (saved when it closes, used when it opens)
inline constexpr IntField PolicyListHeight = fields::Int16("SC0560", 45);
// left of the policy list window
inline constexpr IntField PolicyListLeft = fields::Int16("SC0570", 46);
// top of the policy list window
inline constexpr IntField PolicyListTop = fields::Int16("SC0580", 47);
// width of the policy list window
inline constexpr IntField PolicyListWidth = fields::Int16("SC0590", 48);
// height of the place list window (saved when it closes, used when it opens)
inline constexpr IntField PlaceListHeight = fields::Int16("SC0600", 49);
// left of the place list window
inline constexpr IntField PlaceListLeft = fields::Int16("SC0610", 50);
// top of the place list window
inline constexpr IntField PlaceListTop = fields::Int16("SC0620", 51);
// width of the place list window
inline constexpr IntField PlaceListWidth = fields::Int16("SC0630", 52);
// height of the room list window (saved when it closes, used when it opens)
inline constexpr IntField RoomListHeight = fields::Int16("SC0640", 53);
// left of the room list window
inline constexpr IntField RoomListLeft = fields::Int16("SC0650", 54);
inline constexpr IntField RoomListTop = fields::Int16("SC0660", 55);  // top of the room list window
// width of the room list window
inline constexpr IntField RoomListWidth = fields::Int16("SC0670", 56);
// height of the zone list window (saved when it closes, used when it opens)
inline constexpr IntField ZoneListHeight = fields::Int16("SC0680", 57);
// left of the zone list window
inline constexpr IntField ZoneListLeft = fields::Int16("SC0690", 58);
inline constexpr IntField ZoneListTop = fields::Int16("SC0700", 59);  // top of the zone list window
// width of the zone list window
inline constexpr IntField ZoneListWidth = fields::Int16("SC0710", 60);
// height of the box list window (saved when it closes, used when it opens)
inline constexpr IntField BoxListHeight = fields::Int16("SC0720", 61);
inline constexpr IntField BoxListLeft = fields::Int16("SC0730", 62);  // left of the box list window
inline constexpr IntField BoxListTop = fields::Int16("SC0740", 63);   // top of the box list window
// width of the box list window
inline constexpr IntField BoxListWidth = fields::Int16("SC0750", 64);
// height of the condition list window (saved when it closes, used when it opens)
inline constexpr IntField ConditionListHeight = fields::Int16("SC0760", 65);
// left of the condition list window
inline constexpr IntField ConditionListLeft = fields::Int16("SC0770", 66);
// top of the condition list window
inline constexpr IntField ConditionListTop = fields::Int16("SC0780", 67);
// width of the condition list window
inline constexpr IntField ConditionListWidth = fields::Int16("SC0790", 68);
// height of the entity list window (saved when it closes, used when it opens)
inline constexpr IntField EntityListHeight = fields::Int16("SC0800", 69);
// left of the entity list window
inline constexpr IntField EntityListLeft = fields::Int16("SC0810", 70);
// top of the entity list window
inline constexpr IntField EntityListTop = fields::Int16("SC0820", 71);
// width of the entity list window
inline constexpr IntField EntityListWidth = fields::Int16("SC0830", 72);
// categories: next entry number to give (list type C)
inline constexpr IntField NextCategory = fields::Int32("SC0840", 73);
// conditions: next entry number to give (list type O)
inline constexpr IntField NextCondition = fields::Int32("SC0850", 74);
// insurance policies: next entry number to give (list type I)
inline constexpr IntField NextPolicy = fields::Int32("SC0860", 75);
// places: next entry number to give (list type P)
inline constexpr IntField NextPlace = fields::Int32("SC0870", 76);
// entities: next entry number to give (list type E)
inline constexpr IntField NextEntity = fields::Int32("SC0880", 77);
// rooms: next entry number to give (list type R)
inline constexpr IntField NextRoom = fields::Int32("SC0890", 78);
// zones: next entry number to give (list type Z)
inline constexpr IntField NextZone = fields::Int32("SC0900", 79);
// boxes: next entry number to give (list type X)
inline constexpr IntField NextBox = fields::Int32("SC0910", 80);
// categories: number of entries (list type C); shown in "List Type Totals"
inline constexpr IntField CategoryCount = fields::Int32("SC0920", 81);
// insurance policies: number of entries (list type I); shown in "List Type Totals"
inline constexpr IntField PolicyCount = fields::Int32("SC0930", 82);
// conditions: number of entries (list type O); shown in "List Type Totals"
inline constexpr IntField ConditionCount = fields::Int32("SC0940", 83);
// entities: number of entries (list type E); shown in "List Type Totals"
inline constexpr IntField EntityCount = fields::Int32("SC0950", 84);
// places: number of entries (list type P); shown in "List Type Totals"
inline constexpr IntField PlaceCount = fields::Int32("SC0960", 85);
// rooms: number of entries (list type R); shown in "List Type Totals"
inline constexpr IntField RoomCount = fields::Int32("SC0970", 86);
// zones: number of entries (list type Z); shown in "List Type Totals"
inline constexpr IntField ZoneCount = fields::Int32("SC0980", 87);
// boxes: number of entries (list type X); shown in "List Type Totals"
inline constexpr IntField BoxCount = fields::Int32("SC0990", 88);
// picture window option Autosize Window, saved at exit
inline constexpr FlagField PictureAutosize = fields::Bool("SC1000", 89);
// fifth 4-character piece of the stored user password (see SC0240)
inline constexpr TextField PasswordPiece5 = fields::Str("SC1005", 90, 4);
// general option: require a category for items
inline constexpr FlagField CategoryRequired = fields::Bool("SC1010", 91);
// list windows: characters 1-10 the view modes, 11-20 the Display Zero flags ("T"/"F"), one each
// per list kind in the order box, category, claim, condition, entity, place, policy, room,
// warranty, zone
inline constexpr TextField ListViews = fields::Str("SC1020", 92, 20);
// top of the item editor (ITEM DETAIL) window, saved when it closes
inline constexpr IntField ItemEditorTop = fields::Int16("SC1030", 93);
// left of the item editor (ITEM DETAIL) window
inline constexpr IntField ItemEditorLeft = fields::Int16("SC1040", 94);
// general option: show the empty grid area grayed out
inline constexpr FlagField GrayEmptyGrid = fields::Bool("SC1050", 95);
// date-time of the last backup (written on the first System record just before the copy, restored
// if the copy fails); read by the backup reminder
inline constexpr DateField LastBackup = fields::DateTime("SC1060", 96);
// description of the last backup (empty when descriptions are off)
inline constexpr TextField BackupDescription = fields::Str("SC1070", 97, 256);
// folder of the last backup; initial folder of the backup and restore file dialogs
inline constexpr TextField BackupFolder = fields::Str("SC1080", 98, 256);
// open flag: set true at start, false at a clean exit; found true at start means the last session
// did not end cleanly and full recovery runs
inline constexpr FlagField OpenFlag = fields::Bool("SC1090", 99);
// place number whose rooms the room list window shows (chosen with Change Place)
inline constexpr IntField RoomListPlace = fields::Int32("SC1100", 100);
// reserved; never read or written
inline constexpr IntField Reserved1110 = fields::Int32("SC1110", 101);
// claims: number of entries (list type L); shown as "Total Claims"
inline constexpr IntField ClaimCount = fields::Int32("SC1120", 102);
// claims: next entry number to give (list type L)
inline constexpr IntField NextClaim = fields::Int32("SC1130", 103);
// height of the claim list window (saved when it closes, used when it opens)
inline constexpr IntField ClaimListHeight = fields::Int16("SC1140", 104);
// left of the claim list window
inline constexpr IntField ClaimListLeft = fields::Int16("SC1150", 105);
// top of the claim list window
inline constexpr IntField ClaimListTop = fields::Int16("SC1160", 106);
// width of the claim list window
inline constexpr IntField ClaimListWidth = fields::Int16("SC1170", 107);
// warranties: number of entries (list type W); shown as "Total Warranties"
inline constexpr IntField WarrantyCount = fields::Int32("SC1180", 108);
// warranties: next entry number to give (list type W)
inline constexpr IntField NextWarranty = fields::Int32("SC1190", 109);
// height of the warranty list window (saved when it closes, used when it opens)
inline constexpr IntField WarrantyListHeight = fields::Int16("SC1200", 110);
// left of the warranty list window
inline constexpr IntField WarrantyListLeft = fields::Int16("SC1210", 111);
// top of the warranty list window
inline constexpr IntField WarrantyListTop = fields::Int16("SC1220", 112);
// width of the warranty list window
inline constexpr IntField WarrantyListWidth = fields::Int16("SC1230", 113);
// colour index 0-8 of the zone list window (Black, Maroon, Green, Olive, Navy, Purple, Teal, Gray,
// Orange)
inline constexpr IntField ZoneListColor = fields::Int16("SC1240", 114);
// colour index 0-8 of the box list window
inline constexpr IntField BoxListColor = fields::Int16("SC1250", 115);
// colour index 0-8 of the category list window
inline constexpr IntField CategoryListColor = fields::Int16("SC1260", 116);
// colour index 0-8 of the claim list window
inline constexpr IntField ClaimListColor = fields::Int16("SC1270", 117);
// colour index 0-8 of the condition list window
inline constexpr IntField ConditionListColor = fields::Int16("SC1280", 118);
// colour index 0-8 of the entity list window
inline constexpr IntField EntityListColor = fields::Int16("SC1290", 119);
// colour index 0-8 of the policy list window
inline constexpr IntField PolicyListColor = fields::Int16("SC1300", 120);
// colour index 0-8 of the place list window
inline constexpr IntField PlaceListColor = fields::Int16("SC1310", 121);
// colour index 0-8 of the room list window
inline constexpr IntField RoomListColor = fields::Int16("SC1320", 122);
// colour index 0-8 of the warranty list window
inline constexpr IntField WarrantyListColor = fields::Int16("SC1330", 123);
// copy of SC0000 written at every start (full recovery reads it to find the bookset)
inline constexpr IntField BooksetCopy = fields::Int32("SC1360", 124);
// number of item books of the bookset ("Total books")
inline constexpr IntField BookCount = fields::Int32("SC1370", 125);
// next item-book number to give (user books are numbered above 24)
inline constexpr IntField NextBook = fields::Int32("SC1380", 126);
// record 0 only: number of the last active bookset, opened at the next start
inline constexpr IntField LastActiveBookset = fields::Int32("SC1390", 127);
// main window was maximized at exit
inline constexpr FlagField MainWindowMaximized = fields::Bool("SC1400", 128);
// main window height at exit (used when SC0470 is on)
inline constexpr IntField MainWindowHeight = fields::Int16("SC1410", 129);
// main window left at exit
inline constexpr IntField MainWindowLeft = fields::Int16("SC1420", 130);
inline constexpr IntField MainWindowTop = fields::Int16("SC1430", 131);  // main window top at exit
// main window width at exit
inline constexpr IntField MainWindowWidth = fields::Int16("SC1440", 132);
// list font name (one of Arial, Comic Sans MS, Courier, Courier New, MS Sans Serif, MS Serif, Times
// New Roman; falls back to MS Sans Serif 8 when not installed)
inline constexpr TextField ListFontName = fields::Str("SC1450", 133, 32);
inline constexpr IntField ListFontColor = fields::Int32("SC1460", 134);   // list font colour
inline constexpr IntField ListFontSize = fields::Int16("SC1470", 135);    // list font size (8-14)
inline constexpr FlagField ListFontBold = fields::Bool("SC1480", 136);    // list font bold
inline constexpr FlagField ListFontItalic = fields::Bool("SC1490", 137);  // list font italic
// version key of the System control record (32-bit integer compared by the verifier's version test;
// value left to the implementer)
inline constexpr IntField VersionKey = fields::Int32("SC1600", 138);
// bookset total volume, cubic feet part
inline constexpr IntField CubicFeet = fields::Int32("SC1610", 139);
// bookset total volume, cubic inches part (0-1727; 1728 carry into SC1610)
inline constexpr IntField CubicInches = fields::Int16("SC1620", 140);
// bookset total number of items
inline constexpr IntField ItemCount = fields::Int32("SC1630", 141);
// bookset total current value ("Total Current Value")
inline constexpr MoneyField CurrentValue = fields::Money("SC1640", 142);
inline constexpr MoneyField PaidAmount = fields::Money("SC1650", 143);  // bookset total amount paid
// bookset total replacement cost
inline constexpr MoneyField ReplacementValue = fields::Money("SC1660", 144);
// deletions counter: books deleted
inline constexpr IntField BooksDeleted = fields::Int32("SC1720", 145);
// deletions counter: list-type entries deleted
inline constexpr IntField EntriesDeleted = fields::Int32("SC1730", 146);
// deletions counter: image pointers (picture records) deleted
inline constexpr IntField PicturesDeleted = fields::Int32("SC1740", 147);
// deletions counter: addresses deleted
inline constexpr IntField AddressesDeleted = fields::Int32("SC1750", 148);
// deletions counter: item pointers (cross references) deleted
inline constexpr IntField LinksDeleted = fields::Int32("SC1760", 149);
// deletions counter: items deleted
inline constexpr IntField ItemsDeleted = fields::Int32("SC1770", 150);
// set true when a book is deleted
inline constexpr FlagField BookWasDeleted = fields::Bool("SC1800", 151);
// set true when a list-type entry is deleted
inline constexpr FlagField EntryWasDeleted = fields::Bool("SC1810", 152);
// set true when an image record is deleted
inline constexpr FlagField PictureWasDeleted = fields::Bool("SC1820", 153);
// reserved; never read or written
inline constexpr IntField Reserved1830 = fields::Int16("SC1830", 154);
// reserved; never read or written
inline constexpr IntField Reserved1840 = fields::Int16("SC1840", 155);
// reserved; never read or written
inline constexpr IntField Reserved1850 = fields::Int16("SC1850", 156);
// reserved; never read or written
inline constexpr IntField Reserved1860 = fields::Int16("SC1860", 157);
// height of the all-items list window (saved when it closes, used when it opens)
inline constexpr IntField AllItemsListHeight = fields::Int16("SC1870", 158);
// left of the all-items list window
inline constexpr IntField AllItemsListLeft = fields::Int16("SC1880", 159);
// top of the all-items list window
inline constexpr IntField AllItemsListTop = fields::Int16("SC1890", 160);
// width of the all-items list window
inline constexpr IntField AllItemsListWidth = fields::Int16("SC1900", 161);
// option characters "T"/"F": 1 beep on additions, 2 beep on changes, 3 beep on deletions, 4 beep on
// messages, 5 the add-picture dialog starts on the picture folder (\Images\) (else on the last
// folder, SC3400)
inline constexpr TextField BeepOptions = fields::Str("SC1910", 162, 24);
// current value option: how the current value of an item is calculated, "N" no calculation, "P"
// percentage of the amount paid, "R" percentage of the replacement cost
inline constexpr TextField ValueBasis = fields::Str("SC1970", 163, 1);
// current value option: percentage of the amount paid (at most 999.999; not zero when "P" is
// chosen)
inline constexpr FloatField PaidPercent = fields::Float("SC1980", 164);
// current value option: percentage of the replacement cost (at most 999.999; not zero when "R" is
// chosen)
inline constexpr FloatField ReplacementPercent = fields::Float("SC1990", 165);
// scheduled date of the appreciation/depreciation run in progress or last started (copied from
// SC2010 when a run starts)
inline constexpr DateField RunScheduledDate = fields::DateTime("SC2000", 166);
// date of the next scheduled appreciation/depreciation run; the run starts at start-up when it is
// due
inline constexpr DateField NextRunDate = fields::DateTime("SC2010", 167);
// bookset total current value just before the last appreciation/depreciation run (copied from
// SC1640 at the start of the run; the value-change report sets it against SC1640)
inline constexpr MoneyField ValueBeforeRun = fields::Money("SC2015", 168);
// option characters "T"/"F" (24): 3 negatives shown as -454.34 (else (454.34)), 4-7 confirm
// additions/changes/deletions/name changes, 8 Enter key moves between fields, 9-11
// benefactor/merchant/buyer required, 12 backup descriptions, 13 view character of the all- items
// window (not T/F), 14 show the install warning, 15 MACRS depreciation enabled, 18 first- run flag
// (cleared at first activation), 19 Windows classic; 1, 2, 16, 17 read but unused
inline constexpr TextField Options = fields::Str("SC2070", 169, 24);
// status totals: total claim amount of items on claims ("Total Claims")
inline constexpr MoneyField ClaimAmount = fields::Money("SC2170", 170);
// status totals: total current value of items on claims
inline constexpr MoneyField ClaimValue = fields::Money("SC2175", 171);
// status totals: number of items claimed
inline constexpr IntField ClaimItems = fields::Int32("SC2180", 172);
// status totals: total amount of items given away ("Total Gifts")
inline constexpr MoneyField GiftAmount = fields::Money("SC2190", 173);
// date through which the last appreciation/depreciation run computed values (written when the run
// completes); start of the next run's period
inline constexpr DateField RunThroughDate = fields::DateTime("SC2005", 174);
// reserved; never read or written
inline constexpr DateField Reserved2040 = fields::DateTime("SC2040", 175);
// status totals: number of items given away
inline constexpr IntField GiftItems = fields::Int32("SC2200", 176);
// status totals: total amount of lost items
inline constexpr MoneyField LostAmount = fields::Money("SC2210", 177);
// status totals: total amount of owned items (status OWN)
inline constexpr MoneyField OwnAmount = fields::Money("SC2230", 178);
// status totals: number of owned items
inline constexpr IntField OwnItems = fields::Int32("SC2240", 179);
// status totals: total amount of recycled items
inline constexpr MoneyField RecycleAmount = fields::Money("SC2250", 180);
// status totals: number of recycled items
inline constexpr IntField RecycleItems = fields::Int32("SC2260", 181);
// status totals: total amount of items to sell
inline constexpr MoneyField SellAmount = fields::Money("SC2270", 182);
// status totals: number of items to sell
inline constexpr IntField SellItems = fields::Int32("SC2280", 183);
// status totals: total amount of sold items
inline constexpr MoneyField SoldAmount = fields::Money("SC2290", 184);
// status totals: number of lost items
inline constexpr IntField LostItems = fields::Int32("SC2220", 185);
// status totals: number of sold items
inline constexpr IntField SoldItems = fields::Int32("SC2300", 186);
// status totals: total amount of stolen items
inline constexpr MoneyField StolenAmount = fields::Money("SC2310", 187);
// status totals: number of stolen items
inline constexpr IntField StolenItems = fields::Int32("SC2320", 188);
// status totals: total amount of trashed items
inline constexpr MoneyField TrashAmount = fields::Money("SC2330", 189);
// status totals: number of trashed items
inline constexpr IntField TrashItems = fields::Int32("SC2340", 190);
// size and location options, 7 characters "T"/"F": 1 require box location, 2 require item location,
// 3 require box size, 4 require item size, 5 require room size, 6 box full limit restriction on, 7
// room full limit restriction on
inline constexpr TextField SizeOptions = fields::Str("SC2350", 191, 7);
// global default for new items: beneficiary (entity number)
inline constexpr IntField DefaultBeneficiary = fields::Int32("SC2360", 192);
// global default for new items: contingent beneficiary (entity number)
inline constexpr IntField DefaultBeneficiary2 = fields::Int32("SC2370", 193);
// global default for new items: insurance policy (policy number)
inline constexpr IntField DefaultPolicy = fields::Int32("SC2380", 194);
// global default for new items: owner (entity number)
inline constexpr IntField DefaultOwner = fields::Int32("SC2390", 195);
// global default for new items: place (place number)
inline constexpr IntField DefaultPlace = fields::Int32("SC2400", 196);
// global default for new items: room (room number within the default place)
inline constexpr IntField DefaultRoom = fields::Int32("SC2410", 197);
// global default for new items: warranty (warranty number)
inline constexpr IntField DefaultWarranty = fields::Int32("SC2420", 198);
// "Use Default" flags for new items, 8 characters "T"/"F": 1 beneficiary, 2 contingent beneficiary,
// 3 box, 4 policy, 5 owner, 6 place, 7 room, 8 warranty (the box default itself is not stored)
inline constexpr TextField UseDefaults = fields::Str("SC2430", 199, 8);
// version number of the System control record (100; checked by the verifier's version test)
inline constexpr IntField VersionNumber = fields::Int16("SC2600", 200);
// general option "Value Grid Maximum in Years": maximum number of years of the value grid; not
// valid for list type windows
inline constexpr IntField ValueGridYears = fields::Int16("SC2610", 201);
// bookset total weight, pounds part
inline constexpr IntField Pounds = fields::Int32("SC3000", 202);
// bookset total weight, ounces part (0-15; 16 carry into SC3000)
inline constexpr IntField Ounces = fields::Int16("SC3010", 203);
// last folder pictures were loaded from (outside the picture folder (\Images\))
inline constexpr TextField LastPictureFolder = fields::Memo("SC3400", 204);
// reserved; never read or written
inline constexpr IntField Reserved3410 = fields::Int32("SC3410", 205);
inline constexpr IntField ListFindTop = fields::Int16("SC3420", 206);  // list-type find dialog: top
// list-type find dialog: left
inline constexpr IntField ListFindLeft = fields::Int16("SC3430", 207);
// list-type find dialog: maximized
inline constexpr FlagField ListFindMaximized = fields::Bool("SC3440", 208);
// list-type find dialog: close on find
inline constexpr FlagField ListFindCloses = fields::Bool("SC3445", 209);
inline constexpr IntField ItemFindTop = fields::Int16("SC3450", 210);   // item find dialog: top
inline constexpr IntField ItemFindLeft = fields::Int16("SC3460", 211);  // item find dialog: left
// item find dialog: maximized
inline constexpr FlagField ItemFindMaximized = fields::Bool("SC3470", 212);
// item find dialog: close on find
inline constexpr FlagField ItemFindCloses = fields::Bool("SC3475", 213);
// reserved; never read or written
inline constexpr DateField Reserved3480 = fields::DateTime("SC3480", 214);
// reserved; never read or written
inline constexpr IntField Reserved3490 = fields::Int32("SC3490", 215);
// reserved; never read or written
inline constexpr IntField Reserved3500 = fields::Int32("SC3500", 216);
// reserved; never read or written
inline constexpr IntField Reserved3510 = fields::Int32("SC3510", 217);
// reserved; never read or written
inline constexpr IntField Reserved3520 = fields::Int32("SC3520", 218);
// reserved; never read or written
inline constexpr IntField Reserved3530 = fields::Int32("SC3530", 219);

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "SC0000", ixPrimary};

}  // namespace schema::system
