// A table whose rows carry check marks and whose header carries a
// check-all box (QVCheckHeaderView): a press on the box sets every row's mark
// (checkStateChange, which the table's model carries out), the rows' marks
// set the box back (headerCheckBoxChange, partly checked included), and a
// click on another section sorts by it. Whole-row single selection,
// alternating rows, no row header, the last section stretched.
#pragma once

#include <QTableView>

class QVCheckHeaderView;

class QVCheckTableView : public QTableView {
  Q_OBJECT

 public:
  explicit QVCheckTableView(QWidget* parent = nullptr);

  void initStyle();

 public slots:
  // The header's box was pressed: every row takes its state.
  virtual void checkStateChange(Qt::CheckState state) = 0;
  // The rows' marks give a new header state.
  void headerCheckBoxChange(Qt::CheckState state);
  void sortByColumnRes(int col);

 protected:
  // Installs the header (made with this view as its parent) and its links.
  void setCheckHeader(QVCheckHeaderView* header);
  QVCheckHeaderView* checkHeader() const { return m_checkHeader; }

 private:
  QVCheckHeaderView* m_checkHeader = nullptr;
};
