// The record path dialog's body: the overwrite choice, the Save button and
// the record path table, shown while no record path is current; Save ends
// the dialog as accepted (also when the paths were refused).
#pragma once

#include "widgets/Widget_DialogBase.h"

class QVRecordPathEditor;
class qvLocalRecDiskModel;

class qvLocalSetRecPath : public Widget_DialogBase {
  Q_OBJECT

 public:
  qvLocalSetRecPath(qvLocalRecDiskModel* table, QWidget* parent = nullptr);

  QVRecordPathEditor* editor() const { return m_editor; }

 private:
  QVRecordPathEditor* m_editor;
};
