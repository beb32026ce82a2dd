// The overflow pop-up of the video control bar: its own frameless window
// (closing on a click outside it) with two rows of the bar's buttons.
#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QVBoxLayout;
class SSToolButton;

class Widget_Video_Controlbar_Menu : public QFrame {
  Q_OBJECT

 public:
  Widget_Video_Controlbar_Menu(QWidget* parent, const QList<SSToolButton*>& firstRow,
                               const QList<SSToolButton*>& secondRow);

  // Replaces both rows and lays them out again.
  void setBtns(const QList<SSToolButton*>& firstRow, const QList<SSToolButton*>& secondRow);
  const QList<SSToolButton*>& firstRow() const { return m_firstRow; }

 private:
  void layoutRows();

  QList<SSToolButton*> m_firstRow;
  QList<SSToolButton*> m_secondRow;
  QVBoxLayout* m_pLayout = nullptr;
  QHBoxLayout* m_pFirstLayout = nullptr;
  QHBoxLayout* m_pSecondLayout = nullptr;
};
