// The tile area of the face device page: a flow of one tile per device
// that supports face operations, in the device list's order, each mapped to
// its device ID. A tile is disabled while its device is not logged in; a
// double click on an enabled tile asks to open that device.
#pragma once

#include <QFrame>
#include <QMap>

class DeviceIteminfo;
class QVFaceDevItem;
class QVFlowlayout;

class QVFaceDevWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QVFaceDevWidget(QWidget* parent = nullptr);

  // Fills the area with the face-capable devices (once).
  void OnAddDevsForFaceID();
  // After a login reply: the device's tile follows its status and flag; a
  // face-capable device logged in for the first time gets its tile.
  void OnDevConnectStatusChange(quint64 id);
  // The device's tile goes; nothing without one.
  void delWidgetForDevDel(quint64 id);

  QVFaceDevItem* tileOf(quint64 id) const;
  QList<QVFaceDevItem*> tiles() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void openFaceIDOPReq(quint64 id);

 private:
  void addTile(const DeviceIteminfo& dev);

  QVFlowlayout* m_pFlowLayout = nullptr;
  QMap<QVFaceDevItem*, quint64> m_devOfTile;
  QList<QVFaceDevItem*> m_order;
};
