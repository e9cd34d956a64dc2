/*
 * Fills the Reports work table with the lines of the reports that group items under a list entry:
 * boxes, categories, locations, claims, policies, warranties and the roles of an entity.
 * TEntryFill turns the choices into a list letter, an optional role and filters, finds the entries
 * in Lists40 and follows each one's links in Cross to its items. Two kinds of line come from
 * elsewhere: items without a category from Items itself, closed claims from History. The tables
 * are the shared ones of DataMod, so index and current row matter: the writers read the entry from
 * the row where Lists40 stands. The location functions at the end hold the rules for place, room
 * and zone.
 */
#include "app/reports/EntryLines.h"

#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/LineWriting.h"
#include "app/reports/ReportWork.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using enum TItemReport;
using lines::SetDate;
using lines::SetInt;
using lines::SetText;
using lines::WriteLine;
namespace rt = schema::reports;
namespace it = schema::items;
namespace sr = schema::lists;
namespace xr = schema::cross;
namespace xh = schema::history;

// The upper end of the book range when no single book is chosen.
constexpr int32_t kHighestBook = 9999;
constexpr char kClaimOpen = '1', kClaimFiled = '2', kClaimPaid = '3', kClaimClosed = '5';

// Whose links an entity's lines follow: the item's field of the role must
// name the entity.
enum class TRole { None, Benefactor, MadeBy, Seller, Owner, Beneficiary };

// The letter as the one-character text that the key values and the type fields are compared with.
std::string LetterText(TListType letter) {
  return std::string(1, static_cast<char>(letter));
}

// An entry a line names: its number, name and key (LookupEntryForLine).
struct TLineEntry {
  int32_t Number = -1;
  std::string Name;
  std::string Key;
};

// The bookset-wide entry `entryNo` of the list type, from Lists by its
// primary key.
TLineEntry LookupEntryForLine(int32_t bookset, TListType letter, int32_t entryNo) {
  // Also a missing number yields a name and a key, never empty ones, so lines without a provider
  // or policy still form a group of their own. The leading "*" marks them apart from entries.
  if (entryNo < 1) return {-1, "*Not Specified", "*NOT SPECIFIED"};
  zdb::TZDBTable& lists = *DataMod->Lists;
  // The key is bookset, book 0, letter, parent 0 and entry number, so Lists must be on its primary
  // index; Run sets that before the walk.
  if (!lists.LocateKey({bookset, 0, LetterText(letter), 0, entryNo}))
    return {-1, "*Not Found", "*NOT FOUND"};
  return {rowfields::Int(lists, sr::Entry), rowfields::Text(lists, sr::Name),
          rowfields::Text(lists, sr::UpperName)};
}

// The fields of the cursors the walk reads at every link, found once.
struct TCrossRow {
  // The pointers belong to the cursor and give the values of its current row, so they are fetched
  // once per entry and read again after every Next.
  db::TField *Bookset, *Letter, *Parent, *Entry, *Book, *Key, *Name;
  explicit TCrossRow(const zdb::TZDBTable& cross) {
    auto f = [&](const schema::FieldSpec& spec) { return rowfields::Field(cross, spec); };
    Bookset = f(xr::Bookset);
    Letter = f(xr::ListType);
    Parent = f(xr::Parent);
    Entry = f(xr::Entry);
    Book = f(xr::ItemBook);
    Key = f(xr::ItemKey);
    Name = f(xr::ItemName);
  }
};

// One run of one report: the constructor settles what to walk and which filters hold, and Run does
// the walk. Lines are written from the current rows of the cursors, so a helper that moves
// lists40_ or cross_ would break the loops around it.
class TEntryFill {
 public:
  // Keeps a reference to the choices, which must outlive the object.
  explicit TEntryFill(const TReportChoices& choices);
  void Run();

 private:
  // The entry chosen in its list: whether one is, and its name.
  bool Particular() const;
  std::string ChosenName() const;

