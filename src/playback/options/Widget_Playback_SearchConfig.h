// The search options of the playback page, as the page holds them: stream,
// record-type mask, the span of the chosen day and the synchronous-playback
// switch. Two panels implement it (the floating Widget_Playback_Option and
// the device-fitted Widget_Playback_Optionl); each builds its form, becomes
// a pop-up window, then runs InitWindows and CreateConnection.
#pragma once

#include <QFrame>
#include <QString>

class Widget_Playback_SearchConfig : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_Playback_SearchConfig(QWidget* parent = nullptr);
  ~Widget_Playback_SearchConfig() override;

 signals:
  // The operator turned the synchronous-playback switch to this state.
  void changeRemotePlayBackWay(bool on);

 public slots:
  virtual void InitWindows() = 0;
  virtual void CreateConnection() = 0;
  // Offers the sub stream once the settings allow it.
  virtual void updateStreamRadio() = 0;
  // Sets the switch without a signal.
  virtual void setRemotePlayWay(bool on) = 0;
  // The record-type mask of the choice (the page passes false).
  virtual quint64 getRecordType(bool) = 0;
  virtual QString getEndTime() = 0;    // "hh:mm:ss"
  virtual QString getStartTime() = 0;  // "hh:mm:ss"
  virtual QString getStreamType() = 0;  // "main stream" or "sub stream"
};
