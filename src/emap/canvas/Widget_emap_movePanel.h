// The pan and zoom panel at the map canvas's top left: four arrow buttons,
// a fit button and a vertical zoom slider (33 to 330, the zoom times 100)
// between a zoom-in and a zoom-out button. It holds no map state: it turns
// presses into signals, and a held arrow or zoom button repeats its step
// every 150 ms until it is released.
#pragma once

#include <QWidget>
#include <memory>

#include "emap/canvas/QVEmapTicker.h"

class QSlider;
class SSToolButton;

class Widget_emap_movePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRepeatMs = 150;
  static constexpr int kSliderMin = 33;
  static constexpr int kSliderMax = 330;

  explicit Widget_emap_movePanel(QWidget* parent = nullptr);
  ~Widget_emap_movePanel() override;

  QSlider* getSlider() const { return m_slider; }
  // The slider at zoom x 100, cut toward zero (the slider clamps it).
  void setSliderValue(double zoom);
  // A test's ticker in place of Qt's timer.
  void setTicker(std::unique_ptr<QVEmapTicker> ticker);

  SSToolButton* upButton() const { return m_up; }
  SSToolButton* leftButton() const { return m_left; }
  SSToolButton* fullButton() const { return m_full; }
  SSToolButton* rightButton() const { return m_right; }
  SSToolButton* downButton() const { return m_down; }
  SSToolButton* largerButton() const { return m_larger; }
  SSToolButton* smallerButton() const { return m_smaller; }

 signals:
  void forwordToUp();
  void forwordToLeft();
  void forwordToRight();
  void forwordToDown();
  void larger();
  void smaller();
  void fullScreen();
  void valueChangedReq(int value);

 public slots:
  void moveContinue();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void init();
  void createConnect();
  void setSTyle();
  // The signal of a step button.
  void step(QObject* button);

  SSToolButton* m_up = nullptr;
  SSToolButton* m_left = nullptr;
  SSToolButton* m_full = nullptr;
  SSToolButton* m_right = nullptr;
  SSToolButton* m_down = nullptr;
  SSToolButton* m_larger = nullptr;
  QSlider* m_slider = nullptr;
  SSToolButton* m_smaller = nullptr;
  std::unique_ptr<QVEmapTicker> m_ticker;
  QObject* m_held = nullptr;
};
