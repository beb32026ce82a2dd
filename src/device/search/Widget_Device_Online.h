// The LAN search tab of device management: searches the local network for
// the maker's devices (by broadcast, or over an address range), lists every
// device that answers once, and lets the operator add ticked devices (or
// one by its row button) to the device list, show a device's ID as QR code
// and change a found device's network settings, which is followed by a new
// search.
//
// Results arrive as posted events (1001) while a search runs; they are
// kept as records and enter the table in one model reset when the search
// ends. Each search hands the wrapper a context of its own, so a late
// answer of a search that was stopped never lands in the next one. Main
// thread only.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "device/search/DevinceInfo.h"
#include "device/search/QVLanSearchHandle.h"

class QVEquipment;
class QVEquipmentHeadView;
class QVOnlineDevicesDelegate;
class QVOnlineDevicesModel;
class QPushButton;
class QLabel;
class QvTableView;
namespace Ui {
class Widget_Device_Online;
}

class Widget_Device_Online : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnWidths[] = {40, 140, 140, 60, 80, 140, 140, 60, 120};

  explicit Widget_Device_Online(QWidget* parent = nullptr);
  ~Widget_Device_Online() override;

  // The rows the operator chose to add (owned by the model; valid until the
  // next search, which also empties this list).
  QList<QVEquipment*> getAddDeviceLs() const { return m_addList; }
  // Global centre of the result table (halves rounded toward zero).
  QPoint getCenterPos() const;
  // Called once the device table page has stored the rows of the last add:
  // each row whose device is now in the device list shows as added; every
  // row loses its tick, the rows are sorted again, and the add list forgets
  // the user names and passwords it carried.
  void updateDeviceLsStatus();

  bool isSearching() const { return m_searching; }
  // The kept search records, in arrival order (one per row).
  const QList<DevinceInfo*>& devInfoList() const { return m_devInfoList; }
  QvTableView* tableView() const;
  QVOnlineDevicesDelegate* delegate() const { return m_pDelegate; }
  QVEquipmentHeadView* headView() const { return m_pHeadView; }
  QPushButton* refreshButton() const;
  QPushButton* filterButton() const;
  QPushButton* addButton() const;
  QLabel* totalNumberLabel() const;
  QLabel* selectNumberLabel() const;

  // The device management page runs refresh on the first visit of the tab
  // and then clears this.
  bool m_bFirstShow = true;
  // Numbers the default names of nameless devices; never reset.
  static unsigned s_nNullDeviceID;

 signals:
  // getAddDeviceLs() is ready for the device table page.
  void AddOnlineDeviceRequest();
  // A search started: the busy dialog is to be centred on this global point.
  void StartWaitForDialgRequest(int x, int y);
  // The search ended.
  void StopWaitForDialgRequest();

 public slots:
  // Empties the list and starts a broadcast search.
  void refresh();
  void OnBtnAddDeviceClicked();
  void OnBtnFilterSearchClicked();
  void GetP2PIDInfoRespone(int row);
  void AddDeviceRespone(int row);
  void EidtedDevInfoRespone(int row);
  void ModifyOnlineDevRespone(DEV_INFO_S* record);
  void sortByColumnRes(int section);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void InitWindos();
  void fitColumns();
  void CreatConnection();
  // Clears the list and the records and starts a search, over the range when
  // both addresses are given.
  void SearchOnlineDev(const QString& startIp = QString(), const QString& stopIp = QString());
  // A range search; false (nothing started) unless the range is one the
  // search takes.
  bool filterRefresh(const QString& startIp, const QString& stopIp);
  bool createDevInfoList(DevinceInfo* record);
  void clearDevInfoList();
  void stopWaitForDialg();
  void endSearch();
  void stopRunningSearch();
  // The row at a display position, or null.
  QVEquipment* rowAt(int row) const;

  Ui::Widget_Device_Online* ui;
  QVOnlineDevicesModel* m_pModel = nullptr;
  QVOnlineDevicesDelegate* m_pDelegate = nullptr;
  QVEquipmentHeadView* m_pHeadView = nullptr;
  // The last search; kept after its end, network changes go through it.
  QVLanSearchHandle m_search;
  // Context handed with the running search; its results carry it back.
  quintptr m_searchSerial = 0;
  bool m_searching = false;
  QList<DevinceInfo*> m_devInfoList;  // owned, arrival order
  QList<QVEquipment*> m_addList;      // the model's rows
};
