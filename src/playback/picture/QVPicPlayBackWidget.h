// The picture grid: the tiles of one page of device pictures on a flow
// layout, in the order of the page. Each fill replaces every tile and
// selects the first new one.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QWidget>

class QVFlowlayout;
class QVPlayBackImageWidget;

class QVPicPlayBackWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QVPicPlayBackWidget(QWidget* parent = nullptr);

  // Replaces all tiles by tiles of the pictures, then emits
  // addPicPlayBackFinish (also for an empty list).
  void AddPlayBackPicWidget(QList<QJsonObject> pictures);
  // The tiles in layout order.
  QList<QVPlayBackImageWidget*> tiles() const;

 signals:
  void addPicPlayBackFinish();

 private:
  QVFlowlayout* m_pFlowLayout = nullptr;
  QMap<QWidget*, QJsonObject> m_tiles;
};
