// A window for the drag journey: the sample group tree in a QvTreeView whose
// channels can be dragged and, in the drop-site program, two drop sites: one
// that resolves a drop as the playback windows do, one that first deletes
// the dragged channel's device channels when a drag enters it (a device that
// loses its channels while the drag is under way). It prints what happens:
//   ready <row x> <row y> [<site x> <site y> <stale site x> <stale site y>]
//   enter site | enter stale | drop accepted <kind> <id> | drop refused
#pragma once

#include <QWidget>

#include "core/tree/qvTreeModelProxy.h"
#include "device/models/qvTreeModel.h"

class QvTreeView;

class DragTreeWindow : public QWidget {
 public:
  DragTreeWindow(const QString& title, bool withSites);

  // The line "ready ..." with the global centres, once the window shows.
  QString readyLine() const;

 private:
  qvTreeModel m_model;
  qvTreeModelProxy m_proxy{true};
  QvTreeView* m_tree = nullptr;
  QWidget* m_site = nullptr;
  QWidget* m_staleSite = nullptr;
};
