// The System table: one row per bookset with its name and title, counters
// and next numbers, running totals, options (flag strings read by position,
// position 1 the first character), window places, job journal, backup and
// value-run dates and the stored user password. Row 0 is also the control
// row of the whole file: last active bookset SC1390, open flag SC1090,
// last-open date SC0170, version number SC2600 and version key SC1600.
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kSystemFields[] = {
    // bookset number; primary key. Record 0 is the control record of the whole file (last active
    // bookset SC1390, open flag SC1090, last-open date SC0170); the other settings are read from
    // the record of the current bookset
    Int32("SC0000"),
    // bookset name as typed (12 characters); upper-cased and padded to 12 it is the bookset key of
    // the active-forms file records
    Str("SC0015", 12),
    // bookset title shown in window captions ("List Type Totals: ", "Bookset Deletion Totals: ")
    Str("SC0040", 48),
    Str("SC0080", 4),  // third 4-character piece of the stored user password (see SC0240)
    // job journal: kind of the long job in progress (0 none, 1 delete an item book, 2 close a
    // claim, 4 rename/change an item, 5 appreciation/depreciation run)
    Int16("SC0090"),
    // job journal: state of the job, "1" started, "2" finished, "0" idle; "1" found at start-up
    // resumes the job
    Str("SC0095", 1),
    // job journal: step character of the job; claim closing: "1" at the start, then "2" to "5" as
    // its steps complete (a resumed closing continues from it); "0" for a value run
    Str("SC0096", 1),
    Int32("SC0100"),  // job journal: book number the job works on (item-book deletion; item change)
    // job journal: second integer parameter of the job (after SC0100); every job writes 0; loaded
    // back with the other journal fields into the job in memory when a job is resumed at start
    Int32("SC0110"),
    // job journal: marker character of the job ("C" for a claim closing, "0" for a value run)
    Str("SC0114", 1),
    // job journal: entry number the job works on (the claim number for a claim closing)
    Int32("SC0120"),
    // job journal: fourth integer parameter of the job (after SC0120); every job writes 0; loaded
    // back with the other journal fields when a job is resumed
    Int32("SC0130"),
    // job journal: old upper-case item name of an item change (lets full recovery re-key the item's
    // pictures)
    Str("SC0140", 24),
    Str("SC0150", 24),  // job journal: new item name of an item change
    Str("SC0155", 4),  // sixth 4-character piece of the stored user password (see SC0240)
    // date-time the bookset was last opened (record 0: of the file); set at start and at close
    DateTime("SC0170"),
    DateTime("SC0175"),  // date-time the bookset was last closed (set at exit)
    // date format flags, 2 characters "T"/"F": position 1 day before month, position 2 dash instead
    // of slash (dd-mm-yyyy, dd/mm/yyyy, mm-dd-yyyy, mm/dd/yyyy)
    Str("SC0180", 2),
    // backup reminder on; with SC0420 and SC1060 decides the reminder at exit (the one required
    // field)
    Required(Bool("SC0190")),
    // entity/place editor shows its contact panel (true) or its totals panel (false); the F2 toggle
    // state, saved at exit
    Bool("SC0200"),
    // first 4-character piece of the stored user password (pieces in the order SC0240, SC0465,
    // SC0080, SC0325, SC1005, SC0155; together the 24-character stored form of the user password, a
    // salted hash; all empty when no password is set)
    Str("SC0240", 4),
    // starts since the last backup: set to 1 by a successful backup, increased by 1 at every start
    Int16("SC0260"),
    Str("SC0325", 4),  // fourth 4-character piece of the stored user password (see SC0240)
    Int16("SC0330"),  // height of the picture window (saved when it closes, used when it opens)
    Int16("SC0340"),  // left of the picture window
    Int16("SC0350"),  // top of the picture window
    Int16("SC0360"),  // width of the picture window
    Bool("SC0370"),  // picture window option Item Name (show the item name), saved at exit
    Bool("SC0375"),  // picture window option Wrap Images, saved at exit
    // picture window subject at exit: entry or book number (-1 = no picture window was open);
    // restores the picture window at the next start
    Int32("SC0380"),
    // picture window subject at exit: upper-case item name when the subject is an item
    Str("SC0390", 24),
    Int32("SC0395"),  // picture window subject at exit: sub-key (place number of a room, else 0)
    // picture window subject at exit: subject kind letter ("0" item, "B" book, else the list-type
    // letter)
    Str("SC0400", 1),
    Bool("SC0410"),  // general option: activate the DELETE GUARD for items
    // backup reminder interval in days, 1-14 (default 3; below 1 taken as 3, above 14 as 14)
    Int16("SC0420"),
    Str("SC0465", 4),  // second 4-character piece of the stored user password (see SC0240)
    Bool("SC0470"),  // general option: remember the main window location and size
    // height of the book list window (saved when it closes, used when it opens); -1 = not yet saved
    Int16("SC0480"),
    Int16("SC0490"),  // left of the book list window
    Int16("SC0500"),  // top of the book list window
    Int16("SC0510"),  // width of the book list window
    // height of the category list window (saved when it closes, used when it opens)
    Int16("SC0520"),
    Int16("SC0530"),  // left of the category list window
    Int16("SC0540"),  // top of the category list window
    Int16("SC0550"),  // width of the category list window
    Int16("SC0560"),  // height of the policy list window (saved when it closes, used when it opens)
    Int16("SC0570"),  // left of the policy list window
    Int16("SC0580"),  // top of the policy list window
    Int16("SC0590"),  // width of the policy list window
    Int16("SC0600"),  // height of the place list window (saved when it closes, used when it opens)
    Int16("SC0610"),  // left of the place list window
    Int16("SC0620"),  // top of the place list window
    Int16("SC0630"),  // width of the place list window
    Int16("SC0640"),  // height of the room list window (saved when it closes, used when it opens)
    Int16("SC0650"),  // left of the room list window
    Int16("SC0660"),  // top of the room list window
    Int16("SC0670"),  // width of the room list window
    Int16("SC0680"),  // height of the zone list window (saved when it closes, used when it opens)
    Int16("SC0690"),  // left of the zone list window
    Int16("SC0700"),  // top of the zone list window
    Int16("SC0710"),  // width of the zone list window
    Int16("SC0720"),  // height of the box list window (saved when it closes, used when it opens)
    Int16("SC0730"),  // left of the box list window
    Int16("SC0740"),  // top of the box list window
    Int16("SC0750"),  // width of the box list window
    // height of the condition list window (saved when it closes, used when it opens)
    Int16("SC0760"),
    Int16("SC0770"),  // left of the condition list window
    Int16("SC0780"),  // top of the condition list window
    Int16("SC0790"),  // width of the condition list window
    Int16("SC0800"),  // height of the entity list window (saved when it closes, used when it opens)
    Int16("SC0810"),  // left of the entity list window
    Int16("SC0820"),  // top of the entity list window
    Int16("SC0830"),  // width of the entity list window
    Int32("SC0840"),  // categories: next entry number to give (list type C)
    Int32("SC0850"),  // conditions: next entry number to give (list type O)
    Int32("SC0860"),  // insurance policies: next entry number to give (list type I)
    Int32("SC0870"),  // places: next entry number to give (list type P)
    Int32("SC0880"),  // entities: next entry number to give (list type E)
    Int32("SC0890"),  // rooms: next entry number to give (list type R)
    Int32("SC0900"),  // zones: next entry number to give (list type Z)
    Int32("SC0910"),  // boxes: next entry number to give (list type X)
    Int32("SC0920"),  // categories: number of entries (list type C); shown in "List Type Totals"
    // insurance policies: number of entries (list type I); shown in "List Type Totals"
    Int32("SC0930"),
    Int32("SC0940"),  // conditions: number of entries (list type O); shown in "List Type Totals"
    Int32("SC0950"),  // entities: number of entries (list type E); shown in "List Type Totals"
    Int32("SC0960"),  // places: number of entries (list type P); shown in "List Type Totals"
    Int32("SC0970"),  // rooms: number of entries (list type R); shown in "List Type Totals"
    Int32("SC0980"),  // zones: number of entries (list type Z); shown in "List Type Totals"
    Int32("SC0990"),  // boxes: number of entries (list type X); shown in "List Type Totals"
    Bool("SC1000"),  // picture window option Autosize Window, saved at exit
    Str("SC1005", 4),  // fifth 4-character piece of the stored user password (see SC0240)
    Bool("SC1010"),  // general option: require a category for items
    // list windows: characters 1-10 the view modes, 11-20 the Display Zero flags ("T"/"F"), one
    // each per list kind in the order box, category, claim, condition, entity, place, policy, room,
    // warranty, zone
    Str("SC1020", 20),
    Int16("SC1030"),  // top of the item editor (ITEM DETAIL) window, saved when it closes
    Int16("SC1040"),  // left of the item editor (ITEM DETAIL) window
    Bool("SC1050"),  // general option: show the empty grid area grayed out
    // date-time of the last backup (written on the first System record just before the copy,
    // restored if the copy fails); read by the backup reminder
    DateTime("SC1060"),
    Str("SC1070", 256),  // description of the last backup (empty when descriptions are off)
    // folder of the last backup; initial folder of the backup and restore file dialogs
    Str("SC1080", 256),
    // open flag: set true at start, false at a clean exit; found true at start means the last
    // session did not end cleanly and full recovery runs
    Bool("SC1090"),
    // place number whose rooms the room list window shows (chosen with Change Place)
    Int32("SC1100"),
    Int32("SC1110"),  // reserved; never read or written
    Int32("SC1120"),  // claims: number of entries (list type L); shown as "Total Claims"
    Int32("SC1130"),  // claims: next entry number to give (list type L)
    Int16("SC1140"),  // height of the claim list window (saved when it closes, used when it opens)
    Int16("SC1150"),  // left of the claim list window
    Int16("SC1160"),  // top of the claim list window
    Int16("SC1170"),  // width of the claim list window
    Int32("SC1180"),  // warranties: number of entries (list type W); shown as "Total Warranties"
    Int32("SC1190"),  // warranties: next entry number to give (list type W)
    // height of the warranty list window (saved when it closes, used when it opens)
    Int16("SC1200"),
    Int16("SC1210"),  // left of the warranty list window
    Int16("SC1220"),  // top of the warranty list window
    Int16("SC1230"),  // width of the warranty list window
    // colour index 0-8 of the zone list window (Black, Maroon, Green, Olive, Navy, Purple, Teal,
    // Gray, Orange)
    Int16("SC1240"),
    Int16("SC1250"),  // colour index 0-8 of the box list window
    Int16("SC1260"),  // colour index 0-8 of the category list window
    Int16("SC1270"),  // colour index 0-8 of the claim list window
    Int16("SC1280"),  // colour index 0-8 of the condition list window
    Int16("SC1290"),  // colour index 0-8 of the entity list window
    Int16("SC1300"),  // colour index 0-8 of the policy list window
    Int16("SC1310"),  // colour index 0-8 of the place list window
    Int16("SC1320"),  // colour index 0-8 of the room list window
    Int16("SC1330"),  // colour index 0-8 of the warranty list window
    // copy of SC0000 written at every start (full recovery reads it to find the bookset)
    Int32("SC1360"),
    Int32("SC1370"),  // number of item books of the bookset ("Total books")
    Int32("SC1380"),  // next item-book number to give (user books are numbered above 24)
    Int32("SC1390"),  // record 0 only: number of the last active bookset, opened at the next start
    Bool("SC1400"),  // main window was maximized at exit
    Int16("SC1410"),  // main window height at exit (used when SC0470 is on)
    Int16("SC1420"),  // main window left at exit
    Int16("SC1430"),  // main window top at exit
    Int16("SC1440"),  // main window width at exit
    // list font name (one of Arial, Comic Sans MS, Courier, Courier New, MS Sans Serif, MS Serif,
    // Times New Roman; falls back to MS Sans Serif 8 when not installed)
    Str("SC1450", 32),
    Int32("SC1460"),  // list font colour
    Int16("SC1470"),  // list font size (8-14)
    Bool("SC1480"),  // list font bold
    Bool("SC1490"),  // list font italic
    // version key of the System control record (32-bit integer compared by the verifier's version
    // test; value left to the implementer)
    Int32("SC1600"),
    Int32("SC1610"),  // bookset total volume, cubic feet part
    Int16("SC1620"),  // bookset total volume, cubic inches part (0-1727; 1728 carry into SC1610)
    Int32("SC1630"),  // bookset total number of items
    Money("SC1640"),  // bookset total current value ("Total Current Value")
    Money("SC1650"),  // bookset total amount paid
    Money("SC1660"),  // bookset total replacement cost
    Int32("SC1720"),  // deletions counter: books deleted
    Int32("SC1730"),  // deletions counter: list-type entries deleted
    Int32("SC1740"),  // deletions counter: image pointers (picture records) deleted
    Int32("SC1750"),  // deletions counter: addresses deleted
    Int32("SC1760"),  // deletions counter: item pointers (cross references) deleted
    Int32("SC1770"),  // deletions counter: items deleted
    Bool("SC1800"),  // set true when a book is deleted
    Bool("SC1810"),  // set true when a list-type entry is deleted
    Bool("SC1820"),  // set true when an image record is deleted
    Int16("SC1830"),  // reserved; never read or written
    Int16("SC1840"),  // reserved; never read or written
    Int16("SC1850"),  // reserved; never read or written
    Int16("SC1860"),  // reserved; never read or written
    // height of the all-items list window (saved when it closes, used when it opens)
    Int16("SC1870"),
    Int16("SC1880"),  // left of the all-items list window
    Int16("SC1890"),  // top of the all-items list window
    Int16("SC1900"),  // width of the all-items list window
    // option characters "T"/"F": 1 beep on additions, 2 beep on changes, 3 beep on deletions, 4
    // beep on messages, 5 the add-picture dialog starts on the picture folder (\Images\) (else on
    // the last folder, SC3400)
    Str("SC1910", 24),
    // current value option: how the current value of an item is calculated, "N" no calculation, "P"
    // percentage of the amount paid, "R" percentage of the replacement cost
    Str("SC1970", 1),
    // current value option: percentage of the amount paid (at most 999.999; not zero when "P" is
    // chosen)
    Float("SC1980"),
    // current value option: percentage of the replacement cost (at most 999.999; not zero when "R"
    // is chosen)
    Float("SC1990"),
    // scheduled date of the appreciation/depreciation run in progress or last started (copied from
    // SC2010 when a run starts)
    DateTime("SC2000"),
    // date of the next scheduled appreciation/depreciation run; the run starts at start-up when it
    // is due
    DateTime("SC2010"),
    // bookset total current value just before the last appreciation/depreciation run (copied from
    // SC1640 at the start of the run; the value-change report sets it against SC1640)
    Money("SC2015"),
    // option characters "T"/"F" (24): 3 negatives shown as -454.34 (else (454.34)), 4-7 confirm
    // additions/changes/deletions/name changes, 8 Enter key moves between fields, 9-11
    // benefactor/merchant/buyer required, 12 backup descriptions, 13 view character of the all-
    // items window (not T/F), 14 show the install warning, 15 MACRS depreciation enabled, 18 first-
    // run flag (cleared at first activation), 19 Windows classic; 1, 2, 16, 17 read but unused
    Str("SC2070", 24),
    Money("SC2170"),  // status totals: total claim amount of items on claims ("Total Claims")
    Money("SC2175"),  // status totals: total current value of items on claims
    Int32("SC2180"),  // status totals: number of items claimed
    Money("SC2190"),  // status totals: total amount of items given away ("Total Gifts")
    // date through which the last appreciation/depreciation run computed values (written when the
    // run completes); start of the next run's period
    DateTime("SC2005"),
    DateTime("SC2040"),  // reserved; never read or written
    Int32("SC2200"),  // status totals: number of items given away
    Money("SC2210"),  // status totals: total amount of lost items
    Money("SC2230"),  // status totals: total amount of owned items (status OWN)
    Int32("SC2240"),  // status totals: number of owned items
    Money("SC2250"),  // status totals: total amount of recycled items
    Int32("SC2260"),  // status totals: number of recycled items
    Money("SC2270"),  // status totals: total amount of items to sell
    Int32("SC2280"),  // status totals: number of items to sell
    Money("SC2290"),  // status totals: total amount of sold items
    Int32("SC2220"),  // status totals: number of lost items
    Int32("SC2300"),  // status totals: number of sold items
    Money("SC2310"),  // status totals: total amount of stolen items
    Int32("SC2320"),  // status totals: number of stolen items
    Money("SC2330"),  // status totals: total amount of trashed items
    Int32("SC2340"),  // status totals: number of trashed items
    // size and location options, 7 characters "T"/"F": 1 require box location, 2 require item
    // location, 3 require box size, 4 require item size, 5 require room size, 6 box full limit
    // restriction on, 7 room full limit restriction on
    Str("SC2350", 7),
    Int32("SC2360"),  // global default for new items: beneficiary (entity number)
    Int32("SC2370"),  // global default for new items: contingent beneficiary (entity number)
    Int32("SC2380"),  // global default for new items: insurance policy (policy number)
    Int32("SC2390"),  // global default for new items: owner (entity number)
    Int32("SC2400"),  // global default for new items: place (place number)
    Int32("SC2410"),  // global default for new items: room (room number within the default place)
    Int32("SC2420"),  // global default for new items: warranty (warranty number)
    // "Use Default" flags for new items, 8 characters "T"/"F": 1 beneficiary, 2 contingent
    // beneficiary, 3 box, 4 policy, 5 owner, 6 place, 7 room, 8 warranty (the box default itself is
    // not stored)
    Str("SC2430", 8),
    // version number of the System control record (100; checked by the verifier's version test)
    Int16("SC2600"),
    // general option "Value Grid Maxium in Years": maximum number of years of the value grid; not
    // valid for list type windows
    Int16("SC2610"),
    Int32("SC3000"),  // bookset total weight, pounds part
    Int16("SC3010"),  // bookset total weight, ounces part (0-15; 16 carry into SC3000)
    // last folder pictures were loaded from (outside the picture folder (\Images\))
    Memo("SC3400"),
    Int32("SC3410"),  // reserved; never read or written
    Int16("SC3420"),  // list-type find dialog: top
    Int16("SC3430"),  // list-type find dialog: left
    Bool("SC3440"),  // list-type find dialog: maximized
    Bool("SC3445"),  // list-type find dialog: close on find
    Int16("SC3450"),  // item find dialog: top
    Int16("SC3460"),  // item find dialog: left
    Bool("SC3470"),  // item find dialog: maximized
    Bool("SC3475"),  // item find dialog: close on find
    DateTime("SC3480"),  // reserved; never read or written
    Int32("SC3490"),  // reserved; never read or written
    Int32("SC3500"),  // reserved; never read or written
    Int32("SC3510"),  // reserved; never read or written
    Int32("SC3520"),  // reserved; never read or written
    Int32("SC3530"),  // reserved; never read or written
};
// clang-format on

constexpr IndexSpec kSystemIndexes[] = {
    {"idxPrimaryKey", "SC0000", ixPrimary},
};

}  // namespace

constinit const TableSpec kSystemTable = {"zd018001", "System", kSystemFields, kSystemIndexes, {}};

}  // namespace schema
