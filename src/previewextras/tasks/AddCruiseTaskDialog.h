// The body of the dialog that adds or edits one tour task: its name, dwell
// time and layout, and the channels placed in the layout's windows by
// dragging them from the group tree on the left into the view screen editor.
// It edits the view it is given in place and stores nothing: saving ends its
// frame with 1 and that view, cancelling with -1 (asking first when
// something changed).
#pragma once

#include <QStringList>

#include "widgets/Widget_DialogBase.h"

class CruiseTaskTree;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QVVideoScreenLayoutMenu;
class QVView;
class QVViewScreen;
class SSToolButton;
class qvTreeModelProxy;

class AddCruiseTaskDialog : public Widget_DialogBase {
  Q_OBJECT

 public:
  // The view stays the caller's.
  explicit AddCruiseTaskDialog(QVView* view, QWidget* parent = nullptr);

  // The names of the plan's other tasks, which the task may not take.
  void setTaskNames(const QStringList& names);
  // Whether the form differs from the view given at the start.
  bool isChanged() const;

  int currentLayoutIndex() const { return m_nLayoutIndex; }
  QLineEdit* nameEdit() const { return m_pEditName; }
  QLineEdit* timeEdit() const { return m_pEditTime; }
  SSToolButton* layoutButton() const { return m_pBtnLayout; }
  QVVideoScreenLayoutMenu* layoutMenu() const { return m_pLayoutMenu; }
  QVViewScreen* viewScreen() const { return m_pViewScreen; }
  CruiseTaskTree* treeView() const { return m_pTreeView; }
  QToolButton* saveButton() const { return m_pBtnSave; }
  QToolButton* cancelButton() const { return m_pBtnCancel; }

 public slots:
  void showLayoutMenu();
  void switchScreenLayout(int index);
  void OnSaveBtnClick();
  void OnCancelBtnClick();

 private:
  void buildForm();
  void Init();
  void InitParam();
  // After a group was dropped: the first layout with room for count windows.
  void fitLayout(int count);
  void showLayout(int index);

  CruiseTaskTree* m_pTreeView;
  QFrame* m_pFramCtr;
  QLabel* m_pLanName;
  QLineEdit* m_pEditName;
  QLabel* m_pLabTime;
  QLineEdit* m_pEditTime;
  SSToolButton* m_pBtnLayout;
  QVViewScreen* m_pViewScreen;
  QToolButton* m_pBtnCancel;
  QToolButton* m_pBtnSave;
  QVVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
  QVView* m_pView;
  QStringList m_taskNames;
  int m_nLayoutIndex = 1;
  qvTreeModelProxy* m_pProxy = nullptr;
};
