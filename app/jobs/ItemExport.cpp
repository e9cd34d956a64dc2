/*
 * Writes the items of one book or of all item books of the current bookset as CSV, one column for
 * each row of ItemColumns. ExportItems first reads the books, the entry names and the picture
 * names into memory, so that names need only a lookup there; it then walks the items book by book
 * along the primary index, leaves out the statuses not asked for, and commits the file at the end.
 * The caller learns of a failure from Ok and Error in the result.
 */
#include "app/jobs/ItemExport.h"

#include <map>
#include <memory>
#include <tuple>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

namespace it = schema::items;

namespace {

using K = TItemColumnKind;

// Item books are numbered above the books the program keeps for itself.
constexpr int32_t kFirstItemBook = 25;
constexpr int32_t kProgressStep = 250;

// The names of the bookset's entries by letter, parent (a room's place) and
// number, read once.
class TEntryNames {
 public:
  // The rows of one bookset and book 0 lie together in the primary index, so the walk starts at
  // the first and ends at the first row of another.
  explicit TEntryNames(int32_t bookset) {
    std::unique_ptr<zdb::TZDBTable> lists(
        NewTableCursor(nullptr, "ListsCSV", schema::kListsTable,
                       {schema::lists::Bookset, schema::lists::Book, schema::lists::ListType,
                        schema::lists::Parent, schema::lists::Entry, schema::lists::Name}));
    lists->SetIndexName(schema::lists::PrimaryIndex);
    lists->Open();
    if (lists->LocateKey({bookset, 0})) {
      for (; !lists->Eof() && rowfields::Int(*lists, schema::lists::Bookset) == bookset &&
             rowfields::Int(*lists, schema::lists::Book) == 0;
           lists->Next()) {
        // Rooms are numbered within their place, so the parent is part of the key: room 3 of place
        // 2 is a different entry from room 3 of place 5.
        names_[{rowfields::Letter(*lists, schema::lists::ListType),
                rowfields::Int(*lists, schema::lists::Parent),
                rowfields::Int(*lists, schema::lists::Entry)}] =
            rowfields::Text(*lists, schema::lists::Name);
      }
    }
    lists->Close();
  }

  const std::string& Name(TListType letter, int32_t parent, int32_t number) const {
    // Gives a miss something lasting to return a reference to.
    static const std::string none;
    if (number <= 0) return none;
    auto it = names_.find({static_cast<char>(letter), parent, number});
    return it == names_.end() ? none : it->second;
  }

