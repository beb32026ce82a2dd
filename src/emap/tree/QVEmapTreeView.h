// The channel tree of the e-map page: the groups and their channels behind
// the page's filter proxy, each channel showing whether it lies on a map
// (QVEmapModelDelege). A channel that lies on no map can be dragged out with
// the left button onto a map canvas (QVEmapChannelDrag); a marked channel
// can still be selected, never dragged. No user right is asked.
#pragma once

#include <QDrag>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTreeView>

class QSortFilterProxyModel;
class qvChannelData;

class QVEmapTreeView : public QTreeView {
  Q_OBJECT

 public:
  static constexpr int kDragPictureSize = 44;

  explicit QVEmapTreeView(QWidget* parent = nullptr);

  // The page, kept for it.
  void setParent1(QWidget* page) { m_page = page; }
  QWidget* page() const { return m_page; }
  // The filter proxy between this view and the group tree model; it must
  // be the view's model.
  void setProxyModel(QSortFilterProxyModel* proxy) { m_proxy = proxy; }

  // The skin picture a channel's drag shows: the ball hot spot for a dome
  // camera, else the plain one.
  static QString dragPictureName(const qvChannelData& channel);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The channel under the press point when it may be dragged, or null.
  qvChannelData* draggableChannelAtPress() const;
  void startChannelDrag(const qvChannelData& channel);

  QWidget* m_page = nullptr;
  QPoint m_pressPoint;
  QSortFilterProxyModel* m_proxy = nullptr;
  // The last drag (Qt deletes it later); the next one replaces it.
  QPointer<QDrag> m_drag;
};
