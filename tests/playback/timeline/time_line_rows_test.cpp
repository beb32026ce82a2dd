// The rows of the time line: how many, which window, the labels, and the
// colour of the empty bar under the edition flags.
#include <gtest/gtest.h>

#include "playback/PlaybackTestSupport.h"
#include "playback/timeline/TimeLineRows.h"
#include "settings/QVAppSettings.h"

namespace {

using TimeLineRows::paintedRowCount;
using TimeLineRows::rowBarColour;
using TimeLineRows::rowLabel;
using TimeLineRows::windowOfRow;
using pbtest::PlaybackTest;

TEST_F(PlaybackTest, RowLabelsAndWindows) {
  EXPECT_EQ(paintedRowCount(4, false), 4);
  EXPECT_EQ(paintedRowCount(4, true), 1) << "fed by the fisheye window";
  EXPECT_EQ(paintedRowCount(1, false), 1);
  // With four rows the row is the window and the current window, 6 here, is ignored. With one row,
  // row 0 stands for the current window.
  EXPECT_EQ(windowOfRow(2, 4, 6), 2);
  EXPECT_EQ(windowOfRow(0, 1, 6), 6);
  // Labels count from one and have two digits, so window 0 reads 01 and window 15 reads 16.
  EXPECT_EQ(rowLabel(0, 4, 6), QStringLiteral("T313 01"));
  EXPECT_EQ(rowLabel(3, 4, 0), QStringLiteral("T313 04"));
  EXPECT_EQ(rowLabel(0, 1, 6), QStringLiteral("T313 07")) << "the seventh window";
  EXPECT_EQ(rowLabel(0, 1, 15), QStringLiteral("T313 16"));
}

TEST_F(PlaybackTest, RowBarColourByEditionFlags) {
  // Called with both flags, the function gives the colour from its arguments alone.
  EXPECT_EQ(rowBarColour(false, false), QColor(199, 214, 222));
  EXPECT_EQ(rowBarColour(true, false), QColor(211, 229, 218));
  EXPECT_EQ(rowBarColour(true, true), QColor(211, 229, 218)) << "the row-bar flag is tested first";
  EXPECT_EQ(rowBarColour(false, true), QColor(204, 191, 137));
  QVAppSettings* settings = QVAppSettings::instance();
  // Without arguments the flags come from the shared settings at the time of the call, so each
  // setEdition shows in the next result. Dark skin is set first because the row bar would hide its
  // colour.
  EXPECT_EQ(rowBarColour(), QColor(199, 214, 222)) << "both off in our edition";
  settings->setEdition(QVEditionFlag::darkSkinEdition, true);
  EXPECT_EQ(rowBarColour(), QColor(204, 191, 137));
  settings->setEdition(QVEditionFlag::rowBarEdition, true);
  EXPECT_EQ(rowBarColour(), QColor(211, 229, 218));
}

}  // namespace
