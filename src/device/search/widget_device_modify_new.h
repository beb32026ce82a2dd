// The body of the network change dialog: edits the network settings of one
// found device (DHCP or a static address with mask and gateway, the ports,
// the device user and password) in its search record and hands the record
// to the search tab (ModifyOnlineDevRequest), which sends the change and
// then closes the dialog (CloseSetDevDlg). Addresses, mask and gateway must
// be dotted IPv4 addresses and the web port 1 to 65535; a field that fails
// shows why and nothing is sent.
#pragma once

#include "device/search/DevinceInfo.h"
#include "widgets/Widget_DialogBase.h"

namespace Ui {
class widget_device_modify_new;
}

class widget_device_modify_new : public Widget_DialogBase {
  Q_OBJECT

 public:
  // record: edited in place, not owned; null leaves the fields empty.
  widget_device_modify_new(QWidget* parent, DevinceInfo* record);
  ~widget_device_modify_new() override;

  void OnInitDlg();
  // Ends the dialog with the result (the tab passes 0 after sending).
  void CloseSetDevDlg(ResultType result, QObject* object);

 signals:
  void ModifyOnlineDevRequest(DEV_INFO_S* record);

 public slots:
  void ModifyOnlineDevInfo();
  void OnChechBoxStateChanged(int state);

 private:
  Ui::widget_device_modify_new* ui;
  DevinceInfo* m_pDevInfo;
};
