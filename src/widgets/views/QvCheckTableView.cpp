#include "widgets/views/QvCheckTableView.h"

#include <QHeaderView>

#include "widgets/views/QvCheckHeaderView.h"

QvCheckTableView::QvCheckTableView(QWidget* parent) : QTableView(parent) { setMouseTracking(true); }

void QvCheckTableView::initStyle() {
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAlternatingRowColors(true);
  setSortingEnabled(true);
  horizontalHeader()->setStretchLastSection(true);
}

void QvCheckTableView::setCheckHeader(QvCheckHeaderView* header) {
  m_checkHeader = header;
  setHorizontalHeader(header);
  connect(header, &QvCheckHeaderView::checkStateChange, this, &QvCheckTableView::checkStateChange);
  connect(header, &QHeaderView::sectionClicked, this, &QvCheckTableView::sortByColumnRes);
  header->setMouseTracking(true);
  header->installEventFilter(this);
  header->setStretchLastSection(true);
  header->setSortIndicatorShown(true);
}

void QvCheckTableView::headerCheckBoxChange(Qt::CheckState state) {
  if (m_checkHeader && state != m_checkHeader->checkStateValue()) m_checkHeader->setCheckState(state);
}

void QvCheckTableView::sortByColumnRes(int col) {
  if (m_checkHeader) sortByColumn(col, m_checkHeader->sortIndicatorOrder());
}
