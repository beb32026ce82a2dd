#include "widgets/views/QVCheckTableView.h"

#include <QHeaderView>

#include "widgets/views/QVCheckHeaderView.h"

QVCheckTableView::QVCheckTableView(QWidget* parent) : QTableView(parent) { setMouseTracking(true); }

void QVCheckTableView::initStyle() {
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAlternatingRowColors(true);
  setSortingEnabled(true);
  horizontalHeader()->setStretchLastSection(true);
}

void QVCheckTableView::setCheckHeader(QVCheckHeaderView* header) {
  m_checkHeader = header;
  setHorizontalHeader(header);
  connect(header, &QVCheckHeaderView::checkStateChange, this, &QVCheckTableView::checkStateChange);
  connect(header, &QHeaderView::sectionClicked, this, &QVCheckTableView::sortByColumnRes);
  header->setMouseTracking(true);
  header->installEventFilter(this);
  header->setStretchLastSection(true);
  header->setSortIndicatorShown(true);
}

void QVCheckTableView::headerCheckBoxChange(Qt::CheckState state) {
  if (m_checkHeader && state != m_checkHeader->checkStateValue()) m_checkHeader->setCheckState(state);
}

void QVCheckTableView::sortByColumnRes(int col) {
  if (m_checkHeader) sortByColumn(col, m_checkHeader->sortIndicatorOrder());
}
