// The body of the dialog that asks for one name: not empty and none of the
// names already in use (compared exactly). Ends its frame with 1 when a name
// was accepted and -1 when cancelled; the caller then reads getName().
#pragma once

#include <QList>
#include <QString>

#include "widgets/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QToolButton;

class QVModifyNameDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit QVModifyNameDialog(QWidget* parent = nullptr);

  // The names in use, and the current name put into the edit (empty for a
  // new item).
  void setNameList(const QList<QString>& names, const QString& current);
  // The edit's text as typed.
  QString getName() const;

  QLineEdit* nameEdit() const { return m_pEditName; }
  QToolButton* okButton() const { return m_pBtnOK; }
  QToolButton* cancelButton() const { return m_pBtnCancel; }

 private slots:
  void OnOkClicked();
  void OnCancelClicked();

 private:
  QLabel* m_pLabName;
  QLineEdit* m_pEditName;
  QToolButton* m_pBtnOK;
  QToolButton* m_pBtnCancel;
  QList<QString> m_names;
};