  // The writers below expect lists40_ to stand on the entry they are called for, except the one
  // for items without a category, which doesn't read it.
  void WriteEntryLines(int32_t entryNo);
  void WriteEmptyBoxLine(int32_t boxNo);
  void WriteUncategorizedLines(int32_t bookNo);
  void WriteClosedClaimLines();
  bool MatchBeneficiaries(std::string& primaryName, std::string& primaryKey,
                          std::string& contingentName, std::string& contingentKey) const;
  // The line's book from the link's book: "*ALL" when the books are one.
  void SetLineBook(int32_t bookNo);
  void SetLocationLine(const zdb::TZDBTable& items);
  // Both filters answer for one row only and move no cursor.
  bool RoleMatches(const zdb::TZDBTable& items, int32_t entryNo) const;
  bool ClaimWanted(char state) const;

  const TReportChoices& c_;
  const TItemReport type_;
  // Consolidated: the books make one group (never for type 2, whose book
  // list holds the boxes).
  const bool consolidated_;
  // Also decides, when no role is set, under which letter the links are looked up in Cross.
  TListType letter_ = TListType::Unset;  // the letter walked in Lists40
  TRole role_ = TRole::None;
  // Part of the key both of the room's entry and of its links; 0 for every other type of entry.
  int32_t subKey_ = 0;  // the chosen place of a room
  int32_t bookNo_ = 0;  // the one book, 0 for all books
  // The chosen beneficiaries' entry numbers; -1 while none is chosen.
  int32_t primary_ = -1, contingent_ = -1;
  // Filled only for the boxes by location and the three location reports.
  TChosenLocation location_;
  bool inRoom_ = false;  // a room chosen: the room's links are walked
  lines::TBookNames books_;
  zdb::TZDBTable& cross_;
  zdb::TZDBTable& items_;
  zdb::TZDBTable& lists40_;
};

// Translates the report type into a letter and a role. The five entity reports share one letter,
// because their entries lie in the same list; only the role tells them apart.
TEntryFill::TEntryFill(const TReportChoices& choices)
    : c_(choices),
      type_(choices.ReportType),
      consolidated_(choices.ReportType != BoxesByLocation && choices.Consolidated()),
      cross_(*DataMod->Cross),
      items_(*DataMod->Items),
      lists40_(*DataMod->Lists40) {
  switch (type_) {
    case BoxesByLocation:
    case ItemsInBoxes:
      letter_ = TListType::Box;
      break;
    case Categories:
      letter_ = TListType::Category;
      break;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      // A named room is walked by the room's own links. Otherwise the walk goes by place, and the
      // room choice is left to ItemInChosenLocation.
      inRoom_ = c_.Room == TLocationChoice::Named;
      letter_ = inRoom_ ? TListType::Room : TListType::Place;
      break;
    case Claims:
    case ClosedClaims:
      letter_ = TListType::Claim;
      break;
    case Policies:
      letter_ = TListType::Policy;
      break;
    case Warranties:
      letter_ = TListType::Warranty;
      break;
    case Benefactors:
      letter_ = TListType::Entity;
      role_ = TRole::Benefactor;
      break;
    case Manufacturers:
      letter_ = TListType::Entity;
      role_ = TRole::MadeBy;
      break;
    case Sellers:
      letter_ = TListType::Entity;
      role_ = TRole::Seller;
      break;
    case Owners:
      letter_ = TListType::Entity;
      role_ = TRole::Owner;
      break;
    case Beneficiaries:
      letter_ = TListType::Entity;
      role_ = TRole::Beneficiary;
      break;
    default:
      break;
  }
  if (IsType(type_, {BoxesByLocation, Locations, LocationsUnboxed, LocationsBoxed}))
    location_ = ResolveChosenLocation(c_);
  // Room entries hang under their place, so the place's number must have been resolved first.
  if (inRoom_) subKey_ = location_.Place;
  // For type 2 the book choice holds a box, not a book, and closed claims are written without
  // regard to books, so both keep 0.
  if (type_ != BoxesByLocation && type_ != ClosedClaims && c_.SingleBook())
    bookNo_ = BookNumberOf(c_.BookText);
  if (type_ == Beneficiaries) {
    // Positions 0 and 1 of the two beneficiary lists are fixed choices; names start at 2.
    if (c_.NineIndex >= 2) primary_ = ListEntryNumber(TListType::Entity, c_.NineText);
    if (c_.TenIndex >= 2) contingent_ = ListEntryNumber(TListType::Entity, c_.TenText);
  }
}

