// The body of the add and modify device dialog: the operator enters a device
// by address or by device ID with its credentials; the fields are checked,
// the login type is derived from the ID, and the filled device object is
// handed back through doneRequest. In modify mode the body edits a copy of
// the device, so a cancelled or refused edit leaves the device untouched.
// It never stores, logs in or logs out a device.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

class DeviceIteminfo;
class QAction;
namespace Ui {
class Widget_Device_Add;
}

class Widget_Device_Add : public Widget_DialogBase {
  Q_OBJECT

 public:
  // device null: add mode; otherwise modify mode for that device.
  explicit Widget_Device_Add(QObject* device = nullptr, QWidget* parent = nullptr);
  ~Widget_Device_Add() override;

  // Gives the name field the keyboard focus (after the frame is shown).
  void setDefaultFouce();
  // Every field check; true when the device object may be used.
  bool checkInput();
  // Set when a check found the typed name different from the device's.
  bool nameChanged() const { return m_bNameChanged; }
  // The device the checks fill: the new device in add mode, the copy of the
  // device in modify mode (the dialog's until it is handed out).
  DeviceIteminfo* editedDevice() const { return m_pDevInfo; }

  // The login type of an ID text (unchanged when the text holds a full
  // stop: it is an address). Callers set loginType to 0 beforehand.
  static void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& unused, QString id);

 public slots:
  void addDevice();
  void Canceladd();
  void ShowpassWord();
  void ModifyLoginType(int index);
  void ModifyAgreementType(int index);
  void OnDevicePwdEdit(QString str);

 private:
  void InitText();
  void Init(QObject* device);
  void Creatconnect();
  // Gives the field the focus, shows the text as a tool tip at its top-left
  // corner and returns false (the check failed).
  static bool refuseAt(QWidget* field, const QString& text);

  Ui::Widget_Device_Add* ui = nullptr;
  // The device being filled: a new one in add mode, a copy of the original
  // in modify mode; the dialog frees it unless it was handed out.
  DeviceIteminfo* m_pDevInfo = nullptr;
  DeviceIteminfo* m_pOriginal = nullptr;  // modify mode: never written
  bool m_bResultTaken = false;
  bool m_bModify = false;
  bool m_bNameChanged = false;
  bool m_bPwdEdited = true;
  QAction* m_pPwdAction = nullptr;
  int m_nPwdCursorPos = 0;
};
