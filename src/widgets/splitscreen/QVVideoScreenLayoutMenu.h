// The pop-up from which the operator picks a split-screen layout: one picture
// button per layout of the layout manager except the two rectangular ones.
// A click emits the layout's index; the owner shows, places and hides the
// pop-up and limits it to the layouts that fit its window limit.
#pragma once

#include <QFrame>
#include <QMap>

class QToolButton;
namespace Ui {
class QVVideoScreenLayoutMenu;
}

class QVVideoScreenLayoutMenu : public QFrame {
  Q_OBJECT

 public:
  explicit QVVideoScreenLayoutMenu(QWidget* parent = nullptr);
  ~QVVideoScreenLayoutMenu() override;

  void Init();
  // Hides the buttons of more windows than maxWindows (never shows one
  // again) and sizes the pop-up to the buttons left.
  void setLayoutNums(int maxWindows);

  // The buttons in reading order.
  QList<QToolButton*> buttons() const;

 signals:
  void currentIndexChanged(int index);

 private slots:
  void layout1Response() { emit currentIndexChanged(0); }
  void layout4Response() { emit currentIndexChanged(1); }
  void layout6Response() { emit currentIndexChanged(2); }
  void layout8Response() { emit currentIndexChanged(3); }
  void layout9Response() { emit currentIndexChanged(4); }
  void layout10Response() { emit currentIndexChanged(5); }
  void layout101Response() { emit currentIndexChanged(6); }
  void layout13Response() { emit currentIndexChanged(7); }
  void layout131Response() { emit currentIndexChanged(8); }
  void layout14Response() { emit currentIndexChanged(9); }
  void layout16Response() { emit currentIndexChanged(10); }
  void layout17Response() { emit currentIndexChanged(11); }
  void layout19Response() { emit currentIndexChanged(12); }
  void layout22Response() { emit currentIndexChanged(13); }
  void layout25Response() { emit currentIndexChanged(14); }
  void layout32Response() { emit currentIndexChanged(15); }
  void layout64Response() { emit currentIndexChanged(16); }
  void layout128Response() { emit currentIndexChanged(17); }

 private:
  Ui::QVVideoScreenLayoutMenu* m_ui;
  QMap<QToolButton*, int> m_windowCounts;
};
