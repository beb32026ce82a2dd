// The record manager page, the first tab of the local-record tab: the
// overwrite choice and the record path table with their Save button, the
// record-state table of the channels that hold a strategy, and Start Record
// and Stop Record for the ticked channels. Start without a current record
// path shows notice 1127; Stop disables both buttons until the engine has
// stopped the channels.
#pragma once

#include <QWidget>

class LocalRecDelegate;
class LocalRecOperatModel;
class QPushButton;
class QTableView;
class QVCheckHeaderView;
class QVRecordPathEditor;
class qvLocalRecDiskModel;

class qvLocalRecManger : public QWidget {
  Q_OBJECT

 public:
  // records null: the process-wide record-state model.
  qvLocalRecManger(qvLocalRecDiskModel* table, QWidget* parent = nullptr, LocalRecOperatModel* records = nullptr);

  QVRecordPathEditor* editor() const { return m_editor; }
  QTableView* recordTable() const { return m_pTableRecord; }
  QPushButton* startButton() const { return m_pStartRecord; }
  QPushButton* stopButton() const { return m_pStopRecord; }

 public slots:
  void OnStartCheckedRecord();
  void OnStopCheckedRecord();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  qvLocalRecDiskModel* m_table;
  LocalRecOperatModel* m_records;
  QVRecordPathEditor* m_editor;
  QTableView* m_pTableRecord;
  QVCheckHeaderView* m_header;
  LocalRecDelegate* m_delegate;
  QPushButton* m_pStartRecord;
  QPushButton* m_pStopRecord;
};
