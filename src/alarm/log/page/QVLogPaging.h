// The page arithmetic of the log search page: how many pages a result of n
// rows has (30 a page; an empty result has one), which paging buttons a
// page enables, and the page number typed in the page field.
#pragma once

#include <QString>

class QVLogPaging {
 public:
  static constexpr int kPageSize = 30;

  struct Buttons {
    bool first = false;
    bool prev = false;
    bool next = false;
    bool last = false;
    bool operator==(const Buttons& o) const {
      return first == o.first && prev == o.prev && next == o.next && last == o.last;
    }
  };

  static int pageCount(int rows);
  // The buttons of page `page` of `pages`.
  static Buttons buttons(int page, int pages);
  // The page a typed text names, or 0 when it is no page from 1 to pages.
  static int typedPage(const QString& text, int pages);
};
