/*
 * Holds the home page's tiles as a constant table and works out which of them an operator sees.
 * Row n of the table describes page n, and the visibility array is indexed by the same page id, so
 * the two can be read side by side.
 */
#include "app/QVHomeTiles.h"

const std::array<QVHomeTile, kHomeTileCount>& homeTiles() {
  // Layout order; the information line of page n is text id 657 + n, the
  // e-map tile has none.
  static const std::array<QVHomeTile, kHomeTileCount> tiles = {{
      {0, true, 647, "", "home/controlPanel/01_MainView", 657},
      {1, true, 648, "", "home/controlPanel/02_RemotePB", 658},
      {2, true, 649, "", "home/controlPanel/03_LocalPB", 659},
      {3, true, 744, "", "home/controlPanel/04_Log", 660},
      {4, true, 650, "", "home/controlPanel/05_File", 661},
      {5, true, 651, "", "home/controlPanel/06_Face", 662},
      {6, false, 919, "", "home/controlPanel/07_Device", 663},
      {7, false, 652, "", "home/controlPanel/08_AlarmConfig", 664},
      {8, false, 653, "", "home/controlPanel/09_Cruise", 665},
      {9, false, 654, "", "home/controlPanel/10_Account", 666},
      {10, false, 1152, "", "home/controlPanel/11_Record", 667},
      {11, false, 655, "", "home/controlPanel/12_Config", 668},
      {12, false, 656, "", "home/controlPanel/13_Intelligent", 669},
      {13, false, 0, "Emap Config", "home/controlPanel/14_Map", 0},
  }};
  return tiles;
}

// Starts with every tile shown, then applies the rights. The steps after that only hide tiles, so
// an available page cannot bring back one the rights took away.
std::array<bool, kHomeTileCount> homeTileVisibility(const QVHomeRights& rights, const QVPageAvailable& available) {
  std::array<bool, kHomeTileCount> visible;
  visible.fill(true);
  visible[7] = rights.alarmConfig;
  visible[6] = !rights.subUser;
  visible[3] = rights.logOP;
  visible[5] = rights.faceFeature && rights.faceOP;
  visible[13] = rights.emapOP;
  visible[12] = false;
  // Must follow the emapOP line, which would otherwise overwrite it.
  if (rights.emapHiddenEdition) visible[13] = false;
  if (available)
    for (int page = 0; page < kHomeTileCount; ++page)
      if (!available(page)) visible[page] = false;
  return visible;
}
