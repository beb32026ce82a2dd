// The pop-up window of alarm video: the alarm video screen in a dialog frame
// of the main window (title text 683, not counted among open dialogs, at
// (200, 100)), hidden until the first pop-up alarm. Closing it stops every
// view; once no view shows a channel it hides. The linkage reaches it
// through the registry (QVAlarmVideoApi); it holds the frame by a guarded
// pointer, so after the main window is gone nothing is shown.
#pragma once

#include <QPointer>

#include "alarm/linkage/QVAlarmVideoApi.h"
#include "alarm/popup/AlarmVideoScreen.h"
#include "widgets/dialogs/Dialog_Base.h"

class QWidget;

class QVAlarmVideoPopup : public QVAlarmVideoApi {
 public:
  explicit QVAlarmVideoPopup(QWidget* mainWindow);

  bool isShown() const override;
  void showWindow() override;
  void showChannel(qvChannelData* channel, const QString& toolTip) override;
  void stopChannel(qvChannelData* channel) override;
  void closeChannel(qvChannelData* channel) override;

  Dialog_Base* frame() const { return m_frame.data(); }
  AlarmVideoScreen* screen() const { return m_screen.data(); }

 private:
  QPointer<Dialog_Base> m_frame;
  QPointer<AlarmVideoScreen> m_screen;
};
