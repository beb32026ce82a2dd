// The JSON the parameter pages and the media calls read from outside: a
// parameter request envelope dispatched to a page, the device's reply to
// an asynchronous JSON save turned into the outcome message, and the
// fitting and fisheye requests of the media calls.
//
// Input: a selector byte (0 envelope, 1 save reply, 2 media request), then
// the text or the reply bytes.
#include <cstdint>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/capi/MediaRequests.h"
#include "wrapper/param/JsonPage.h"
#include "wrapper/param/ParamDispatch.h"

using namespace qvwrapper;

namespace {

size_t gSink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      ParamEnvelope request;
      if (!ReadParamEnvelope(text.c_str(), request)) return 0;
      CParamBase page;
      gSink += RunParamQuery(page, request.type, request.data).size();
      if (IsSaveType(request.type)) gSink += static_cast<size_t>(SaveResultCode(RunParamSave(page, request.type, request.data)));
      break;
    }
    case 1: {
      // A page without a device builds the message and sends it nowhere.
      JsonPage page;
      JsonPage::SaveDoneCallback(1, data + 1, static_cast<uint32_t>(size - 1), &page);
      gSink += page.save_pending() ? 1 : 0;
      break;
    }
    default: {
      Json::Value request;
      if (!ParseJsonText(text.c_str(), request)) return 0;
      _FISH_CONTROL_REQ_S_ fish;
      gSink += static_cast<size_t>(ProportionMode(request));
      gSink += FishMouseRequest(request, fish) ? 1 : 0;
      gSink += FishPtzRequest(request, fish) ? static_cast<size_t>(fish.s32Code) : 0;
      break;
    }
  }
  return 0;
}
