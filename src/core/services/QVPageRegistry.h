// The pages the main window can open, by page id (0-13): one row per page
// with its object name, title, tab icon and maker. Every subsystem registers
// the rows of its own pages from its setup function; the registry only keeps
// them. A row without a maker names a page its subsystem does not build yet:
// it is not offered (its home tile is hidden and opening it does nothing).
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
  // Makes the page with the window shell as its parent.
  using Maker = std::function<QWidget*(QWidget* parent)>;

  int id = -1;
  QString objectName;
  int titleId = 0;       // 0: the literal title below
  QString literalTitle;  // for a page whose title has no text id
  QString icon;          // the "_on" picture is this name followed by "_on"
  Maker maker;           // empty: the page is not offered
};

class QVPageRegistry {
 public:
  static QVPageRegistry& instance();

  // Registers (or replaces) the row of its id; ids outside 0-13 are ignored.
  void addRow(QVPageRow row);
  void removeRow(int id);
  void clear();
  // The row of a page id; a row with id -1 where none is registered.
  QVPageRow row(int id) const;
  bool isOffered(int id) const;
  // Makes the page; null when the id is not offered.
  QWidget* make(int id, QWidget* parent) const;

  // The tab title of a row: the text of its title id, else its literal title.
  static QString title(const QVPageRow& row);

 private:
  std::map<int, QVPageRow> m_rows;
};
