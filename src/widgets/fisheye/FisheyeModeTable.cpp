/*
 * Holds one constant button list per mount and answers lookups by mount and button index. The
 * lists are gathered in one page table indexed by mount, so a button's position in its list is its
 * index on the panel.
 */
#include "widgets/fisheye/FisheyeModeTable.h"

namespace fisheyemodes {

namespace {

// The ceiling and desktop pages list their panoramas after the PTZ views,
// so their values are not in button order there.
const ModeButton kCeiling[] = {
    {0, "fisheye/Fisheye"},     {1, "fisheye/VR"},          {2, "fisheye/Cylinder"},    {5, "fisheye/2ptz"},
    {6, "fisheye/4ptz"},        {4, "fisheye/panorama180"}, {3, "fisheye/panorama360"}, {7, "fisheye/360_ptz"},
    {8, "fisheye/360_3ptz"},    {9, "fisheye/360_6ptz"},    {10, "fisheye/360_8ptz"},   {11, "fisheye/3ptz"},
    {12, "fisheye/8ptz"},
};
// Values follow the button order here: index 3 gives 25 + 3 = 28.
const ModeButton kWall[] = {
    {25, "fisheye/Fisheye"},          {26, "fisheye/VR"},   {27, "fisheye/panorama"},
    {28, "fisheye/4ptz"},             {29, "fisheye/panorama180_3ptz"},
    {30, "fisheye/panorama180_8ptz"}, {31, "fisheye/3ptz"}, {32, "fisheye/8ptz"},
};
// Index 3 gives 18, not 16, so a value must be looked up and not computed from the index.
const ModeButton kDesktop[] = {
    {13, "fisheye/Fisheye"},     {14, "fisheye/VR"},       {15, "fisheye/Cylinder"},
    {18, "fisheye/4ptz"},        {17, "fisheye/panorama180"}, {16, "fisheye/panorama360"},
    {19, "fisheye/360_ptz"},     {20, "fisheye/360_3ptz"}, {21, "fisheye/360_6ptz"},
    {22, "fisheye/360_8ptz"},    {23, "fisheye/3ptz"},     {24, "fisheye/8ptz"},
};
// The same pictures as for the wall, with each value 8 higher.
const ModeButton kTilt[] = {
    {33, "fisheye/Fisheye"},          {34, "fisheye/VR"},   {35, "fisheye/panorama"},
    {36, "fisheye/4ptz"},             {37, "fisheye/panorama180_3ptz"},
    {38, "fisheye/panorama180_8ptz"}, {39, "fisheye/3ptz"}, {40, "fisheye/8ptz"},
};

struct Page {
  const ModeButton* buttons;
  int count;
  const char* picture;
  const char* checkedPicture;
};

// Takes the count from the array itself, so it follows when a list grows or shrinks.
template <int N>
constexpr Page page(const ModeButton (&buttons)[N], const char* picture, const char* checked) {
  return Page{buttons, N, picture, checked};
}

// The order must be that of the Mount enum, which differs from the order of the value ranges.
const Page kPages[kMountCount] = {
    page(kCeiling, "fisheye/ceil", "fisheye/ceil_on"),
    page(kWall, "fisheye/wall", "fisheye/wall_on"),
    page(kDesktop, "fisheye/desktop", "fisheye/desktop_on"),
    page(kTilt, "fisheye/tile", "fisheye/tile_on"),
};

bool validMount(int mount) { return mount >= 0 && mount < kMountCount; }

}  // namespace

int buttonCount(int mount) { return validMount(mount) ? kPages[mount].count : 0; }

// Unlike the other lookups this one does not check its arguments: the mount must be 0 to 3 and the
// index below buttonCount(mount).
const ModeButton& button(int mount, int index) { return kPages[mount].buttons[index]; }

const char* mountPicture(int mount) { return validMount(mount) ? kPages[mount].picture : ""; }

const char* mountCheckedPicture(int mount) { return validMount(mount) ? kPages[mount].checkedPicture : ""; }

}  // namespace fisheyemodes
