// The group page's tree: the groups of the shared group tree model through
// the page's filter proxy. Clicking a group publishes every channel below
// it (sub-groups included) for the channel table; the row under the mouse
// is kept as the tree model's hover row.
#pragma once

#include <QList>
#include <QTreeView>

class QSortFilterProxyModel;
class qvChannelData;
class qvTreeModel;

class qvDevTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit qvDevTreeView(QWidget* parent = nullptr);

  // The proxy between the view and the tree model (the caller also sets it
  // as the view's model).
  void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxyModel = proxy; }
  const QList<qvChannelData*>& channels() const { return m_channels; }

 public slots:
  // Publishes the channels below the current item; the argument is not
  // used.
  void clickTreeitem(const QModelIndex& index);

 signals:
  void showAllchannel(QList<qvChannelData*> channels);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  qvTreeModel* treeModel() const;

  QSortFilterProxyModel* m_pProxyModel = nullptr;
  QList<qvChannelData*> m_channels;
};
