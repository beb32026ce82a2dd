// The paging of device pictures: pages of 30 pictures from a search's
// total, the page label "/N", and the page a page button or a typed page
// number asks for. The page's picture mode keeps one and asks the picture
// service for the page a move returns. Pure value logic, no widgets.
#pragma once

#include <QString>
#include <optional>

class PicturePaging {
 public:
  static constexpr int kPageSize = 30;
  // More pictures than any device keeps for a search: a total above this is
  // taken for a broken reply.
  static constexpr int kMaxTotal = 1000000;

  enum class Move { First, Previous, Next, Last };
  // Why a typed page number asks for nothing.
  enum class Typed { Asks, NoPages, NotANumber, BeyondLast };

  static bool isValidTotal(int total) { return total >= 0 && total <= kMaxTotal; }
  // Pages of 30 for the total; 0 for no pictures and for an invalid total.
  static int pageCount(int total);

  // A new search's total: back to the first page.
  void setTotal(int total);
  int pages() const { return m_pages; }
  // 0-based.
  int currentPage() const { return m_current; }
  // "/N".
  QString pageLabel() const;
  // What the page box shows: the current page counted from 1.
  QString pageBoxText() const;

  // The page index to ask for, or none: no pages, Previous on the first page
  // or Next on the last. First and Last ask even when that page shows.
  std::optional<int> move(Move move);
  // A page number typed into the page box (counted from 1): the page index
  // to ask for in `page`, or why there is none.
  Typed typed(const QString& text, int& page);

 private:
  int m_pages = 0;
  int m_current = 0;
};
