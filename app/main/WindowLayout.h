// The geometry of the Window menu's Cascade and Arrange commands, apart
// from the windows: which kind of child a caption names, and where each
// child goes. The main window collects its children from the bottom of the
// stacking order to the top, leaves out those of no kind, and applies the
// places in that order.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace app {

enum class TChildKind { None, BookList, ItemList, Browser, Pictures, ItemEditor };

// The kind of a child by its caption's first characters: "Item Book" the
// book list; "ALL ITEMS", "Item List" or "Items" an item list; "Boxes",
// "Categ", "Claim", "Condi", "Entit", "Insur", "Place", "Rooms", "Warra",
// "Zones" a browser; "Pictu" the picture window; "Vie", "Edi", "New" the
// item editor.
TChildKind ChildKindOf(std::string_view caption);

struct TChildPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TChildPlace&) const = default;
};

// Cascade: one size for every child taking part (by which kinds take part),
// each 22 pixels right of and below the one under it, from the bottom child
// at (0, 0). One place per kind given, in the same order.
std::vector<TChildPlace> CascadeLayout(const std::vector<TChildKind>& bottomToTop);

// A child taking part in Arrange, with its height now.
struct TArrangedChild {
  TChildKind Kind = TChildKind::None;
  int Height = 0;
};

// Arrange: the children stacked from the top of the client area at its
// full width, their heights by kind, grown to fill the client height when
// all fit (a narrower width and no growing when they cannot: the frame
// scrolls). `childCount` counts every child of the frame, taking part or
// not. `place` sets a child's place (by its index in `bottomToTop`) and
// answers the height it took, which the next child stacks below. An item
// editor ends the arrangement once it is placed.
void ArrangeLayout(const std::vector<TArrangedChild>& bottomToTop, int childCount, int clientWidth,
                   int clientHeight, const std::function<int(size_t, const TChildPlace&)>& place);

}  // namespace app
