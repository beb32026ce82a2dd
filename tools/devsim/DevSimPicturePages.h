// The device's picture pages: the picture playback request the client sends
// as a text over the alarm parameter channel ({"msgType": "PIC_getPicture",
// "data": {"MsgId": "...PicPlayBack...", "StartTime", "EndTime", "Channel":
// [numbers], "TypeBits", "PicStartIndex", "PicEndIndex"}}) and the device's
// reply text: the stored pictures of the asked channels within the span
// (channel by channel in the order asked, oldest first), "Count" all of
// them, "Picture" those of the index span, each {"Image": Base64 of the
// JPEG or PNG file, "Channel", "Time": [year - 2000, month, day, hour,
// minute, second]}, "Result" 0 (or the result set by command, then without
// pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimJobs.h"

namespace devsim {

class DevSimCore;

struct PicturePageRequest {
  std::vector<uint32_t> channels;
  std::string startTime, endTime;  // "yyyy-MM-dd hh:mm:ss" of the device clock (UTC)
  int64_t firstIndex = 0, endIndex = 0;  // pictures firstIndex to endIndex - 1
};

// What the device answered to one page request (kept for tests and the
// `pic-pages` command).
struct PicturePageServed {
  PicturePageRequest request;
  int result = 0;
  uint32_t total = 0;  // pictures of the search
  std::vector<StoredPicture> sent;
};

// False when the text is not a picture page request.
bool ParsePicturePageRequest(const std::string& text, PicturePageRequest& out);
// The reply text; `served` records what it holds.
std::string BuildPicturePageReply(DevSimCore& core, const PicturePageRequest& request, int result,
                                  PicturePageServed& served);
std::string Base64(const std::vector<uint8_t>& bytes);
// A time text of the device clock, "yyyy-MM-dd hh:mm:ss" (UTC), as seconds;
// false when it does not read.
bool ParseDeviceTime(const std::string& text, int64_t& seconds);
// One line: "pic-page channels=0,1 start=DAYTTIME end=DAYTTIME first=F last=E result=R
// total=T sent=S" (last: the request's end index, itself not sent).
std::string FormatPicturePage(const PicturePageServed& served);

}  // namespace devsim
