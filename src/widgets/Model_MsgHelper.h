// The pop-up notice service: toasts at the bottom right of the desktop (a
// message, a failure in red, a link to a saved picture, record or report),
// the modal notice window, the one-at-a-time information toast and the alarm
// toast that is reused while it shows; it also relays the devices' face
// alarm signal to the live view. Made once by the service registry and
// reached through Msg(); main thread only (other threads post to it).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/services/QVServiceApis.h"

class Widget_Popup;

class Model_MsgHelper : public QObject, public QVNoticeApi {
  Q_OBJECT

 public:
  static constexpr int kToastMs = 3000;

  explicit Model_MsgHelper(QObject* parent = nullptr);
  ~Model_MsgHelper() override;

  // A toast of the kind (0 message, 1 picture, 2 record, 3 report file)
  // with the success or failure look; nothing for an empty text or a text
  // that does not suit the kind.
  void Popup(const QString& text, int kind, bool success, bool spare, int closeMs, bool failureText);
  // A message toast for kToastMs.
  Model_MsgHelper& operator<<(const QString& text);
  // A message toast, success look unless success is 0.
  void setMsg(const QString& text, int success, bool failureText);
  // The notice of the type: a message toast for kToastMs (a failure shows
  // its own text, which says what failed), or the information toast.
  void notify(QVNoticeType type, const QString& text) override;
  // The toast of a written file, its path as a link.
  void notifyFile(QVSavedFile kind, const QString& path, bool ok) override;
  // The information toast: nothing while the last one still shows.
  void Popinfo(const QString& text, int kind);
  // The modal notice window; returns when it closes (close button, or the
  // close time when above 0).
  void NoticeInfo(const QString& title, const QString& text, int kind, int closeMs);
  // The alarm toast: one window whose content each new alarm replaces while
  // it shows.
  void PopAlarmPoint(const QString& text, int kind, bool success, bool spare, int closeMs, bool failureText);

  Widget_Popup* currentToast() const;
  Widget_Popup* infoToast() const;
  Widget_Popup* alarmToast() const;
  int alarmToastCount() const { return m_nAlarmCount; }

 signals:
  void showFaceAlarm();

 public slots:
  void supportFaceAlarmResp() override;

 private:
  // A new toast that lets itself go once hidden.
  Widget_Popup* makeToast(int closeMs, bool spare, int titleStyle);
  static void place(Widget_Popup* toast);

  QPointer<Widget_Popup> m_pCurrent;
  QPointer<Widget_Popup> m_pInfo;
  QPointer<Widget_Popup> m_pAlarm;
  int m_nAlarmCount = 0;
};

// The registry's notice service (null before the registry has made it).
Model_MsgHelper* Msg();
