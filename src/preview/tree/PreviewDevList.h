// The flat channel list of one device. In device-login mode the live-view
// page shows it in place of the group tree: one row per channel of the
// single device with its live status picture, a context menu of stream
// choices, and a drag onto the grid as "grouptree-drag" whose text is the
// channel number. In account mode other pages fill it with checkable rows
// for a device (addItemByDev) and read the checked rows back; there it
// offers no menu and no drag.
#pragma once

#include <QList>
#include <QListWidget>
#include <QPoint>

class DeviceIteminfo;
class QAction;
class QActionGroup;
class QMenu;
class qvChannelData;

class PreviewDevList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 30;

  explicit PreviewDevList(QWidget* parent = nullptr);

  // Appends one checkable, unchecked row per channel of dev (the group tree
  // model's device-channel list); the rows already there stay.
  void addItemByDev(DeviceIteminfo* dev);
  // Appends the rows whose check box is checked, in row order.
  void getChNo(QList<int>& out) const;

  QMenu* menu() const { return m_pMenu; }
  DeviceIteminfo* device() const { return m_pDevice; }

  QAction* m_pMainStream = nullptr;
  QAction* m_pSubStream = nullptr;
  QAction* m_pMobileStream = nullptr;

 public slots:
  // Refreshes the status picture of row chNo from the device's channel
  // chNo; a number without a row or a channel is ignored.
  void updateItemIcon(int chNo);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static bool deviceLoginMode();
  // "HD" and "SD" on a device that names its streams so, else the texts.
  void updateStreamTexts();
  void appendRow(qvChannelData* channel, bool checkable);

  QPoint m_pressPos{0, 0};
  QListWidgetItem* m_pPressedItem = nullptr;
  DeviceIteminfo* m_pDevice = nullptr;
  QMenu* m_pMenu = nullptr;
  QActionGroup* m_pActions = nullptr;
};
