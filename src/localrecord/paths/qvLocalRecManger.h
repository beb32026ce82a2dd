// The record manager page, the first tab of the local-record tab: the
// overwrite choice and the record path table with their Save button.
#pragma once

#include <QWidget>

class QVRecordPathEditor;
class qvLocalRecDiskModel;

class qvLocalRecManger : public QWidget {
  Q_OBJECT

 public:
  qvLocalRecManger(qvLocalRecDiskModel* table, QWidget* parent = nullptr);

  QVRecordPathEditor* editor() const { return m_editor; }

 private:
  QVRecordPathEditor* m_editor;
};
