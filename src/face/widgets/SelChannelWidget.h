// The pop-up list of a device's channels that a face search is limited to:
// a select-all check box (text 230) above one checkable row per channel
// (status picture and name), all checked when filled. The select-all box
// sets every row; a row changed by the operator leaves the box as it is.
#pragma once

#include <QFrame>
#include <QList>

class DeviceIteminfo;
class QCheckBox;
class QListWidget;

class SelChannelWidget : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 30;

  explicit SelChannelWidget(QWidget* parent = nullptr);

  // The device's channels (the group tree's device-channel list) as checked
  // rows. A new fill replaces the rows of an earlier one, so that the list
  // never holds a device's channels twice.
  void initChsList(DeviceIteminfo* dev);
  // Appends the 0-based row indices of the checked rows.
  void getChkChannels(QList<int>& out) const;

  QCheckBox* selectAll() const { return m_pChkChAll; }
  QListWidget* list() const { return m_pListCh; }

 private:
  void onSelectAll(bool checked);

  QCheckBox* m_pChkChAll = nullptr;
  QListWidget* m_pListCh = nullptr;
};
