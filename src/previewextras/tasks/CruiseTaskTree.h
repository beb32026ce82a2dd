// The tree of the tour task dialog: a node dragged from it onto a live-view
// cell travels as a "grouptree-drag" drag of its group tree model index (see
// TreeDragRecords.h). The proxy must be set before the first drag.
#pragma once

#include <QPoint>
#include <QTreeView>

class QSortFilterProxyModel;

class CruiseTaskTree : public QTreeView {
  Q_OBJECT

 public:
  explicit CruiseTaskTree(QWidget* parent = nullptr);

  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QPoint m_pressPos{0, 0};
};
