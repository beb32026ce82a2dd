// One check box per channel of a device ("CH1", "CH2", ...) in a grid, with
// a select-all box (text 230) that shows whether all, some or none of the
// channels are checked and checks or clears them all when clicked. Up to 16
// channels stand in one column below the select-all box; more fill rows of
// 16 (CH1 to CH15 beside the select-all box).
#pragma once

#include <QList>
#include <QWidget>

class DeviceIteminfo;
class QCheckBox;
class QGridLayout;

class CreatChkBoxForDevWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 16;

  explicit CreatChkBoxForDevWidget(QWidget* parent = nullptr);

  // Keeps the device and builds its boxes, all unchecked (a later device
  // replaces the boxes of the former).
  void setDev(DeviceIteminfo* dev);
  // Appends the 0-based index of every checked channel box (CH1 is 0).
  void getChNo(QList<int>& out) const;

  QCheckBox* selectAll() const { return m_pChkAll; }
  const QList<QCheckBox*>& channelBoxes() const { return m_boxes; }
  QGridLayout* grid() const { return m_pGridLayout; }

 public slots:
  void changedAllState(int state);

 private:
  void CreateLayout();
  void clearBoxes();

  QGridLayout* m_pGridLayout = nullptr;
  DeviceIteminfo* m_pDev = nullptr;
  QCheckBox* m_pChkAll = nullptr;
  QList<QCheckBox*> m_boxes;
  int m_nChecked = 0;
};
