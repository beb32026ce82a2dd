// Page 815, the event stream beside the main stream: element i holds the
// main stream's keys of channel i (message 570, the blocks MainEncode
// shares) and under "AlarmStream" the event stream's (message 815). A query
// reads 815, then 570; the two lists must be as long as each other, else
// the answer is "err" and a log line names both counts. A save sends the
// event streams first and the main streams only when the device took them.
#pragma once

#include <cstdint>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class AlarmEncode : public VideoPage {
 public:
  static constexpr int32_t kKey = 815;
  static constexpr uint32_t kMainMessage = 570;

  AlarmEncode() : VideoPage(kKey) {}

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;
  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper
