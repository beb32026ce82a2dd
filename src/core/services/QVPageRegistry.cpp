/*
 * Keeps one process-wide map of page rows by page id, from which the lookups return a copy of a
 * row, a flag or a new page.
 */
#include "core/services/QVPageRegistry.h"

#include "core/services/QVTextSource.h"

QVPageRegistry& QVPageRegistry::instance() {
  static QVPageRegistry registry;
  return registry;
}

void QVPageRegistry::addRow(QVPageRow row) {
  // Ids 0 to 13 pass; 14 (kPageCount) and the -1 of an unfilled row are dropped silently.
  if (row.id < 0 || row.id >= kPageCount) return;
  const int id = row.id;
  m_rows[id] = std::move(row);
}

void QVPageRegistry::removeRow(int id) { m_rows.erase(id); }

void QVPageRegistry::clear() { m_rows.clear(); }

QVPageRow QVPageRegistry::row(int id) const {
  const auto it = m_rows.find(id);
  return it == m_rows.end() ? QVPageRow() : it->second;
}

bool QVPageRegistry::isOffered(int id) const {
  const auto it = m_rows.find(id);
  return it != m_rows.end() && it->second.maker;
}

QWidget* QVPageRegistry::make(int id, QWidget* parent) const {
  const auto it = m_rows.find(id);
  // A row may be present with an empty maker, and calling an empty std::function throws, so both
  // are tested.
  return it == m_rows.end() || !it->second.maker ? nullptr : it->second.maker(parent);
}

QString QVPageRegistry::title(const QVPageRow& row) {
  // The rows' title ids are checked against the text table by the language
  // test, which registers every subsystem's rows.
  return row.titleId != 0 ? coreText(row.titleId) : row.literalTitle;
}