// Each list starts with its fixed choices, so the first index that means an entry differs: 1 for
// boxes, 2 for categories after "all" and "uncategorized", 4 for claims after the four choices of
// ClaimWanted.
bool TEntryFill::Particular() const {
  switch (type_) {
    case BoxesByLocation:
      return c_.BookIndex >= 1;
    case Categories:
      return c_.OrderIndex >= 2;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      return inRoom_ || c_.Place == TLocationChoice::Named;
    case Claims:
      return c_.OrderIndex >= 4;
    case Beneficiaries:
      return c_.NineIndex >= 2;
    default:
      return c_.OrderIndex >= 1;
  }
}

// Must name the same control that Particular tests, since Run looks this text up in the list.
std::string TEntryFill::ChosenName() const {
  switch (type_) {
    case BoxesByLocation:
      return c_.BookText;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      return inRoom_ ? c_.RoomText : c_.PlaceText;
    case Beneficiaries:
      return c_.NineText;
    default:
      return c_.OrderText;
  }
}

// Opens the tables and sets their indexes, then writes either the one chosen entry or all entries
// of the letter that pass the filters. The tables are prepared before the transaction starts.
void TEntryFill::Run() {
  // 1. The work table; Lists on its primary index for the look-ups.
  OpenEmptyReports();
  // LookupEntryForLine reads Lists by entry number while the walk itself runs on Lists40, so a
  // look-up doesn't lose the walk's place.
  DataMod->Lists->SetIndexName(schema::lists::PrimaryIndex);
  // 2. The closed claims' rows.
  if (type_ == ClosedClaims) TDataMod::OpenOnFirstUse(*DataMod->History, xh::PrimaryIndex);
  // 3. The cursors of the walk; Cross gets its index back at the end.
  TDataMod::OpenOnFirstUse(items_, it::ByItemAllIndex);
  TDataMod::OpenOnFirstUse(lists40_, sr::ByNameIndex);
  // Cross may already be open on an index another user relies on; it is opened only if closed, and
  // the index it had is remembered.
  if (!cross_.Active()) TDataMod::OpenOnFirstUse(cross_, xr::PrimaryIndex);
  const std::string crossIndex = cross_.IndexName();
  // Runs on each way out of Run, an exception included.
  zdb::TZDBOnExit restore([&] { cross_.SetIndexName(crossIndex); });
  // WriteEntryLines looks for links by bookset, letter, parent and entry, the order of this index.
  cross_.SetIndexName(xr::ByTypeIndex);
  const std::string letter = LetterText(letter_);

  lines::InOneTransaction([&] {
    // 4. One entry chosen.
    if (Particular()) {
      // Looks the name up within its parent, so a room "Closet" is found in the chosen place and
      // not in another one. A name that isn't in the list gives an empty report. The returns in
      // here leave only the transaction's body.
      if (!lists40_.LocateKey({c_.BooksetNo, 0, letter, subKey_, schema::KeyName(ChosenName())}))
        return;
      // A chosen entry skips the filters of the walk below: a chosen box is listed wherever it
      // stands, a chosen claim in whatever state it is. Only the closed claims check the state
      // themselves.
      if (type_ == ClosedClaims)
        WriteClosedClaimLines();
      else
        WriteEntryLines(rowfields::Int(lists40_, sr::Entry));
      return;
    }
    // 5. The items without a category.
    if (type_ == Categories) {
      // The second choice asks for these items alone; with "all" they come before the categories
      // if the unassigned ones are wanted.
      if (c_.OrderIndex == 1 || c_.Unassigned) WriteUncategorizedLines(bookNo_);
      // 6. Those alone.
      if (c_.OrderIndex == 1) return;
    }
    // 8. Every entry of the letter, in name order.
    lists40_.LocateNearestKey({c_.BooksetNo, 0, letter});
    db::TField* bookset = rowfields::Field(lists40_, sr::Bookset);
    db::TField* book = rowfields::Field(lists40_, sr::Book);
    db::TField* type = rowfields::Field(lists40_, sr::ListType);
    // The nearest row may already belong to another letter or bookset, so the test comes before
    // the first line as well; an empty list writes nothing.
    for (; !lists40_.Eof() && bookset->AsInteger() == c_.BooksetNo && book->AsInteger() == 0 &&
           type->AsString() == letter;
         lists40_.Next()) {
      const int32_t entryNo = rowfields::Int(lists40_, sr::Entry);
      switch (letter_) {
        case TListType::Box:
          // Bites for type 2 only; for the items in boxes the function lets every box through.
          if (BoxInChosenLocation(c_, location_, rowfields::Int(lists40_, sr::BoxPlace),
                                  rowfields::Int(lists40_, sr::BoxRoom),
                                  rowfields::Int(lists40_, sr::BoxZone)))
            WriteEntryLines(entryNo);
          break;
        case TListType::Claim:
          // Closed claims are taken by their state alone; the other claim report goes by the
          // chosen state.
          if (type_ == ClosedClaims) {
            if (rowfields::Letter(lists40_, sr::Status) == kClaimClosed) WriteClosedClaimLines();
          } else if (ClaimWanted(rowfields::Letter(lists40_, sr::Status))) {
            WriteEntryLines(entryNo);
          }
          break;
        default:
          WriteEntryLines(entryNo);
          break;
      }
    }
  });
}

