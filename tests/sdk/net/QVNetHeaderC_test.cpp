/*
 * Runs the checks compiled as C, with the process-wide state reset before and after.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"

extern "C" int qvnet_header_c_check(void);

TEST(QVNetHeader, UsableFromC) {
  qvnettest::ResetNetGlobals();
  // A nonzero result is the number of the check that failed.
  EXPECT_EQ(qvnet_header_c_check(), 0);
  qvnettest::ResetNetGlobals();
}
