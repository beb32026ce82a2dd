// The tiles of the home page as data: one row per page the home page can
// open (page id, group, caption, picture, information line), and the rule
// that decides which tiles the current operator sees. No widget here, so the
// rule is tested without a display.
#pragma once

#include <QString>
#include <array>
#include <functional>

struct QVHomeTile {
  int page;              // page id the tile opens
  bool operation;        // operation group (else configuration)
  const char* literal;   // caption when the page has no caption text id
  const char* picture;   // skin picture; "_hover" appended for the hover one
};

inline constexpr int kHomeTileCount = 14;
const std::array<QVHomeTile, kHomeTileCount>& homeTiles();
// The caption's and the information line's text ids of a page; 0 when it
// has none (the e-map tile's caption is a literal, its line is empty).
int homeTileTextId(int page);
int homeTileHoverTextId(int page);

// What the tile rule reads of the operator's rights and the edition.
struct QVHomeRights {
  bool subUser = false;            // the current user's type is 1
  bool alarmConfig = false;        // isPermissionAlrmConfig
  bool logOP = false;              // isPermissionLogOP
  bool faceOP = false;             // isPermissionFaceOP
  bool emapOP = false;             // isPermissionEmapOP
  bool faceFeature = false;        // the settings' face-feature flag
  bool emapHiddenEdition = false;  // an edition that hides the e-map tile
};

// Whether a page has a registered maker (the main window's page table); an
// empty function counts every page as available.
using QVPageAvailable = std::function<bool(int page)>;

// Visibility of the tiles by page id: the rights rule first, then a page
// that nothing can open yet is hidden as well.
std::array<bool, kHomeTileCount> homeTileVisibility(const QVHomeRights& rights, const QVPageAvailable& available);