// The first choice means every claim still in progress, which leaves out the closed ones. From 4
// on the list holds claim names, and Run has dealt with those before.
bool TEntryFill::ClaimWanted(char state) const {
  switch (c_.OrderIndex) {
    case 0:
      return state == kClaimOpen || state == kClaimFiled || state == kClaimPaid;
    case 1:
      return state == kClaimOpen;
    case 2:
      return state == kClaimFiled;
    case 3:
      return state == kClaimPaid;
    default:
      return false;
  }
}

// Sets the common key first and replaces it only when books form groups. Consolidated lines
// therefore share one Group1 and leave Text1, the book's name, unset.
void TEntryFill::SetLineBook(int32_t bookNo) {
  SetText(rt::Group1, kAllLinesKey);
  if (consolidated_ || type_ == BoxesByLocation) return;
  const lines::TLineBook& book = books_.Of(bookNo);
  SetText(rt::Group1, book.Key);
  SetText(rt::Text1, book.Name);
}

// Writes one line per link of the entry that passes the filters. Texts that are the same for all
// lines are read before the loop, so they cost one look-up per entry and not one per item.
void TEntryFill::WriteEntryLines(int32_t entryNo) {
  // The entry's own texts (the current Lists40 row), and its provider or
  // policy, looked up once.
  const std::string entryKey = rowfields::Text(lists40_, sr::UpperName);
  const std::string entryName = rowfields::Text(lists40_, sr::Name);
  // Stays without a name for letters that have no partner; the end of the line's code relies on
  // that.
  TLineEntry partner;
  if (letter_ == TListType::Policy || letter_ == TListType::Warranty)
    partner =
        LookupEntryForLine(c_.BooksetNo, TListType::Entity, rowfields::Int(lists40_, sr::Provider));
  else if (letter_ == TListType::Claim)
    partner = LookupEntryForLine(c_.BooksetNo, TListType::Policy,
                                 rowfields::Int(lists40_, sr::ClaimPolicy));
  const std::string claimState =
      letter_ == TListType::Claim ? rowfields::Text(lists40_, sr::Status) : std::string();

  // Cross knows an entity's links but not their role, so an entity's walk meets items linked for
  // any reason and must check each of them against the item's own field.
  const TListType crossLetter = role_ == TRole::None ? letter_ : TListType::Entity;
  const std::string crossText = LetterText(crossLetter);
  // Finds the nearest key, not necessarily a match; atEntry decides whether the entry has links at
  // all.
  cross_.LocateNearestKey({c_.BooksetNo, crossText, subKey_, entryNo});
  const TCrossRow link(cross_);
  // The links of the entry: its room's place too, so that a room's walk
  // never runs into the room of the same number of another place.
  auto atEntry = [&] {
    return !cross_.Eof() && link.Bookset->AsInteger() == c_.BooksetNo &&
           link.Letter->AsString() == crossText && link.Parent->AsInteger() == subKey_ &&
           link.Entry->AsInteger() == entryNo;
  };
  if (!atEntry()) {
    // A box without items still gets a line, so that it appears in the list of boxes; other
    // entries without links are left out.
    if (type_ == BoxesByLocation) WriteEmptyBoxLine(entryNo);
    return;
  }
  for (; atEntry(); cross_.Next()) {
    const int32_t linkBook = link.Book->AsInteger();
    // a. One book only (not the boxes of type 2).
    if (bookNo_ != 0 && linkBook != bookNo_) continue;
    const std::string itemKey = link.Key->AsString();
    // The function returns false when the link is to give no line, which is why values may be set
    // before the last check is made.
    WriteLine([&] {
      // b. The book.
      SetLineBook(linkBook);
      // -1 stands for "no single book" and goes with the common key in Group1.
      const int32_t lineBook = consolidated_ || type_ == BoxesByLocation ? -1 : linkBook;
      switch (letter_) {
        case TListType::Place:
        case TListType::Room: {
          // d. The item's location.
          if (!items_.LocateKey({c_.BooksetNo, itemKey})) return false;
          SetLocationLine(items_);
          return ItemInChosenLocation(c_, location_, inRoom_, rowfields::Int(items_, it::Box),
                                      rowfields::Int(items_, it::Room),
                                      rowfields::Int(items_, it::Zone));
        }
        case TListType::Entity: {
          if (!items_.LocateKey({c_.BooksetNo, itemKey})) return false;
          if (role_ == TRole::Beneficiary) {
            // f. The primary beneficiary.
            const char status = rowfields::Letter(items_, it::Status);
            // Drops items that the entity is linked to in some other role, for example as the
            // seller.
            if (rowfields::Int(items_, it::Beneficiary) != entryNo) return false;
            // Only items with the status Own or Sell count for a beneficiary.
            if (status != ToChar(TItemStatus::Own) && status != ToChar(TItemStatus::Sell))
              return false;
            std::string primaryName, primaryKey, contingentName, contingentKey;
            if (!MatchBeneficiaries(primaryName, primaryKey, contingentName, contingentKey))
              return false;
            SetText(rt::Group2, primaryKey);
            // The contingent beneficiary makes a group of its own only in the second order;
            // otherwise the common key keeps the lines of one primary beneficiary together.
            SetText(rt::Group3, c_.OrderIndex == 1 ? contingentKey : std::string(kAllLinesKey));
            SetText(rt::Group4, itemKey);
            SetInt(rt::Number1, lineBook);
            SetInt(rt::Number2, entryNo);
            SetInt(rt::Number3, rowfields::Int(items_, it::Beneficiary2));
            SetText(rt::Text2, primaryName);
            SetText(rt::Text3, contingentName);
            SetText(rt::Text4, rowfields::Text(items_, it::ItemName));
            return true;
          }
          // e. The entity of the report's role.
          if (!RoleMatches(items_, entryNo)) return false;
          break;
        }
        default:
          break;
      }
      // c. The entry and the item.
      SetText(rt::Group2, entryKey);
      SetText(rt::Group3, itemKey);
      SetDate(rt::WrittenAt, rtl::Now());
      SetDate(rt::LineDate, 0);
      SetInt(rt::Number1, lineBook);
      SetInt(rt::Number2, entryNo);
      SetText(rt::Text2, entryName);
      SetText(rt::Text3, link.Name->AsString());
      // Categories, boxes and the entity roles end here. Policies and warranties go on with their
      // provider, claims with their policy, and the "*Not Specified" entry counts as a partner
      // too.
      if (partner.Name.empty()) return true;
      SetText(rt::Group4, partner.Key);
      SetInt(rt::Number4, partner.Number);
      SetText(rt::Text4, partner.Name);
      if (letter_ == TListType::Claim) SetText(rt::Text5, claimState);
      return true;
    });
  }
}

