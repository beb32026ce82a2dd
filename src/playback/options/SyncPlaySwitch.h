// The on/off switch of synchronous playback: 50 x 25, drawn from one
// picture per state, off at construction; a press flips it.
//
// It has the interface of the common widgets' switch (QVSwitchControl) and
// stands in for it until that switch is part of src/widgets; the forms then
// name that class instead.
#pragma once

#include <QPixmap>
#include <QWidget>

class SyncPlaySwitch : public QWidget {
  Q_OBJECT

 public:
  explicit SyncPlaySwitch(QWidget* parent = nullptr);

  // The pictures of the off and the on state.
  void setImage(const QString& off, const QString& on);
  // Nothing when the state is unchanged; checkedChanged only with notify.
  void setChecked(bool on, bool notify);
  bool isChecked() const { return m_bChecked; }

 signals:
  void checkedChanged(bool on);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_off;
  QPixmap m_on;
  bool m_bChecked = false;
};
