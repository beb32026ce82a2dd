// The pop-up notice service: short texts shown as a toast without title at
// the bottom right of the desktop, and the request to open the face alarm
// display. Made once by the service registry (registerWidgetServices);
// main thread only.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/services/QVServiceApis.h"

class Model_MsgHelper : public QObject, public QVNoticeApi {
  Q_OBJECT

 public:
  static constexpr int kToastMs = 3000;

  explicit Model_MsgHelper(QObject* parent = nullptr);
  ~Model_MsgHelper() override;

  // Shows the text for kToastMs; a newer notice replaces the one shown.
  void setMsg(const QString& text, int flags = 0, bool = false) override;
  // The toast on screen, or null.
  QLabel* currentToast() const { return m_toast.data(); }

 signals:
  void showFaceAlarm();

 public slots:
  void supportFaceAlarmResp() override;

 private:
  QPointer<QLabel> m_toast;
};

// The service's notices: the registry's notice service (null before it is
// made).
Model_MsgHelper* Msg();
