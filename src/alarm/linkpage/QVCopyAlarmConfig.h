// The body of the copy dialog of the linkage page: the group tree with a
// check box on every node (the tree's alarm-configuration marks, so ticking
// a group ticks every channel below it) and OK and Cancel. It keeps no
// marks of its own; the page reads and clears them.
#pragma once

#include "widgets/Widget_DialogBase.h"

class QPushButton;
class QVAlarmConfigDelege;
class QvTreeView;
class qvTreeModelProxy;

class QVCopyAlarmConfig : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit QVCopyAlarmConfig(QWidget* parent = nullptr);

  QvTreeView* treeView() const { return m_tree; }
  QPushButton* okButton() const { return m_pbtnYes; }
  QPushButton* cancelButton() const { return m_pbtnCancel; }

 public slots:
  // Ends the dialog with 1 (copy).
  void ConfirmCopyConfig();

 private:
  void buildForm();
  void InitWidget();

  QvTreeView* m_tree = nullptr;
  QPushButton* m_pbtnYes = nullptr;
  QPushButton* m_pbtnCancel = nullptr;
  qvTreeModelProxy* m_proxyModel = nullptr;
  QVAlarmConfigDelege* m_delegate = nullptr;
};
