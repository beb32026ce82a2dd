// Page 815, the event stream beside the main stream: element i holds the
// main stream's keys of channel i (message 570, the blocks MainEncode
// shares) and under "AlarmStream" the event stream's (message 815). A query
// reads 815, then 570; the two lists must be as long as each other, else
// the answer is "err" and a log line names both counts. A save sends the
// event streams first and the main streams only when the device took them;
// a plain save text is read once as a tree, each element's "AlarmStream"
// its event stream and its other keys its main stream. The answer is
// written straight from the blocks, the bytes of its JSON value.
#pragma once

#include <cstdint>
#include <string>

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

 private:
  // The answer of both streams' blocks, written straight from them.
  std::string AnswerText(const ParamCache& mains, const ParamCache& alarms, const ParamCodecContext& context) const;
  // The save of a text read as a tree, and of one jsoncpp read.
  int SaveTree(const ParamJsonTree::Node& root);
  int SaveValue(Json::Value& root);
  // Whether both streams' blocks were read since the device's login (a
  // refusal logged when not).
  bool BothStreamsRead();
};

}  // namespace qvwrapper
