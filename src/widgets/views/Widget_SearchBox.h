// The search line of the remote playback page: a line edit with a search
// action at its end; the action sends the text unless it is empty.
#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QLineEdit;
namespace Ui {
class Widget_SearchBox;
}

class Widget_SearchBox : public QFrame {
  Q_OBJECT

 public:
  explicit Widget_SearchBox(QWidget* parent = nullptr);
  ~Widget_SearchBox() override;

  QLineEdit* lineEdit() const;
  QAction* searchAction() const { return m_pSearchAction; }

 signals:
  void searchRequest(QString text);

 private slots:
  void searchBtnClicked();

 private:
  QAction* m_pSearchAction = nullptr;
  Ui::Widget_SearchBox* m_pUi;
};
