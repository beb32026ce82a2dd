// The alarm linkage page: the operator picks a channel in the group tree and
// decides per alarm type what a starting alarm sets off (snapshot,
// recording, pop-up, sound) and, for intelligent alarms, which kinds count.
// The page edits the process-wide linkage map of qvChannelAlarm, so a saved
// change holds for the next alarm, and has the modified rows written to the
// database behind a busy dialog. Copy takes the shown linkage of the
// channel to the channels ticked in a dialog.
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <array>

#include "alarm/config/qvChannelAlarm.h"
#include "alarm/linkpage/QVLinkageForm.h"
#include "widgets/QVBusyDialog.h"

class DataBaseWrap;
class QCheckBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTreeView;
class QVSwitchControl;
class qvChannelData;
class qvTreeModelProxy;

class Widget_AlarmConfig : public QFrame {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit Widget_AlarmConfig(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~Widget_AlarmConfig() override;

  // What tests reach.
  QTreeView* treeView() const { return m_pConfigTreeView; }
  QTabWidget* tabs() const { return m_tabs; }
  QPushButton* copyButton() const { return m_CopyConfig; }
  QPushButton* saveButton() const { return m_SaveConfig; }
  // Null for a switch the tab does not show.
  QVSwitchControl* switchOf(QVLinkageForm::Tab tab, QVLinkageForm::Switch which) const {
    return m_switches[size_t(tab)][size_t(which)];
  }
  QCheckBox* allKindsBox() const { return m_allBox; }
  const QList<QCheckBox*>& kindBoxes() const { return m_intelligentBoxes; }
  qvChannelData* currentChannel() const;
  bool isSaving() const { return m_busy.isShown(); }

 public slots:
  void clickTreeItemRes(const QModelIndex& index);
  void SaveAlarmConfig();
  void stopWaitForDialg();
  void CopyChannelConfig();
  void SelectAll();
  void checkedSingle();

 private slots:
  // The group tree lost devices: the tree's current row again.
  void reloadCurrentRow();

 private:
  void buildForm();
  QWidget* switchRows(QWidget* tab, QVLinkageForm::Tab which);
  void Init();
  void InitText();
  void CreateConnect();
  // Every switch off, every kind box unticked.
  void InitSwitchStatus();
  // No channel: switches off, tabs and buttons disabled.
  void unloadChannel();
  // The shown values into the channel's rows of the map; false when no
  // channel is loaded or it has no motion row.
  bool SaveCurConfig();
  void startWaitForDialg(int x, int y);
  void startWaitAtCentre();

  QTreeView* m_pConfigTreeView = nullptr;
  QTabWidget* m_tabs = nullptr;
  QPushButton* m_CopyConfig = nullptr;
  QPushButton* m_SaveConfig = nullptr;
  std::array<std::array<QVSwitchControl*, QVLinkageForm::SwitchCount>, QVLinkageForm::TabCount> m_switches{};
  std::array<std::array<QLabel*, QVLinkageForm::SwitchCount>, QVLinkageForm::TabCount> m_switchLabels{};
  QCheckBox* m_allBox = nullptr;
  QLabel* m_allLabel = nullptr;
  QList<QLabel*> m_kindLabels;

  qvTreeModelProxy* m_proxyModel = nullptr;
  QPointer<qvChannelData> m_curChannel;
  qvChannelAlarm m_channelAlarm;
  QVBusyDialog m_busy;
  QList<QCheckBox*> m_intelligentBoxes;
};
