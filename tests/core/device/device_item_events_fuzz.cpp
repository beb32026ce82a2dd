// The texts a device sends to its device object: login status texts, the
// page-502 reply, face and firmware messages and remote test replies. Any
// text of any of these events must be taken without a crash. The first byte
// picks the event.
#include "core/FuzzApplication.h"
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/device/DeviceIteminfo.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzApplication();
  if (size < 1) return 0;
  DeviceIteminfo dev(true);
  dev.m_dev = devBase::createDev(0);  // an SDK object that never connects
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      QDevDataEvent event(EVT_DEV_LOGIN_STATUS, text.c_str(), &dev);
      QCoreApplication::sendEvent(&dev, &event);
      break;
    }
    case 1: {
      QDevDataEvent event(EVT_PARAM_QUERY_RESULT, 502, 0, text.c_str(), nullptr);
      QCoreApplication::sendEvent(&dev, &event);
      break;
    }
    case 2: {
      QDevDataEvent event(EVT_FACE_OP_DATA, text.c_str(), &dev);
      QCoreApplication::sendEvent(&dev, &event);
      break;
    }
    default: {
      QDevDataEvent event(EVT_REMOTE_TEST_RESULT, 626, 0, text.c_str(), nullptr);
      QCoreApplication::sendEvent(&dev, &event);
      break;
    }
  }
  dev.logout();
  return 0;
}
