// The body of the device upgrade dialog: a firmware offer with Yes and No,
// a notice that the firmware is current, or the progress of a running
// upgrade. Yes asks the device object to start the upgrade (320 for an
// offer found over FTP, 361 over HTTP); the device's progress reports then
// move the tip until the device says it has finished.
#pragma once

#include <QJsonObject>
#include <QString>

#include "widgets/Widget_DialogBase.h"

namespace Ui {
class QVDeviceUpdateWidget;
}

class QVDeviceUpdateWidget : public Widget_DialogBase {
  Q_OBJECT

 public:
  // Pages of the stacked widget.
  enum Page { OfferPage = 0, LatestPage = 1, ProgressPage = 2 };

  // isFtpUpgrade: the offer came from an FTP check (false: HTTP, or a
  // dialog that only informs).
  explicit QVDeviceUpdateWidget(bool isFtpUpgrade, QWidget* parent = nullptr);
  ~QVDeviceUpdateWidget() override;

  // The offer page's texts, shown as plain text (versions and notes come
  // from the device).
  void SetLabel(QString devType, QString oldVersion, QString newVersion, QString note);
  // Shows the notice page with the text.
  void SetInfo(QString text);

  bool isFtpUpgrade() const { return m_isFtpUpgrade; }
  int currentPage() const;

 signals:
  void postUpgradeToDev(bool isFtpUpgrade);

 public slots:
  void OnBtnYesClicked();
  void OnBtnNoClicked();
  void OnBtnOKClicked();
  // A progress report {"UpgradeStatus", "UpgradeProcess"}: 3, 2 and 1 move
  // the tip, 0 ends the upgrade and shows OK. A report without a status, or
  // with another one, leaves the dialog as it is.
  void upgradeStatusResp(QJsonObject obj);

 private:
  void Init();
  void CreateConnection();

  Ui::QVDeviceUpdateWidget* ui;
  bool m_isFtpUpgrade;
};