// Only for the four roles with a single field each; beneficiaries have their own check in
// WriteEntryLines, so they fall under the default.
bool TEntryFill::RoleMatches(const zdb::TZDBTable& items, int32_t entryNo) const {
  switch (role_) {
    case TRole::Benefactor:
      return rowfields::Int(items, it::Benefactor) == entryNo;
    case TRole::MadeBy:
      return rowfields::Int(items, it::MadeBy) == entryNo;
    case TRole::Seller:
      return rowfields::Int(items, it::Merchant) == entryNo;
    case TRole::Owner:
      return rowfields::Int(items, it::Owner) == entryNo;
    default:
      return false;
  }
}

// The chosen order sets how deep the lines are grouped: PLACE fills Group2 only, ZONE fills Group2
// to Group4, and any other order stops at the room in Group3. Levels not used get the common key,
// so they don't split a group. The numbers of place, room and zone are written in each case.
void TEntryFill::SetLocationLine(const zdb::TZDBTable& items) {
  const int32_t place = rowfields::Int(items, it::Place);
  const int32_t room = rowfields::Int(items, it::Room);
  const int32_t zone = rowfields::Int(items, it::Zone);
  SetInt(rt::Number1, rowfields::Int(items, it::Book));
  SetInt(rt::Number2, place);
  SetInt(rt::Number3, room);
  SetInt(rt::Number4, zone);
  const std::string placeName = rowfields::Text(items, it::PlaceName);
  SetText(rt::Group2, lines::GroupKey(place, placeName));
  // A number below 1 means no place is assigned, so no name is shown; GroupKey gets the number as
  // well to form the key. Room and zone are handled the same way.
  SetText(rt::Text2, place < 1 ? std::string() : placeName);
  SetText(rt::Group3, kAllLinesKey);
  SetText(rt::Group4, kAllLinesKey);
  // Upper-cased so that the comparison doesn't depend on how the choice is spelled on the form.
  const std::string order = rtl::AnsiUpperCase(c_.OrderText);
  if (order != "PLACE") {
    const std::string roomName = rowfields::Text(items, it::RoomName);
    SetText(rt::Group3, lines::GroupKey(room, roomName));
    SetText(rt::Text3, room < 1 ? std::string() : roomName);
  }
  if (order == "ZONE") {
    const std::string zoneName = rowfields::Text(items, it::ZoneName);
    SetText(rt::Group4, lines::GroupKey(zone, zoneName));
    SetText(rt::Text4, zone < 1 ? std::string() : zoneName);
  }
  SetText(rt::Group5, rowfields::Text(items, it::UpperName));
  SetText(rt::Text5, rowfields::Text(items, it::ItemName));
}

