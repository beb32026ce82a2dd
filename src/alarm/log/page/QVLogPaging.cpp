/*
 * Does integer arithmetic on page numbers that count from 1, keeping no state between calls.
 */
#include "alarm/log/page/QVLogPaging.h"

int QVLogPaging::pageCount(int rows) {
  if (rows <= 0) return 1;
  // 61 rows: 61 / 30 = 2, remainder 1, so 3 pages.
  return rows / kPageSize + (rows % kPageSize ? 1 : 0);
}

QVLogPaging::Buttons QVLogPaging::buttons(int page, int pages) {
  Buttons b;
  if (page <= 1) {
    b.next = b.last = pages > 1;
    return b;
  }
  b.first = b.prev = true;
  b.next = b.last = page < pages;
  return b;
}

int QVLogPaging::typedPage(const QString& text, int pages) {
  bool ok = false;
  const int page = text.trimmed().toInt(&ok);
  return ok && page >= 1 && page <= pages ? page : 0;
}
