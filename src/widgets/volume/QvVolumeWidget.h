// A small translucent volume bar: a sound on/off button, a volume slider
// (0 to 100) and its value. The operator's button clicks report the sound
// switch; slider moves report the volume while sound is on, and moving the
// slider above 0 or to 0 switches sound on or off.
#pragma once

#include <QWidget>
#include <memory>

#include "widgets/volume/QVVolumeState.h"

class Ui_QvVolumeWidget;

class QvVolumeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QvVolumeWidget(QWidget* parent = nullptr);
  ~QvVolumeWidget() override;

  // Sets the state and its icon; reports nothing.
  void setBtnStatus(bool on);
  // Sound off and the slider back at 25; reports nothing.
  void Reset();

  bool soundOn() const { return m_state.soundOn(); }
  // The skin picture the button shows.
  QString iconName() const { return m_iconName; }

 signals:
  void SoundControlReq(bool on);
  void setVolumeReq(int volume);

 public slots:
  void openOrCloseSound();
  void valueChangedResp(int value);

 private:
  void showIcon();

  std::unique_ptr<Ui_QvVolumeWidget> m_ui;
  QVVolumeState m_state;
  QString m_iconName;
};