// Applies the two beneficiary choices to the current item and hands back the names and keys for
// its line. The caller has already made sure that the entry in lists40_ is the item's primary
// beneficiary, so the primary name comes from that row without a look-up.
bool TEntryFill::MatchBeneficiaries(std::string& primaryName, std::string& primaryKey,
                                    std::string& contingentName, std::string& contingentKey) const {
  const int32_t primary = rowfields::Int(items_, it::Beneficiary);
  const int32_t contingent = rowfields::Int(items_, it::Beneficiary2);
  if (primary_ > 0 && primary != primary_) return false;
  primaryName = rowfields::Text(lists40_, sr::Name);
  primaryKey = rtl::AnsiUpperCase(primaryName);
  // The second choice wants items without a contingent beneficiary: Beneficiary2 = 0 passes, 7
  // doesn't.
  if (c_.TenIndex == 1 && contingent > 0) return false;
  // A chosen name that gave no entry number matches nothing, rather than the items whose
  // contingent field is 0.
  if (c_.TenIndex >= 2 && (contingent_ <= 0 || contingent != contingent_)) return false;
  if (contingent > 0) {
    contingentName = ListEntryName(TListType::Entity, contingent);
    contingentKey = rtl::AnsiUpperCase(contingentName);
  } else {
    // The same mark serves as name and key, so these lines form one group.
    contingentName = contingentKey = kUnassignedKey;
  }
  return true;
}

