// Face alarm reports and face channel replies come straight from devices:
// any text must be taken apart without reading outside its bytes, and a
// reply's counts must not make the service grow beyond what the text
// holds. The first byte chooses the route (reply or alarm report), the
// second the engine; the rest is the text, without a terminating NUL.
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FuzzApplication.h"
#include "core/device/DeviceIteminfo.h"
#include "face/FaceTestSupport.h"
#include "face/store/DiskThreadWrap.h"

namespace {

struct FuzzBed {
  QTemporaryDir dir;
  DiskThreadWrap store;
  facetest::RecordingFaceService face{nullptr, &store, dir.path() + QStringLiteral("/cache")};
  std::unique_ptr<DeviceIteminfo> dev = facetest::makeDevice(5, QStringLiteral("fuzz"));
  FuzzBed() { face.PauseFaceTimer(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzApplication();
  static FuzzBed* bed = new FuzzBed;
  if (size < 2) return 0;
  FaceOperateObj::s_EngineType = data[1] & 1;
  std::vector<char> text(data + 2, data + size);  // exact copy: reads past it are seen
  const int length = static_cast<int>(text.size());
  if (data[0] & 1) {
    bed->face.ParseFaceAlarmData(text.empty() ? nullptr : text.data(), length, bed->dev.get());
  } else {
    bed->face.ParseJsonData(text.empty() ? nullptr : text.data(), length, bed->dev.get());
    bed->face.sent.clear();
    if (bed->face.m_allFaceList.size() > 100000) __builtin_trap();
  }
  QCoreApplication::processEvents();
  return 0;
}
