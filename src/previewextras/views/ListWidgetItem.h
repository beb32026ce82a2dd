// One row of the saved-view list: the picture of the view's layout, its name,
// and the rename and delete buttons, which show while the mouse is over the
// row (the list shows and hides them).
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class SSToolButton;

class ListWidgetItem : public QWidget {
  Q_OBJECT

 public:
  // keepButtonsHidden: hovering never shows the buttons.
  ListWidgetItem(const QString& picture, const QString& name, bool keepButtonsHidden, QWidget* parent = nullptr);

  void ShowOrHideOpBtn(bool show);
  void setViewName(const QString& name);
  QString viewName() const { return m_name; }
  bool buttonsKeptHidden() const { return m_bKeepButtonsHidden; }

  QLabel* nameLabel() const { return m_pLabName; }
  SSToolButton* modifyButton() const { return m_pBtnModify; }
  SSToolButton* deleteButton() const { return m_pBtnDel; }

 signals:
  // The button's global position; true for rename, false for delete.
  void modifyOrDelReq(QPoint point, bool modify);

 private:
  bool m_bKeepButtonsHidden;
  QString m_name;
  QToolButton* m_pBtnIcon;
  QLabel* m_pLabName;
  SSToolButton* m_pBtnModify;
  SSToolButton* m_pBtnDel;
};
