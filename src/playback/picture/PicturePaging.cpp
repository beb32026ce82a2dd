/*
 * Keeps a 0-based current page inside the page count derived from a search's total. Until setTotal
 * has brought a count above zero, move and typed both refuse. Each of them changes the current
 * page only when it also hands back a page to ask for.
 */
#include "playback/picture/PicturePaging.h"

int PicturePaging::pageCount(int total) {
  if (!isValidTotal(total)) return 0;
  // 60 pictures make 2 pages, and 61 make 2 + 1 = 3.
  return total / kPageSize + (total % kPageSize != 0 ? 1 : 0);
}

void PicturePaging::setTotal(int total) {
  m_pages = pageCount(total);
  m_current = 0;
}

QString PicturePaging::pageLabel() const { return QLatin1Char('/') + QString::number(m_pages); }

QString PicturePaging::pageBoxText() const { return QString::number(m_current + 1); }

std::optional<int> PicturePaging::move(Move move) {
  if (m_pages == 0) return std::nullopt;
  switch (move) {
    case Move::First:
      m_current = 0;
      break;
    case Move::Last:
      m_current = m_pages - 1;
      break;
    case Move::Previous:
      if (m_current == 0) return std::nullopt;
      --m_current;
      break;
    case Move::Next:
      if (m_current >= m_pages - 1) return std::nullopt;
      ++m_current;
      break;
  }
  return m_current;
}

PicturePaging::Typed PicturePaging::typed(const QString& text, int& page) {
  if (m_pages == 0) return Typed::NoPages;
  bool ok = false;
  const int n = text.toInt(&ok, 10);
  // Empty text and numbers too large for an int fail the conversion and end here too, with `page`
  // left untouched.
  if (!ok || n <= 0) return Typed::NotANumber;
  if (n > m_pages) return Typed::BeyondLast;
  m_current = n - 1;
  page = m_current;
  return Typed::Asks;
}
