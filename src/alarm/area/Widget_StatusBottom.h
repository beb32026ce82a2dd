// The alarm panel's filter row: one check box per alarm kind the list can
// hide (motion, video loss, alarm input, PIR) and a spare one that is never
// shown. All start checked. In device-login mode the row fits the device:
// the alarm-input box only when the device reports alarm inputs, the
// video-loss box not on wireless devices and IP cameras.
#pragma once

#include <QFrame>

class QCheckBox;
class QHBoxLayout;

class Widget_StatusBottom : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_StatusBottom(QWidget* parent = nullptr);
  ~Widget_StatusBottom() override;

  QCheckBox* m_motionBox;
  QCheckBox* m_videoLossBox;
  QCheckBox* m_ioBox;
  QCheckBox* m_spareBox;
  QCheckBox* m_pirBox;

 private:
  void fitToLoginDevice();

  QHBoxLayout* m_layout;
};
