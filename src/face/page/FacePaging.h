// The arithmetic of the face page's result pages, 30 results a page: how
// many pages a total makes, which page a paging button or a typed number
// leads to, and where that page starts. Starts are 64-bit: the page field
// takes numbers up to 666666666, whose start does not fit an int.
#pragma once

#include <QtGlobal>

namespace FacePaging {

constexpr int kPageSize = 30;
constexpr int kMaxTypedPage = 666666666;
// No page to go to.
constexpr int kNone = -1;

enum class Button { First, Prev, Next, Last };

// Whole pages of total results (a partial last page counts); 0 for none.
int pageCount(qint64 total);
// The index of the first result of the page (from 0).
qint64 firstResult(int pageIndex);
// The page a button leads to from the current one, or kNone: with no pages
// every button stays put, Prev on the first and Next on the last do too;
// First and Last ask again for the page they name even when it is shown.
int target(Button button, int current, int count);
// The page of a number typed in the page field (from 1), or kNone when it
// is 0 or past the last page.
int typedTarget(qint64 typed, int count);

}  // namespace FacePaging
