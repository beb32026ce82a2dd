// The record schedule page: the operator keeps the local-record strategies
// and gives them to channels. On the left the channel tree with a check box
// per channel (the group tree's local-record marks), beside it the list of
// strategies with Add and Delete; on the right the shown strategy's file
// interval and stream, its week grid, Clear and Save, and below them the
// channels that hold a strategy.
//
// The page edits a copy of the shown strategy; selecting another strategy
// drops unsaved edits, selecting the shown one again keeps them. Save
// stores the strategy first and only then gives it to the ticked channels
// (and takes it from the unticked ones that held it) and writes their plan
// rows in one transaction, behind a busy dialog until the rows are stored.
// A strategy of the alarm kind keeps its kind and shows its alarm marks.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "localrecord/plans/QVLocalRecordStrategy.h"
#include "widgets/QVBusyDialog.h"

class LocalRecShowModel;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QVAlarmConfigDelege;
class QvTreeView;
class localrecordscheduleModelMng;
class qvScheduleFrame;
class qvTreeModelProxy;

class localrecordscheduleWidget : public QWidget {
  Q_OBJECT

 public:
  explicit localrecordscheduleWidget(QWidget* parent = nullptr);
  ~localrecordscheduleWidget() override;

  // What tests and the tab page reach.
  QvTreeView* treeView() const { return m_plocalrecordTreeView; }
  QListWidget* strategyList() const { return m_listWidget; }
  QSpinBox* intervalBox() const { return m_pSwitchVideoTime; }
  QComboBox* streamBox() const { return m_ComStream; }
  qvScheduleFrame* scheduleFrame() const { return m_schedulesFrame; }
  QPushButton* addButton() const { return m_pNewStartrgy; }
  QPushButton* deleteButton() const { return m_pDelStrategy; }
  QPushButton* clearButton() const { return m_strategyClear; }
  QPushButton* saveButton() const { return m_strategySave; }
  QTableView* holdersTable() const { return m_pTableInfoShow; }
  const std::optional<QVLocalRecordStrategy>& currentStrategy() const { return m_curStrategy; }
  bool isSaving() const { return m_busy.isShown(); }

 public slots:
  void itemClickRes(QListWidgetItem* item);
  void clickTreeItemRes(const QModelIndex& index);
  void addStrategy();
  void delStraTegy();
  void SaveConcreteStrategy();
  void ClearSchedule();
  void RecordNormal();
  void RecordAlarm();
  // The end of a save (type 0): its toast, and the busy dialog goes.
  void StopWaiting(int type, bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildForm();
  void InitWidget();
  void CreateConnect();
  // The list's item of a strategy ID, or null.
  QListWidgetItem* itemOf(quint64 strategyId) const;
  QListWidgetItem* appendItem(const QVLocalRecordStrategy& strategy);
  void startWaitForDialg(int x, int y);

 private slots:
  // Another operator logged in: the tree and the rows follow the rights.
  void userChanged();

 private:

  localrecordscheduleModelMng* m_holder;
  QvTreeView* m_plocalrecordTreeView;
  QListWidget* m_listWidget;
  QPushButton* m_pNewStartrgy;
  QPushButton* m_pDelStrategy;
  QLabel* m_pSwitchVideoNotify;
  QSpinBox* m_pSwitchVideoTime;
  QLabel* m_pMinute;
  QLabel* m_streamLabel;
  QComboBox* m_ComStream;
  QRadioButton* m_radioNormal;
  QRadioButton* m_radioAlarm;
  qvScheduleFrame* m_schedulesFrame;
  QPushButton* m_strategyClear;
  QPushButton* m_strategySave;
  QFrame* m_separator;
  QTableView* m_pTableInfoShow;

  qvTreeModelProxy* m_proxyModel = nullptr;
  QVAlarmConfigDelege* m_delegate = nullptr;
  std::optional<QVLocalRecordStrategy> m_curStrategy;
  QVBusyDialog m_busy;
  LocalRecShowModel* m_showModel = nullptr;
  quint64 m_curStrategyId = 0;
};