 private:
  std::map<std::tuple<char, int32_t, int32_t>, std::string> names_;
};

// The picture file names of the bookset's items by item key, in picture
// order, one a line.
std::map<std::string, std::string> PictureNames(int32_t bookset) {
  namespace im = schema::images;
  std::map<std::string, std::string> names;
  std::unique_ptr<zdb::TZDBTable> images(NewTableCursor(
      nullptr, "ImagesCSV", schema::kImagesTable,
      {im::Bookset, im::Marker, im::SubjectKind, im::SubjectParent, im::SubjectNumber,
       im::SubjectItem, im::Picture, im::InPictureFolder, im::FileName, im::FolderFileName}));
  images->SetIndexName(im::PrimaryIndex);
  images->Open();
  if (images->LocateKey({bookset, 0, "0"})) {
    for (; !images->Eof() && rowfields::Int(*images, im::Bookset) == bookset &&
           rowfields::Letter(*images, im::SubjectKind) == '0';
         images->Next()) {
      // The control row (number 0) is the first picture too.
      const std::string file = rowfields::Flag(*images, im::InPictureFolder)
                                   ? rowfields::Text(*images, im::FolderFileName)
                                   : rowfields::Text(*images, im::FileName);
      if (file.empty()) continue;
      // The key is the item's name as the images table has it, later looked up by the item's
      // UpperName. The line break goes only between names, so two files give "a.jpg", CR LF,
      // "b.jpg" with none at the end.
      std::string& line = names[rowfields::Text(*images, im::SubjectItem)];
      if (!line.empty()) line += "\r\n";
      line += file;
    }
  }
  images->Close();
  return names;
}

// The place of a status in ExportStatuses; -1 for one without a word.
int StatusIndex(TItemStatus status) {
  const auto& statuses = ExportStatuses();
  for (size_t i = 0; i < statuses.size(); ++i)
    if (statuses[i].Status == status) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::vector<TExportBook> ExportBooks(int32_t only) {
  namespace bk = schema::books;
  const int32_t bookset = CurrentBookset;
  std::vector<TExportBook> books;
  std::unique_ptr<zdb::TZDBTable> cursor(NewTableCursor(
      nullptr, "BooksCSV", schema::kBooksTable, {bk::Bookset, bk::Book, bk::Name, bk::ItemCount}));
  cursor->SetIndexName(bk::PrimaryIndex);
  cursor->Open();
  if (cursor->LocateKey({bookset})) {
    for (; !cursor->Eof() && rowfields::Int(*cursor, bk::Bookset) == bookset; cursor->Next()) {
      const int32_t no = rowfields::Int(*cursor, bk::Book);
      // A value of 0 in only means all item books. A book below 25 is left out even when asked for
      // by number.
      if (no < kFirstItemBook || (only != 0 && no != only)) continue;
      books.push_back(
          {no, rowfields::Text(*cursor, bk::Name), rowfields::Int(*cursor, bk::ItemCount)});
    }
  }
  cursor->Close();
  return books;
}

int32_t CountExportItems(const TItemExportRequest& request) {
  int32_t count = 0;
  // These are the counts stored with the books; the chosen statuses are not applied, so the file
  // may have fewer rows.
  for (const TExportBook& book : ExportBooks(request.BookNo)) count += book.Items;
  return count;
}

TItemExportResult ExportItems(const TItemExportRequest& request, const TExportProgress& progress) {
  TItemExportResult result;
  const int32_t bookset = CurrentBookset;
  const std::vector<TExportBook> books = ExportBooks(request.BookNo);
  const TEntryNames entries(bookset);
  const std::map<std::string, std::string> pictures = PictureNames(bookset);
  int32_t total = 0;
  for (const TExportBook& book : books) total += book.Items;

  TCsvExportFile file;
  if (!file.Open(request.Target)) {
    result.Error = file.Error();
    return result;
  }
  const std::vector<TItemColumn>& columns = ItemColumns();
  for (const TItemColumn& c : columns) file.Plain(c.Header);
  file.EndRow();

  std::unique_ptr<zdb::TZDBTable> items(NewTableCursor(nullptr, "ItemsCSV", schema::kItemsTable));
  items->SetIndexName(it::PrimaryIndex);
  items->Open();
  // Each column's field found once.
  std::vector<db::TField*> fields(columns.size(), nullptr);
  // Stays null for Book and Pictures, whose cells do not come from a field of the item.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].Field) fields[i] = rowfields::Field(*items, *columns[i].Field);
  db::TField* const bookField = rowfields::Field(*items, it::Book);
  db::TField* const booksetField = rowfields::Field(*items, it::Bookset);
  db::TField* const statusField = rowfields::Field(*items, it::Status);
  db::TField* const placeField = rowfields::Field(*items, it::Place);
  db::TField* const keyField = rowfields::Field(*items, it::UpperName);
  // A status that takes the item away keeps its location aside: that is
  // the location the user gave it, and what an import of the row restores.
  std::vector<db::TField*> asideFields(columns.size(), nullptr);
  // Columns are recognised by the address of their field. Document Box uses the letter Box too but
  // another field, so it gets no aside field and is read directly whatever the status.
  for (size_t i = 0; i < columns.size(); ++i) {
    const schema::FieldSpec* f = columns[i].Field;
    const schema::IntField* aside = f == &it::Box     ? &it::AsideBox
                                    : f == &it::Place ? &it::AsidePlace
                                    : f == &it::Room  ? &it::AsideRoom
                                    : f == &it::Zone  ? &it::AsideZone
                                                      : nullptr;
    if (aside) asideFields[i] = rowfields::Field(*items, *aside);
  }
  db::TField* const asidePlaceField = rowfields::Field(*items, it::AsidePlace);

  int32_t seen = 0;
  for (const TExportBook& book : books) {
    // A book without items has no row to find.
    if (!items->LocateKey({bookset, book.No})) continue;
    for (;
         !items->Eof() && booksetField->AsInteger() == bookset && bookField->AsInteger() == book.No;
         items->Next()) {
      // Items are counted before the status filter, as total counts them, so progress keeps pace
      // even when few rows are written.
      if (progress && ++seen % kProgressStep == 0) progress(seen, total);
      const std::string status = statusField->AsString();
      const int chosen = StatusIndex(ItemStatusOf(status));
      // An item whose status has no word is not written, whatever was chosen; it is counted so
      // that the caller can tell.
      if (chosen < 0) ++result.WithoutStatus;
      if (chosen < 0 || !request.Statuses[static_cast<size_t>(chosen)]) continue;
      // Items with one of these codes have their place, room, zone and box read from the aside
      // fields.
      const bool aside = IsOneOf(ItemStatusOf(status), "234678");
      for (size_t i = 0; i < columns.size(); ++i) {
        const TItemColumn& c = columns[i];
        db::TField* f = fields[i];
        switch (c.Kind) {
          case K::Book:
            file.Text(book.Name);
            break;
          case K::Text:
            PutField(file, TCsvValue::Text, *f);
            break;
          case K::Status:
            file.Plain(StatusWordOf(ItemStatusOf(status)));
            break;
          case K::Date:
            PutField(file, TCsvValue::Date, *f);
            break;
          case K::Flag:
            PutField(file, TCsvValue::Flag, *f);
            break;
          case K::Number:
            PutField(file, TCsvValue::Number, *f);
            break;
          case K::Money:
            PutField(file, TCsvValue::Money, *f);
            break;
          case K::Float:
            PutField(file, TCsvValue::Float, *f);
            break;
          case K::Entry: {
            // A room must be looked up under the place from the same set: with AsidePlace 2 and
            // AsideRoom 3 the key is place 2, room 3, while the ordinary place could give another
            // room or none. Other entries are looked up with parent 0.
            const bool fromAside = aside && asideFields[i];
            db::TField* parent = fromAside ? asidePlaceField : placeField;
            file.Text(entries.Name(c.Letter, c.Letter == TListType::Room ? parent->AsInteger() : 0,
                                   (fromAside ? asideFields[i] : f)->AsInteger()));
            break;
          }
          case K::Pictures: {
            // An item without pictures still gets its cell, an empty one, or the row would be a
            // cell short.
            auto p = pictures.find(keyField->AsString());
            file.Text(p == pictures.end() ? std::string() : p->second);
            break;
          }
        }
      }
      if (!file.EndRow()) break;
      ++result.Rows;
    }
  }
  items->Close();
  // The rows counted so far are taken back when Commit fails, so a failed export reports none.
  if (!file.Commit()) {
    result.Error = file.Error();
    result.Rows = 0;
    return result;
  }
  // Steps of 250 seldom end on the last item, so the end is reported on its own.
  if (progress) progress(total, total);
  result.Ok = true;
  return result;
}

}  // namespace app
