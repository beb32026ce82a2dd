// The group page's channel table: a TableView over the process-wide channel
// table model (through its sort proxy) with a CheckBoxHeaderView whose check
// state follows the rows' marks and sets them, sorting by a clicked
// section, and the edit button of each row, which opens the channel edit
// dialog for the channel shown in that row.
#pragma once

#include <QList>

#include "device/groups/TableView.h"

class CheckBoxHeaderView;
class ModelTablePushbuttonDelegate;
class qvChannelData;

class CheckBoxTableView : public TableView {
  Q_OBJECT

 public:
  static constexpr int kCheckSection = 7;

  explicit CheckBoxTableView(QWidget* parent = nullptr);

  // model: the proxy of qvDevTableModel::getTableModel. The last two
  // arguments are kept for the callers and do nothing.
  void setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool, int);
  CheckBoxHeaderView* getHeaderView() const { return m_pHeader; }
  ModelTablePushbuttonDelegate* buttons() const { return m_pDelegate; }

 public slots:
  // The table shows exactly these channels.
  void ShowCurrentChannel(QList<qvChannelData*> m_chns);
  // The header's box changed: every row takes its state.
  void checkStateChange(Qt::CheckState state) override;
  // The edit button of a view row.
  void ModifyChnRow(int row);

 private:
  CheckBoxHeaderView* m_pHeader;
  ModelTablePushbuttonDelegate* m_pDelegate = nullptr;
};
