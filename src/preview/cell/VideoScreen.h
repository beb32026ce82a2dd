// The picture widget of a live cell: a native child window that the player
// draws into while native rendering is on; otherwise it paints the cell's
// dark background itself.
#pragma once

#include <QWidget>

class VideoScreen : public QWidget {
 public:
  explicit VideoScreen(QWidget* parent = nullptr);

  // On: the player owns the window's pixels (no Qt paint engine).
  void setNativeRendering(bool on);
  bool nativeRendering() const { return m_native; }
  // The X11 window the player draws into.
  void* playWindow();

  QPaintEngine* paintEngine() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_native = false;
};
