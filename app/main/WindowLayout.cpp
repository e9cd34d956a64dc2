/*
 * Works out window places from captions, kinds and sizes, without touching a window. Both layouts
 * first count the kinds taking part, since the sizes depend on which ones are there together.
 * CascadeLayout answers a list of equal-sized places. ArrangeLayout decides whether the stack
 * fits, lets Grow share out the spare pixels when it does, and then hands the places one by one to
 * a callback, whose answer moves the next one down.
 */
#include "app/main/WindowLayout.h"

#include <algorithm>

namespace app {

namespace {

// substr stops at the caption's end, so a caption shorter than the prefix simply does not match.
bool Starts(std::string_view caption, std::string_view prefix) {
  return caption.substr(0, prefix.size()) == prefix;
}

// The standard heights of Arrange.
constexpr int kEditorHeight = 400;
constexpr int kEditorWidth = 560;
constexpr int kBookListHeight = 280;
constexpr int kItemListHeight = 238;
constexpr int kBrowserHeight = 244;
constexpr int kPicturesHeight = 286;

struct Counts {
  bool editor = false, bookList = false, pictures = false;
  int itemLists = 0, browsers = 0;
};

// `kindOf` picks the kind out of a child, so that plain kinds and TArrangedChild share one count.
// Editor, book list and pictures are only noted as present.
template <class T, class KindOf>
Counts Count(const std::vector<T>& children, KindOf kindOf) {
  Counts c;
  for (const T& child : children) {
    switch (kindOf(child)) {
      case TChildKind::ItemEditor:
        c.editor = true;
        break;
      case TChildKind::BookList:
        c.bookList = true;
        break;
      case TChildKind::Pictures:
        c.pictures = true;
        break;
      case TChildKind::ItemList:
        ++c.itemLists;
        break;
      case TChildKind::Browser:
        ++c.browsers;
        break;
      case TChildKind::None:
        break;
    }
  }
  return c;
}

// The heights per kind that Arrange grows.
struct Heights {
  int book, item, browser, pictures;
};

// Grows the heights until `extra` is used up, one rule per round (the
// first that applies). A rule that would grow more windows than pixels are
// left, or grows none, ends the growing with what is reached.
void Grow(Heights& h, int extra, const Counts& c) {
  const int nI = c.itemLists, nL = c.browsers, nP = c.pictures ? 1 : 0;
  // Grows `windows` heights by one each when enough is left; false when the
  // growing has to end.
  auto step = [&](int windows, std::initializer_list<int*> grown) {
    // One round costs a pixel for each window: with 3 windows and 2 pixels left, nothing grows.
    if (windows <= 0 || windows > extra) return false;
    for (int* v : grown) ++*v;
    extra -= windows;
    return true;
  };
  // Lower heights are raised until they meet the next one, then all grow together. A height that
  // no window uses is set at no cost, so that the next rule applies. With a book list, one item
  // list and 100 spare pixels, 6 lift the item height to 244, 36 lift it to 280, 12 bring both to
  // 286, and the last 46 bring both to 309.
  while (extra > 0) {
    if (c.bookList) {
      if (h.browser > h.item) {
        if (nI == 0)
          h.item = h.browser;
        else if (!step(nI, {&h.item}))
          return;
      } else if (h.browser < h.book) {
        if (nL == 0)
          h.browser = h.book;
        else if (!step(nI + nL, {&h.item, &h.browser}))
          return;
      } else if (h.book < h.pictures) {
        if (!step(nI + nL + 1, {&h.book, &h.browser, &h.item})) {
          // Too few pixels are left for one round, so the book list takes the remainder.
          h.book += extra;
          extra = 0;
        }
      } else if (!step(nI + nL + nP + 1, {&h.book, &h.browser, &h.item, &h.pictures})) {
        h.book += extra;
        extra = 0;
      }
    } else if (nI > 0) {
      if (h.browser > h.item) {
        if (!step(nI, {&h.item})) return;
      } else if (h.browser < h.pictures) {
        if (nL == 0)
          h.browser = h.pictures;
        else if (!step(nI + nL, {&h.browser, &h.item}))
          return;
      } else if (!step(nI + nL + nP, {&h.item, &h.browser, &h.pictures})) {
        if (c.pictures) h.pictures += extra;
        extra = 0;
      }
    } else {
      if (h.browser < h.pictures) {
        if (nL == 0)
          h.browser = h.pictures;
        else if (!step(nL, {&h.browser}))
          return;
      } else if (nL + nP == 0) {
        return;  // only an item editor: nothing grows
      } else if (!step(nL + nP, {&h.browser, &h.pictures})) {
        if (c.pictures) h.pictures += extra;
        extra = 0;
      }
    }
  }
}

}  // namespace

// The comparison minds case and sees only the start: "Items In Box: 3" is an item list by "Items",
// while "ITEMS" names no kind.
TChildKind ChildKindOf(std::string_view caption) {
  if (Starts(caption, "Item Book")) return TChildKind::BookList;
  if (Starts(caption, "ALL ITEMS") || Starts(caption, "Item List") || Starts(caption, "Items"))
    return TChildKind::ItemList;
  for (std::string_view p :
       {"Boxes", "Categ", "Claim", "Condi", "Entit", "Insur", "Place", "Rooms", "Warra", "Zones"})
    if (Starts(caption, p)) return TChildKind::Browser;
  if (Starts(caption, "Pictu")) return TChildKind::Pictures;
  for (std::string_view p : {"Vie", "Edi", "New"})
    if (Starts(caption, p)) return TChildKind::ItemEditor;
  return TChildKind::None;
}

std::vector<TChildPlace> CascadeLayout(const std::vector<TChildKind>& bottomToTop) {
  Counts c = Count(bottomToTop, [](TChildKind k) { return k; });
  int height = 150, width = 150;
  // The first kind present in this order sets the size for all: a book list with browsers and
  // pictures gives 480 by 286.
  if (c.editor) {
    height = kEditorHeight, width = kEditorWidth;
  } else if (c.bookList) {
    height = c.pictures ? 286 : 280, width = 480;
  } else if (c.itemLists > 0 && c.browsers > 0) {
    height = c.pictures ? 286 : 244, width = 468;
  } else if (c.itemLists > 0) {
    height = 238, width = 468;
  } else if (c.browsers > 0) {
    height = c.pictures ? 286 : 244, width = 368;
  } else if (c.pictures) {
    height = 286, width = 348;
  }
  std::vector<TChildPlace> places;
  int offset = 0;
  for (TChildKind kind : bottomToTop) {
    // An empty place keeps the indexes in step with the input, and the offset stays: of a book
    // list, an unknown child and an item list, the last goes to 22, not 44.
    if (kind == TChildKind::None) {
      places.push_back({});
      continue;
    }
    places.push_back({offset, offset, width, height});
    offset += 22;
  }
  return places;
}

void ArrangeLayout(const std::vector<TArrangedChild>& bottomToTop, int childCount, int clientWidth,
                   int clientHeight, const std::function<int(size_t, const TChildPlace&)>& place) {
  Counts c = Count(bottomToTop, [](const TArrangedChild& a) { return a.Kind; });
  int currentSum = 0, standardSum = 0;
  for (const TArrangedChild& a : bottomToTop) {
    currentSum += a.Height;
    switch (a.Kind) {
      case TChildKind::ItemEditor:
        standardSum += kEditorHeight;
        break;
      case TChildKind::BookList:
        standardSum += kBookListHeight;
        break;
      case TChildKind::Pictures:
        standardSum += kPicturesHeight;
        break;
      case TChildKind::Browser:
        standardSum += kBrowserHeight;
        break;
      case TChildKind::ItemList:
        standardSum += kItemListHeight;
        break;
      case TChildKind::None:
        break;
    }
  }
  const int available = clientHeight - 34;
  int width = clientWidth - 5;
  // Both sums have to be too large: windows that are merely drawn tall now do not cause scrolling,
  // since they get their standard heights back.
  const bool scrolling = currentSum > available && standardSum > available;
  if (scrolling) width -= 16;

  // One height for all kinds, used when the frame scrolls: without a book list, item lists and
  // browsers get 244, or 286 when pictures take part.
  int base = 100;
  const bool items = c.itemLists > 0, browsers = c.browsers > 0;
  if (c.bookList)
    base = items && browsers && c.pictures ? 286 : 280;
  else if (items && browsers)
    base = c.pictures ? 286 : 244;
  else if (items)
    base = 238;
  else if (browsers)
    base = c.pictures ? 286 : 244;
  else if (c.pictures)
    base = 286;
  Heights h{base, base, base, base};
  if (!scrolling && childCount > 1) {
    h = {kBookListHeight, kItemListHeight, kBrowserHeight, kPicturesHeight};
    // The pixels left over by the standard heights; at zero or less Grow changes nothing and those
    // heights stand.
    int extra = available - 6 - (c.editor ? kEditorHeight : 0) -
                (c.bookList ? kBookListHeight : 0) - (c.pictures ? kPicturesHeight : 0) -
                kItemListHeight * c.itemLists - kBrowserHeight * c.browsers;
    Grow(h, extra, c);
  }

  // A lone child takes the available height, but not less than its standard one; an item editor
  // keeps its fixed size.
  const bool only = childCount == 1;
  int top = 0;
  for (size_t i = 0; i < bottomToTop.size(); ++i) {
    TChildPlace p{0, top, width, 0};
    switch (bottomToTop[i].Kind) {
      case TChildKind::None:
        continue;
      case TChildKind::ItemEditor:
        p.Height = kEditorHeight, p.Width = kEditorWidth;
        break;
      case TChildKind::BookList:
        p.Height = only ? std::max(available - 6, kBookListHeight) : h.book;
        break;
      case TChildKind::ItemList:
        p.Height = only ? std::max(available - 6, kItemListHeight) : h.item;
        break;
      case TChildKind::Browser:
        p.Height = only ? (available >= 250 ? available - 6 : kBrowserHeight) : h.browser;
        break;
      case TChildKind::Pictures:
        p.Height = only ? std::max(available - 6, kPicturesHeight) : h.pictures;
        // At most four to three: a height of 286 allows a width of 381.
        p.Width = std::min(width, p.Height * 4 / 3);
        break;
    }
    top += place(i, p);
    if (bottomToTop[i].Kind == TChildKind::ItemEditor) break;
  }
}

}  // namespace app
