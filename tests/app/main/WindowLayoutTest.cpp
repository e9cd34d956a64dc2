// The geometry of Cascade and Arrange as tables: which kinds take part and
// where each child goes.
#include "app/main/WindowLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using K = TChildKind;

TEST(ChildKind, ComesFromTheCaptionsFirstCharacters) {
  // The beginning of the caption decides, so whatever follows, such as a book or box name, does
  // not matter. "Item Books" and "Item List: Attic" part only at the sixth character.
  const std::pair<const char*, K> cases[] = {
      {"Item Books", K::BookList},
      {"ALL ITEMS", K::ItemList},
      {"Item List: Attic", K::ItemList},
      {"Items In Box: Crate", K::ItemList},
      {"Boxes", K::Browser},
      {"Categories", K::Browser},
      {"Rooms in House", K::Browser},
      {"Zones", K::Browser},
      {"Pictures - LAMP", K::Pictures},
      {"View Item", K::ItemEditor},
      {"Edit Item", K::ItemEditor},
      {"New Item", K::ItemEditor},
      {"Bookset Totals", K::None},
      {"", K::None},
  };
  for (auto [caption, kind] : cases) EXPECT_EQ(ChildKindOf(caption), kind) << caption;
}

// All children share one size. The width goes by the widest kind present: 560 with an item editor,
// then 480 with a book list, 468 with item lists, 368 with browsers and 348 for pictures alone.
// The height depends on the combination: pictures raise browsers from 244 to 286, but leave item
// lists at 238.
TEST(Cascade, OneSizeByTheKindsTakingPartAt22PixelSteps) {
  struct Case {
    const char* name;
    std::vector<K> kinds;
    // Height comes before width here, while TChildPlace takes left, top, width and height.
    int height, width;
  } cases[] = {
      {"book list and two item lists", {K::BookList, K::ItemList, K::ItemList}, 280, 480},
      {"book list with pictures", {K::BookList, K::Pictures}, 286, 480},
      {"an item editor sizes all", {K::BookList, K::ItemEditor, K::Browser}, 400, 560},
      {"item lists and browsers", {K::ItemList, K::Browser}, 244, 468},
      {"item lists, browsers, pictures", {K::ItemList, K::Browser, K::Pictures}, 286, 468},
      {"item lists with pictures", {K::ItemList, K::Pictures}, 238, 468},
      {"browsers", {K::Browser, K::Browser}, 244, 368},
      {"browsers with pictures", {K::Pictures, K::Browser}, 286, 368},
      {"pictures alone", {K::Pictures}, 286, 348},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TChildPlace> places = CascadeLayout(c.kinds);
    ASSERT_EQ(places.size(), c.kinds.size());
    for (size_t i = 0; i < places.size(); ++i) {
      // The third child, at index 2, stands at 44, 44.
      int offset = 22 * static_cast<int>(i);
      EXPECT_EQ(places[i], (TChildPlace{offset, offset, c.width, c.height})) << i;
    }
  }
  // A child of no kind keeps its place and takes none of the steps.
  std::vector<TChildPlace> places = CascadeLayout({K::ItemList, K::None, K::ItemList});
  // The second item list has index 2 but takes the second step, 22, because steps count the
  // children taking part.
  EXPECT_EQ(places[2], (TChildPlace{22, 22, 468, 238}));
}

// What ArrangeLayout asked for, by child, and the sequence in which it asked.
struct Arranged {
  std::vector<TChildPlace> places;
  std::vector<size_t> order;
};

// A takenHeight of 0 plays a window that accepts the height offered. Any other value plays one
// that ends up with a height of its own, which the callback must report.
Arranged Arrange(const std::vector<TArrangedChild>& children, int childCount, int width, int height,
                 int takenHeight = 0) {
  Arranged out;
  // Children that are never placed keep an empty place, which is what {} stands for in the table
  // below.
  out.places.resize(children.size());
  ArrangeLayout(children, childCount, width, height, [&](size_t i, const TChildPlace& p) {
    out.places[i] = p;
    out.order.push_back(i);
    return takenHeight ? takenHeight : p.Height;
  });
  return out;
}

// Forty pixels of the height stay free and the rest is shared: 700 gives two children 330 each,
// while 900 gives three 286 each and the remaining 2 to the first. Three item lists of 238 need
// 714 and do not fit 500, so they keep that height and lose 16 more pixels of width. Pictures are
// 4 to 3, rounded down: 560 high makes 746 wide.
TEST(Arrange, StacksTheChildrenAndGrowsThemToFillTheHeight) {
  struct Case {
    const char* name;
    std::vector<TArrangedChild> children;
    // The count covers all children of the frame, including those of no kind, so it can exceed the
    // length of the list, as in the last case.
    int childCount, width, height;
    std::vector<TChildPlace> places;
  } cases[] = {
      {"one item list fills the height less 40 and the width less 5",
       {{K::ItemList, 200}},
       1,
       1000,
       600,
       {{0, 0, 995, 560}}},
      {"one browser in a low frame keeps its standard height",
       {{K::Browser, 100}},
       1,
       1000,
       270,
       {{0, 0, 995, 244}}},
      {"one picture window is 4 to 3", {{K::Pictures, 100}}, 1, 1000, 600, {{0, 0, 746, 560}}},
      {"book list and item list share the height",
       {{K::BookList, 200}, {K::ItemList, 200}},
       2,
       1000,
       700,
       {{0, 0, 995, 330}, {0, 330, 995, 330}}},
      {"book list, item list and browser",
       {{K::BookList, 100}, {K::ItemList, 100}, {K::Browser, 100}},
       3,
       1000,
       900,
       {{0, 0, 995, 288}, {0, 288, 995, 286}, {0, 574, 995, 286}}},
      {"too many to fit: standard heights, narrower for the scroll bar",
       {{K::ItemList, 238}, {K::ItemList, 238}, {K::ItemList, 238}},
       3,
       1000,
       500,
       {{0, 0, 979, 238}, {0, 238, 979, 238}, {0, 476, 979, 238}}},
      {"pictures below an item editor, which ends the arrangement",
       {{K::Pictures, 100}, {K::ItemEditor, 400}, {K::ItemList, 100}},
       3,
       1200,
       900,
       {{0, 0, 381, 286}, {0, 286, 560, 400}, {}}},
      {"an item editor and a picture window grow the pictures",
       {{K::Pictures, 100}, {K::ItemEditor, 400}},
       2,
       1000,
       900,
       {{0, 0, 613, 460}, {0, 460, 560, 400}}},
      {"an item editor with a child of no kind grows nothing",
       {{K::ItemEditor, 300}},
       2,
       1000,
       900,
       {{0, 0, 560, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arranged a = Arrange(c.children, c.childCount, c.width, c.height);
    EXPECT_EQ(a.places, c.places);
  }
}

TEST(Arrange, StacksEachChildBelowTheHeightTheOneBeforeTook) {
  // Each child is offered (700 - 40) / 2 = 330 but takes 150. The second must then start at 150,
  // since starting at 330 would leave a gap.
  Arranged a = Arrange({{K::ItemList, 100}, {K::ItemList, 100}}, 2, 1000, 700, 150);
  EXPECT_EQ(a.places[1].Top, 150);
  EXPECT_EQ(a.order, (std::vector<size_t>{0, 1})) << "bottom child first";
}

}  // namespace
}  // namespace app
