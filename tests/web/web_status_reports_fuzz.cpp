// The status reports come straight from devices: no payload may make the
// converters read outside its bytes or report more channels than it holds.
// The first byte chooses the report (0: 190 long, 1: 190 short on a
// recorder, 2: 610, 3: 610 of a hybrid recorder, others: 611), the second
// the channel count; the rest is the payload, given without slack so that
// the sanitizers see any read past its end.
#include <QJsonArray>
#include <QJsonValue>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "web/reports/QVWebStatusReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t route = data[0];
  const int channels = data[1];
  const size_t length = size - 2;
  // An exact copy: the converters get no byte beyond the payload.
  std::unique_ptr<uint8_t[]> payload(new uint8_t[length == 0 ? 1 : length]);
  if (length > 0) std::memcpy(payload.get(), data + 2, length);
  QVWebReportContext context;
  context.channelCount = channels;
  QJsonValue out;
  switch (route % 5) {
    case 0:
      context.alarmChannels = true;
      QVWebStatusReports::reportData(190, payload.get(), uint32_t(length), context, out);
      break;
    case 1:
      context.deviceType = QVWebStatusReports::kDevRecorder;
      QVWebStatusReports::reportData(190, payload.get(), uint32_t(length), context, out);
      break;
    case 2:
    case 3:
      context.deviceType = route % 5 == 3 ? QVWebStatusReports::kDevHybridRecorder : 4;
      QVWebStatusReports::reportData(610, payload.get(), uint32_t(length), context, out);
      break;
    default:
      if (QVWebStatusReports::reportData(611, payload.get(), uint32_t(length), context, out)) {
        // Never more channels than asked for, nor than whole elements of at least 4 bytes.
        const int reported = out.toArray().size();
        if (reported > channels || size_t(reported) * QVWebStatusReports::kMinElementBytes > length) std::abort();
      }
      break;
  }
  return 0;
}
