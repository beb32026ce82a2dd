#include "localrecord/paths/QVRecordTableLook.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "widgets/views/ItemWidths.h"
#include "widgets/views/QVFullTextTips.h"

namespace {
constexpr int kCheckWidth = 20;
constexpr int kNumberWidth = 40;
constexpr int kNameWidth = 150;
constexpr int kFirstShared = 4;
}  // namespace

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
  header->setMinimumSectionSize(kCheckWidth);
  // A deep record path keeps its first folders and its last (on one line:
  // wrapped, a path breaks after its first folder).
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideMiddle);
  QVFullTextTips::install(table);
}

void fitRecordTableColumns(QTableView* table, int fittedColumn) {
  if (!table->model()) return;
  const int width = table->width();
  const int columns = table->model()->columnCount();
  table->setColumnWidth(0, kCheckWidth);
  table->setColumnWidth(1, kNumberWidth);
  table->setColumnWidth(2, kNameWidth);
  table->setColumnWidth(3, kNameWidth);
  // 150 pixels hold the first folder of a path only: the fitted column takes
  // what its content needs while every shared column keeps its content's.
  int fixedWidth = kCheckWidth + kNumberWidth + 2 * kNameWidth;
  if (fittedColumn >= 2 && fittedColumn < kFirstShared) {
    int sharedNeed = 0;
    for (int c = kFirstShared; c < columns; ++c) sharedNeed = std::max(sharedNeed, qvItemWidths::contentWidth(*table, c));
    const int room = width - (fixedWidth - kNameWidth) - (columns - 3) * sharedNeed;
    const int fitted = std::max(kNameWidth, std::min(qvItemWidths::contentWidth(*table, fittedColumn), room));
    table->setColumnWidth(fittedColumn, fitted);
    fixedWidth += fitted - kNameWidth;
  }
  for (int c = kFirstShared; c < columns; ++c) table->setColumnWidth(c, (width - fixedWidth) / (columns - 3));
}
