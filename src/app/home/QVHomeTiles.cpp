/*
 * Supplies the home page's tile table, the text ids that go with each page, and the rule for which
 * tiles are shown. All of them are keyed by page id from 0 to 13, and row n of the table is page
 * n, so a new or moved page has to be changed in each place together.
 */
#include "app/home/QVHomeTiles.h"

const std::array<QVHomeTile, kHomeTileCount>& homeTiles() {
  // Layout order.
  static const std::array<QVHomeTile, kHomeTileCount> tiles = {{
      {0, true, "", "home/controlPanel/01_MainView"},
      {1, true, "", "home/controlPanel/02_RemotePB"},
      {2, true, "", "home/controlPanel/03_LocalPB"},
      {3, true, "", "home/controlPanel/04_Log"},
      {4, true, "", "home/controlPanel/05_File"},
      {5, true, "", "home/controlPanel/06_Face"},
      {6, false, "", "home/controlPanel/07_Device"},
      {7, false, "", "home/controlPanel/08_AlarmConfig"},
      {8, false, "", "home/controlPanel/09_Cruise"},
      {9, false, "", "home/controlPanel/10_Account"},
      {10, false, "", "home/controlPanel/11_Record"},
      {11, false, "", "home/controlPanel/12_Config"},
      {12, false, "", "home/controlPanel/13_Intelligent"},
      {13, false, "Emap Config", "home/controlPanel/14_Map"},
  }};
  return tiles;
}

// The ids are spelled out case by case so that the language table's test
// can read every id the page asks for.
int homeTileTextId(int page) {
  // Page 13 falls to the default and gets 0, which is why its table row carries a literal caption.
  switch (page) {
    case 0: return 647;
    case 1: return 648;
    case 2: return 649;
    case 3: return 744;
    case 4: return 650;
    case 5: return 651;
    case 6: return 919;
    case 7: return 652;
    case 8: return 653;
    case 9: return 654;
    case 10: return 1152;
    case 11: return 655;
    case 12: return 656;
    default: return 0;
  }
}

// The ids run as 657 plus the page, so page 5 gives 662; page 13 has no line and returns 0.
int homeTileHoverTextId(int page) {
  switch (page) {
    case 0: return 657;
    case 1: return 658;
    case 2: return 659;
    case 3: return 660;
    case 4: return 661;
    case 5: return 662;
    case 6: return 663;
    case 7: return 664;
    case 8: return 665;
    case 9: return 666;
    case 10: return 667;
    case 11: return 668;
    case 12: return 669;
    default: return 0;
  }
}

std::array<bool, kHomeTileCount> homeTileVisibility(const QVHomeRights& rights, const QVPageAvailable& available) {
  std::array<bool, kHomeTileCount> visible;
  visible.fill(true);
  visible[7] = rights.alarmConfig;
  visible[6] = !rights.subUser;
  visible[3] = rights.logOP;
  visible[5] = rights.faceFeature && rights.faceOP;
  visible[13] = rights.emapOP;
  // Page 12 stays hidden whatever the rights or the available function say.
  visible[12] = false;
  if (rights.emapHiddenEdition) visible[13] = false;
  // An empty function would throw when called, so it is tested first; a set one can only hide
  // further tiles.
  if (available)
    for (int page = 0; page < kHomeTileCount; ++page)
      if (!available(page)) visible[page] = false;
  return visible;
}
