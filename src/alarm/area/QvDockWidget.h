// The container of the alarm area: a replaceable title bar widget stacked
// above a replaceable content widget. It reports the mouse entering (false)
// and leaving (true) through hide(bool), which drives the alarm bar's
// automatic hiding. Either widget stays a child of the container through the
// layout; the container keeps no other ownership.
#pragma once

#include <QFrame>

class QVBoxLayout;

class QvDockWidget : public QFrame {
  Q_OBJECT

 public:
  explicit QvDockWidget(QWidget* parent = nullptr);
  ~QvDockWidget() override;

  // Replaces the title bar widget; it always sits at the top.
  void setTitleBarWidget(QWidget* widget);
  QWidget* titleBarWidget() const { return m_titleBar; }
  // Replaces the content widget, below the title bar.
  void setWidget(QWidget* widget);
  QWidget* widget() const { return m_content; }

 signals:
  // false when the mouse enters the container, true when it leaves.
  void hide(bool h);

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QVBoxLayout* m_dockLayout;
  QWidget* m_titleBar = nullptr;
  QWidget* m_content = nullptr;
};
