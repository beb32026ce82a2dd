/*
 * Chooses from the talk mode which start a request goes to and whether its JSON names a channel,
 * -1 standing for none.
 */
#include "preview/cell/PreviewTalkRequest.h"

#include "wrapper/qt/DevRequests.h"

namespace {
constexpr int kTalkSampleRate = 8000;
}

PreviewTalkRequest PreviewTalkRequest::make(int mode, const QString& name, int channelNo) {
  PreviewTalkRequest request;
  int channel = -1;  // none
  switch (mode) {
    case 0:
    case 3:
      request.target = Target::Device;
      break;
    case 4:
      // The device takes the talk, but this mode still names the channel.
      request.target = Target::Device;
      channel = channelNo;
      break;
    case 1:
    case 2:
      request.target = Target::Channel;
      channel = channelNo;
      break;
    default:
      // An unknown mode keeps target None and an empty json, so the caller must check the target.
      return request;
  }
  request.json = devrequest::talk(name, channel, kTalkSampleRate).compact();
  return request;
}
