// Page 728, the events pushed to phones: the intelligent-analysis and disk
// switches and six sets of 256 event bits, each as eight signed 32-bit
// words. The query reads a record made for the call (factory defaults on
// 1200); a save sends a record made afresh, the saved keys over zeros (an
// array's missing words are 0). A refusal for lack of rights answers
// no-right.
#pragma once

#include <cstdint>

#include "wrapper/params/network/FreshRecordPage.h"

namespace qvwrapper {

class QVPushSubscription : public FreshRecordPage {
 public:
  static constexpr int32_t kKey = 728;

  QVPushSubscription() : FreshRecordPage(kKey) {}
};

}  // namespace qvwrapper