// Group3 holds a marker where an item's key would stand, and Text3, the item's name, isn't set.
// Reads the box from the row where lists40_ stands.
void TEntryFill::WriteEmptyBoxLine(int32_t boxNo) {
  WriteLine([&] {
    SetText(rt::Group1, kAllLinesKey);
    SetText(rt::Group2, rowfields::Text(lists40_, sr::UpperName));
    SetText(rt::Group3, kNothingKey);
    SetDate(rt::WrittenAt, rtl::Now());
    SetDate(rt::LineDate, 0);
    SetInt(rt::Number1, 0);
    SetInt(rt::Number2, boxNo);
    SetText(rt::Text2, rowfields::Text(lists40_, sr::Name));
    return true;
  });
}

// These items have no category entry whose links could be followed, so Items is walked itself,
// book by book, on the index of bookset, book and category.
void TEntryFill::WriteUncategorizedLines(int32_t bookNo) {
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  // With book 12 chosen the range is 12 to 12; with all books it goes from the lowest book number
  // allowed by the choices up to 9999.
  const int32_t low = bookNo != 0 ? bookNo : c_.MinBookNo;
  const int32_t high = bookNo != 0 ? bookNo : kHighestBook;
  items_.SetIndexName(it::ByCategoryIndex);
  // WriteEntryLines finds items by bookset and item key, which needs the former index, so it is
  // put back even if a line fails.
  zdb::TZDBOnExit back([&] { items_.SetIndexName(it::ByItemAllIndex); });
  db::TField* itemBookset = rowfields::Field(items_, it::Bookset);
  db::TField* itemBook = rowfields::Field(items_, it::Book);
  db::TField* itemCategory = rowfields::Field(items_, it::Category);
  books.LocateNearestKey({c_.BooksetNo, low});
  for (; !books.Eof() && rowfields::Int(books, schema::books::Bookset) == c_.BooksetNo &&
         rowfields::Int(books, schema::books::Book) <= high;
       books.Next()) {
    const int32_t book = rowfields::Int(books, schema::books::Book);
    if (book < low) continue;
    const std::string bookKey = rowfields::Text(books, schema::books::UpperName);
    const std::string bookName = rowfields::Text(books, schema::books::Name);
    // Category 0 is the mark of an item without one. The search starts anew for each book, which
    // skips the categorized items of the book before.
    items_.LocateNearestKey({c_.BooksetNo, book, 0});
    // The walk of a book ends at an item of another book or with a
    // category.
    for (; !items_.Eof() && itemBookset->AsInteger() == c_.BooksetNo &&
           itemBook->AsInteger() == book && itemCategory->AsInteger() == 0;
         items_.Next()) {
      WriteLine([&] {
        SetText(rt::Group1, consolidated_ ? std::string(kAllLinesKey) : bookKey);
        // The lines form one group per book under the unassigned key, or a single group when the
        // books are consolidated.
        SetText(rt::Group2, kUnassignedKey);
        SetText(rt::Group3, rowfields::Text(items_, it::UpperName));
        SetDate(rt::WrittenAt, rtl::Now());
        SetDate(rt::LineDate, 0);
        SetInt(rt::Number1, consolidated_ ? -1 : book);
        if (!consolidated_) SetText(rt::Text1, bookName);
        SetText(rt::Text3, rowfields::Text(items_, it::ItemName));
        return true;
      });
    }
  }
}

