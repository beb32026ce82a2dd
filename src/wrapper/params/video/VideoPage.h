// The base of the video family's pages that do more than their schema: the
// message of a call (the page's own, one of its schema's parts, or another
// page's own message, each with its item size, fields and cache), the facts of
// the device's login reply the pages branch on, and the save of one cached
// item sent alone.
#pragma once

#include <json/json.h>

#include <cstdint>

#include "wrapper/param/SchemaPage.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

class VideoPage : public SchemaPage {
 public:
  explicit VideoPage(int32_t key);

 protected:
  // The network SDK's results of a query or a save.
  static constexpr int kSdkFailed = 0;
  static constexpr int kSdkNoRight = 2;

  // The calls that follow work on `message`: the page's own, one of its
  // parts, or a page's own message (815 carries 570's blocks).
  void Use(uint32_t message);
  uint32_t Message() const override { return message_; }
  uint32_t ItemSize() const override { return itemSize_; }
  ParamFieldList ItemFields() const override { return itemFields_; }

  // An unsigned value of the device's login reply, 0 when it lacks the key
  // (or the page has no device).
  virtual uint32_t LoginValue(const char* key) const;

  // Writes `object` over cached item `channel` of the current message and
  // sends that item alone; the cache takes it when the device accepts it.
  // A channel outside the cache (or no query since login) sends nothing.
  int SaveCachedItem(int64_t channel, const Json::Value& object);
  // The device's way for this call.
  ParamTransport& Device();

  // The 16-bit item word of the single-channel saves: bit `channel` below
  // 32, above it 0xFFFF in the upper half and the channel in the lower.
  static uint32_t ChannelWord(int channel);

 private:
  uint32_t message_;
  uint32_t itemSize_;
  ParamFieldList itemFields_;
  SdkParamTransport sdk_{nullptr};  // the network SDK on the call's connection
};

}  // namespace qvwrapper
