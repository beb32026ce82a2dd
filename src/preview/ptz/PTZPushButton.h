// The round direction disc of the PTZ panel: a press on one of the eight
// sectors of its ring starts that direction, the release stops the direction
// it lands on; the centre alternately starts and stops the automatic scan.
// It shows the picture frame of the pressed direction and only emits
// requests (the panel adds the speed).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class PTZPushButton : public QWidget {
  Q_OBJECT

 public:
  explicit PTZPushButton(QWidget* parent = nullptr);
  ~PTZPushButton() override;

  // Cuts the picture into square frames of frameSize pixels and shows frame 0.
  void setBorderImage(const QString& picture, const int& frameSize);
  // Classifies the position and acts on it: press true, release false.
  void discPTZCtrl(QPoint point, bool press);

  // The frame shown (-1 before a picture was set).
  int currentFrame() const { return m_frame; }
  int frameCount() const { return m_frames.size(); }
  // The process-wide auto-scan toggle that every disc shares (true at start):
  // the flag the next centre press sends.
  static bool autoScanToggle();
  static void setAutoScanToggle(bool start);

 signals:
  void posPtzCurise(int direction, bool start);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showFrame(int frame);

  QString m_picture;
  QStringList m_frames;
  QString m_template;
  int m_frame = -1;
};