// Takes the items of a closed claim from History, by the claim's key, and neither from Cross nor
// from Items; the item names are therefore those kept in the history rows.
void TEntryFill::WriteClosedClaimLines() {
  // Run calls this for a chosen claim without testing its state, so the test is needed here too.
  if (rowfields::Letter(lists40_, sr::Status) != kClaimClosed) return;
  zdb::TZDBTable& history = *DataMod->History;
  const std::string claimKey = rowfields::Text(lists40_, sr::UpperName);
  const std::string kind = LetterText(TListType::Claim);
  history.LocateNearestKey({kind, claimKey});
  db::TField* historyKind = rowfields::Field(history, xh::Kind);
  db::TField* historyClaim = rowfields::Field(history, xh::ClaimKey);
  auto atClaim = [&] {
    return !history.Eof() && historyKind->AsString() == kind &&
           historyClaim->AsString() == claimKey;
  };
  // A closed claim without history rows gets no line, and its policy needn't be looked up.
  if (!atClaim()) return;
  const TLineEntry policy = LookupEntryForLine(c_.BooksetNo, TListType::Policy,
                                               rowfields::Int(lists40_, sr::ClaimPolicy));
  const int32_t claimNo = rowfields::Int(lists40_, sr::Entry);
  for (; atClaim(); history.Next()) {
    WriteLine([&] {
      SetText(rt::Group1, kAllLinesKey);
      SetText(rt::Group2, historyClaim->AsString());
      SetText(rt::Group3, rowfields::Text(history, xh::ItemKey));
      SetText(rt::Group4, policy.Key);
      SetDate(rt::WrittenAt, rtl::Now());
      SetDate(rt::LineDate, 0);
      // Written with book 0 and the common key, so closed claims are never split by book.
      SetInt(rt::Number1, 0);
      SetInt(rt::Number2, claimNo);
      SetInt(rt::Number4, policy.Number);
      SetText(rt::Text2, rowfields::Text(history, xh::ClaimName));
      SetText(rt::Text3, rowfields::Text(history, xh::ItemName));
      SetText(rt::Text4, policy.Name);
      return true;
    });
  }
}

}  // namespace

// Turns the three choices into numbers: 0 for all, -1 for unassigned, otherwise the entry's
// number. The name is looked up only when one is chosen, as `named` runs in that case alone.
TChosenLocation ResolveChosenLocation(const TReportChoices& c) {
  auto number = [](TLocationChoice choice, auto named) -> int32_t {
    switch (choice) {
      case TLocationChoice::All:
        return 0;
      case TLocationChoice::Unassigned:
        return -1;
      case TLocationChoice::Named:
        return named();
    }
    return 0;
  };
  TChosenLocation l;
  l.Place = number(c.Place, [&] { return ListEntryNumber(TListType::Place, c.PlaceText); });
  // Room numbers are found within a place, so l.Place must be set before this line.
  l.Room = number(c.Room, [&] { return RoomNumberOf(l.Place, c.RoomText); });
  l.Zone = number(c.Zone, [&] { return ListEntryNumber(TListType::Zone, c.ZoneText); });
  return l;
}

// The link that led to the item has already settled its place, or its room when `inRoom` is set;
// what remains is the box test and the level below.
bool ItemInChosenLocation(const TReportChoices& c, const TChosenLocation& l, bool inRoom,
                          int32_t box, int32_t room, int32_t zone) {
  if (c.ReportType == LocationsUnboxed && box > 0) return false;
  if (c.ReportType == LocationsBoxed && box <= 0) return false;
  // A named room always comes with `inRoom`, so l.Room is 0 or -1 here: 0 lets any item of the
  // place through, -1 only those with room 0. The zone isn't looked at.
  if (!inRoom) return l.Room != -1 || room == 0;
  if (l.Zone == -1) return zone == 0;
  // With zone 4 chosen an item in zone 4 passes and one in zone 0 or 5 doesn't; 0 takes them all.
  return l.Zone == 0 || zone == l.Zone;
}

// Compares from place to zone and stops at the first level that is "all" or "unassigned". With
// place 3 and all rooms, a box in place 3, room 8 passes whatever its zone, and a box in place 5
// fails at once.
bool BoxInChosenLocation(const TReportChoices& c, const TChosenLocation& l, int32_t place,
                         int32_t room, int32_t zone) {
  if (c.ReportType != BoxesByLocation) return true;
  if (l.Place == 0) return true;
  if (l.Place == -1) return place == 0;
  if (place != l.Place) return false;
  if (l.Room == 0) return true;
  if (l.Room == -1) return room == 0;
  if (room != l.Room) return false;
  if (l.Zone == 0) return true;
  if (l.Zone == -1) return zone == 0;
  return zone == l.Zone;
}

// The object lives for this call only, so its reference to the choices stays valid throughout.
void FillEntryLines(const TReportChoices& choices) {
  TEntryFill fill(choices);
  fill.Run();
}

}  // namespace app
