// The surface the media player draws a channel's pictures into. While the
// player draws (native rendering on) the widget has no paint engine and
// paints nothing; otherwise it shows a dark fill.
#pragma once

#include <QWidget>

class Widget_Video : public QWidget {
  Q_OBJECT

 public:
  explicit Widget_Video(QWidget* parent = nullptr);

  void setRender(bool on);
  bool isRendering() const { return m_render; }

  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_render = false;
};
