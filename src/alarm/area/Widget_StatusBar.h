// The alarm bar: the 30-pixel title row of the alarm area. It keeps the
// states of its buttons (collapsed, automatic hiding, shown in a tab, alarm
// sound, alarm pop-up video) and emits one signal per action; the main
// window connects them and does the layout work. The sound and pop-up
// switches are kept in the settings ("function-customize/AlarmSound",
// "function-customize/AlarmPopup") in account-login mode.
#pragma once

#include <QFrame>

class QHBoxLayout;
class QPushButton;
class QToolButton;
class SSToolButton;

class Widget_StatusBar : public QFrame {
  Q_OBJECT

 public:
  // autoHide: automatic hiding on; hide: the area starts collapsed.
  Widget_StatusBar(bool autoHide, bool hide, QWidget* parent = nullptr);
  ~Widget_StatusBar() override;

  // The area is collapsed to the bar.
  bool isHide() const { return m_bHide; }
  // The docked form (true: auto-hide, maximise and hide buttons) or the
  // tab form (false: the restore button).
  void setButtonVisiable(bool v);
  // Shows the pop-up switch (account-login mode, once the services run).
  void setPopVisiable(bool v);

  bool isAutoHide() const { return m_bAutoHide; }
  bool isSoundOn() const { return m_bSound; }
  bool isPopupOn() const { return m_bPopup; }

  // The buttons, for the main window's tests and the gallery.
  QPushButton* alarmButton() const { return m_btnAlarm; }
  QPushButton* eventButton() const { return m_btnEvent; }
  QToolButton* clearButton() const { return m_btnClear; }
  QToolButton* autoHideButton() const { return m_btnAutoHide; }
  QToolButton* maxButton() const { return m_btnMax; }
  SSToolButton* restoreButton() const { return m_btnRestore; }
  QToolButton* hideButton() const { return m_btnHide; }
  SSToolButton* soundButton() const { return m_btnSound; }
  SSToolButton* popupButton() const { return m_btnPopup; }

  // Set by the main window while the alarm area is shown as a tab, cleared
  // when the tab closes: the bar then neither collapses nor hides itself.
  bool m_bMax = false;

 public slots:
  // Shows the picture of the new state, keeps it and emits HideClicked.
  void setHide(bool hide);
  // As setHide, but only with automatic hiding on and not in a tab.
  void setAutoHide(bool hide);

 signals:
  void AlarmClicked();
  void EventClicked();
  void ClearClicked();
  void AutoHideClicked(bool status);
  void MaxClicked();
  void RestoreClicked();
  void HideClicked(bool hidden);
  void AlarmSoundClicked(bool bopen);
  void AlarmPopupClicked(bool on);

 private slots:
  void onAlarmClicked();
  void onEventClicked();
  void onAutoHideClicked();
  void onHideClicked();
  void onSoundClicked();
  void onPopupClicked();

 private:
  void createButtons();
  void createLayout();

  QHBoxLayout* m_layout = nullptr;
  QPushButton* m_btnAlarm = nullptr;
  QPushButton* m_btnEvent = nullptr;
  QToolButton* m_btnClear = nullptr;
  QToolButton* m_btnAutoHide = nullptr;
  QToolButton* m_btnMax = nullptr;
  SSToolButton* m_btnRestore = nullptr;
  QToolButton* m_btnHide = nullptr;
  SSToolButton* m_btnSound = nullptr;
  SSToolButton* m_btnPopup = nullptr;
  bool m_bAutoHide;
  bool m_bHide;
  bool m_bSound = false;
  bool m_bPopup = false;
};
