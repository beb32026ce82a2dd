// Pages of 30 pictures: the page count and label of a total, the moves of
// the page buttons and a typed page number.
#include <gtest/gtest.h>

#include "playback/picture/PicturePaging.h"

namespace {

using Move = PicturePaging::Move;
using Typed = PicturePaging::Typed;

TEST(PicturePaging, PagesAndLabelOfATotal) {
  struct Case {
    int total, pages;
    const char* label;
  };
  // A page holds 30, rounded up: 30 gives one page, 31 two, 61 three. Negative totals and those
  // above kMaxTotal count as no pages; the largest int is the one where rounding up by adding 29
  // first would overflow.
  for (const Case& c : {Case{0, 0, "/0"}, Case{1, 1, "/1"}, Case{30, 1, "/1"}, Case{31, 2, "/2"},
                        Case{60, 2, "/2"}, Case{61, 3, "/3"}, Case{-1, 0, "/0"}, Case{-31, 0, "/0"},
                        Case{PicturePaging::kMaxTotal + 1, 0, "/0"}, Case{2147483647, 0, "/0"}}) {
    PicturePaging paging;
    paging.setTotal(c.total);
    EXPECT_EQ(paging.pages(), c.pages) << c.total;
    EXPECT_EQ(paging.pageLabel(), QLatin1String(c.label)) << c.total;
    EXPECT_EQ(paging.pageBoxText(), QStringLiteral("1")) << c.total;
    // The static count must agree with what the object reports.
    EXPECT_EQ(PicturePaging::pageCount(c.total), c.pages) << c.total;
  }
}

TEST(PicturePaging, ButtonMoves) {
  struct Case {
    const char* name;
    int total;
    std::vector<Move> moves;
    std::vector<int> asked;  // -1: nothing asked
    int current;
  };
  // moves and asked run in parallel and need equal lengths. Previous and Next ask nothing at the
  // ends, while First asks for page 0 even when it is shown. With 61 pictures the three pages are
  // 0 to 2, so Next, Last, First ask for 1, 2, 0.
  const Case cases[] = {
      {"previous on the first page", 60, {Move::Previous}, {-1}, 0},
      {"next on the last page", 60, {Move::Next, Move::Next}, {1, -1}, 1},
      {"last of two pages", 31, {Move::Last}, {1}, 1},
      {"first asks again while shown", 60, {Move::First, Move::First}, {0, 0}, 0},
      {"next, last, first of three", 61, {Move::Next, Move::Last, Move::First}, {1, 2, 0}, 0},
      {"previous after last", 90, {Move::Last, Move::Previous}, {2, 1}, 1},
      {"no pages", 0, {Move::First, Move::Last, Move::Next, Move::Previous}, {-1, -1, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturePaging paging;
    paging.setTotal(c.total);
    for (size_t i = 0; i < c.moves.size(); ++i) {
      const std::optional<int> asked = paging.move(c.moves[i]);
      EXPECT_EQ(asked.value_or(-1), c.asked[i]) << "move " << i;
    }
    EXPECT_EQ(paging.currentPage(), c.current);
    // Pages count from 0 inside and from 1 in the box.
    EXPECT_EQ(paging.pageBoxText(), QString::number(c.current + 1));
  }
}

TEST(PicturePaging, TypedPageNumber) {
  struct Case {
    int total;
    const char* text;
    Typed result;
    int page;  // asked, when it asks
  };
  // The typed number counts from 1, so "2" asks for page 1. A total of 60 has two pages, which
  // puts "3" beyond the last; "0" and "-1" are refused as no number, and with a total of 0 even
  // "1" finds no page.
  for (const Case& c : {Case{60, "2", Typed::Asks, 1}, Case{60, "1", Typed::Asks, 0},
                        Case{60, "3", Typed::BeyondLast, 0}, Case{60, "0", Typed::NotANumber, 0},
                        Case{60, "-1", Typed::NotANumber, 0},
                        Case{60, "x", Typed::NotANumber, 0}, Case{60, "", Typed::NotANumber, 0},
                        Case{0, "1", Typed::NoPages, 0}}) {
    PicturePaging paging;
    paging.setTotal(c.total);
    // No page has the number -7, so finding it unchanged shows that a refused text leaves the
    // output argument alone.
    int page = -7;
    EXPECT_EQ(paging.typed(QLatin1String(c.text), page), c.result) << c.text;
    if (c.result == Typed::Asks) {
      EXPECT_EQ(page, c.page) << c.text;
      EXPECT_EQ(paging.currentPage(), c.page) << c.text;
    } else {
      EXPECT_EQ(page, -7) << c.text;
      EXPECT_EQ(paging.currentPage(), 0) << "a refused number keeps the page: " << c.text;
    }
  }
}

TEST(PicturePaging, ANewTotalReturnsToTheFirstPage) {
  PicturePaging paging;
  paging.setTotal(90);
  // Of 90 pictures the last page is 2. A total of 45 has pages 0 and 1, so keeping the old
  // position would point past the end.
  paging.move(Move::Last);
  paging.setTotal(45);
  EXPECT_EQ(paging.currentPage(), 0);
  EXPECT_EQ(paging.pageLabel(), QStringLiteral("/2"));
}

}  // namespace
