// The groups tab of the device management page: the group tree of the
// shared group tree model on the left (groups only, names ascending) and, on
// the right, the channel table with every channel below the group selected
// in the tree. The page shows the organisation without changing it: its
// editing controls (search field, add and delete group, add and delete
// channels) are made hidden, and the tree takes no drops and starts no
// drags, unless the setting "deviceGroups/editingControls" is on when the
// page is made (QVAppSettings::groupEditingControls) or editing is switched
// on (showEditingControls).
#pragma once

#include <QModelIndex>
#include <QWidget>

class qvTreeModelProxy;
namespace Ui {
class widget_device_group;
}

class widget_device_group : public QWidget {
  Q_OBJECT

 public:
  explicit widget_device_group(QWidget* parent = nullptr);
  ~widget_device_group() override;

  qvTreeModelProxy* treeProxy() const { return m_pProxy; }

  // Shows or hides the editing controls; shown, the tree takes drops of
  // groups and of channels dragged out of the table.
  void showEditingControls(bool shown);

 public slots:
  // Filters the tree by the text (case-insensitive, plain text).
  void SearchOrg(const QString& text);

 signals:
  // The management page forwards the device table page's refresh request
  // here: the table is refilled from the tree's current item.
  void updatachnTable(const QModelIndex& index);
  // The waiting-dialog requests of the management page's tabs.
  void StartWaitForDialgRequest(int x, int y);
  void StopWaitForDialgRequest();

 protected:
  // A group-channel result (event 1032) ends any waiting dialog.
  void customEvent(QEvent* event) override;

 private:
  void initWindows();
  void initEditingControls();
  // "addbtn": the add-channels dialog.
  void openAddChannels();
  // "delbtn": deletes the checked channels after a confirmation.
  void deleteCheckedChannels();

  Ui::widget_device_group* ui;
  qvTreeModelProxy* m_pProxy = nullptr;
};
