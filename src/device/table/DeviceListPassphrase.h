// The passphrase of a device list file. For an export the operator types it
// twice (both must agree and have at least kMinChars characters) or chooses
// to leave the credentials out; for an import once. The passphrase is read
// from the body after its frame has ended with 1.
#pragma once

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class DeviceListPassphrase;
}

class DeviceListPassphrase : public Widget_DialogBase {
  Q_OBJECT

 public:
  enum Mode { ForExport, ForImport };
  static constexpr int kMinChars = 8;

  explicit DeviceListPassphrase(Mode mode, QWidget* parent = nullptr);
  ~DeviceListPassphrase() override;

  QString passphrase() const;
  // Export: the operator chose to write no credentials.
  bool leaveCredentialsOut() const;

 private:
  void accept();
  // The input error convention: focus, then a tool tip at the field's corner.
  void refuse(QWidget* field, const QString& text);

  Ui::DeviceListPassphrase* ui;
  Mode m_mode;
};
