#include "localrecord/paths/QVRecordTableLook.h"

#include <QHeaderView>
#include <QTableView>

void lookOfRecordTable(QTableView* table, QHeaderView* header) {
  table->verticalHeader()->hide();
  table->setMouseTracking(true);
  table->setFocusPolicy(Qt::NoFocus);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setAlternatingRowColors(true);
  table->setShowGrid(false);
  table->setHorizontalHeader(header);
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(20);
}

void fitRecordTableColumns(QTableView* table) {
  if (!table->model()) return;
  const int width = table->width();
  const int columns = table->model()->columnCount();
  table->setColumnWidth(0, 20);
  table->setColumnWidth(1, 40);
  table->setColumnWidth(2, 150);
  table->setColumnWidth(3, 150);
  for (int c = 4; c < columns; ++c) table->setColumnWidth(c, (width - 360) / (columns - 3));
}
