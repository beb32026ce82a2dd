// The pages the main window can open, by page id (0-13): each row's object
// name, title text, tab icon and the maker of its page. The names, titles
// and icons are fixed here; the maker comes from the subsystem that builds
// the page, registered from its setup function. A row without a maker is
// not offered: its home tile is hidden and opening it does nothing.
// Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;

enum QVPageId {
  kPageMainview = 0,
  kPageRemotePlayBack = 1,
  kPageLocalPlayBack = 2,
  kPageLocalLog = 3,
  kPageFileManagement = 4,
  kPageFaceId = 5,
  kPageDeviceManagement = 6,
  kPageAlarmConfig = 7,
  kPageCruiseSetting = 8,
  kPageAccountManagement = 9,
  kPageLocalRecord = 10,
  kPageSystemConfig = 11,
  kPageIntelligentSearch = 12,
  kPageEmapConfig = 13,
  kPageCount = 14
};

struct QVPageRow {
  int id = -1;
  QString objectName;
  int titleId = 0;       // 0: the literal title below
  QString literalTitle;  // "Emap Config", the one title without a text id
  QString icon;          // the "_on" picture is this name followed by "_on"
};

class QVPageRegistry {
 public:
  // Makes the page with the window shell as its parent.
  using Maker = std::function<QWidget*(QWidget* parent)>;

  static QVPageRegistry& instance();

  // The fixed row of a page id; a row with id -1 outside 0-13.
  static QVPageRow row(int id);

  // Registers (or replaces) the maker of a page id; ids outside 0-13 are ignored.
  void setMaker(int id, Maker maker);
  void removeMaker(int id);
  void clear();
  bool isOffered(int id) const;
  // Makes the page; null when the id is not offered.
  QWidget* make(int id, QWidget* parent) const;

 private:
  std::map<int, Maker> m_makers;
};
