// What the tests see of the device objects' liveness registries, which are
// private to them: which objects, session contexts and records are
// registered, and a context or record registered by hand as a start that
// succeeded leaves it.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "wrapper/qt/devBase.h"
#include "wrapper/qt/qvDev.h"

struct DevRegistryProbe {
  static size_t liveDevices() {
    std::lock_guard<std::mutex> lock(devBase::s_devMutex);
    return devBase::s_devMaps.size();
  }
  static bool isLive(devBase* device) {
    std::lock_guard<std::mutex> lock(devBase::s_devMutex);
    return devBase::s_devMaps.count(device) != 0;
  }
  // Session contexts of device objects.
  static void addSession(_Session_Context_* context, void* handle) {
    std::lock_guard<std::mutex> lock(devBase::m_mutex);
    devBase::m_previews[context] = handle;
  }
  static bool hasSession(_Session_Context_* context) {
    std::lock_guard<std::mutex> lock(devBase::m_mutex);
    return devBase::m_previews.count(context) != 0;
  }
  static size_t sessions() {
    std::lock_guard<std::mutex> lock(devBase::m_mutex);
    return devBase::m_previews.size();
  }
  static std::vector<_Session_Context_*> sessionsOf(const devBase* device) {
    std::vector<_Session_Context_*> out;
    std::lock_guard<std::mutex> lock(devBase::m_mutex);
    for (const auto& entry : devBase::m_previews)
      if (entry.first->device == device) out.push_back(entry.first);
    return out;
  }
  // Session contexts of local playbacks.
  static size_t localSessions() {
    std::lock_guard<std::mutex> lock(devBase::s_devMutex);
    return devBase::m_preview_local.size();
  }
  // Remote-test and upgrade records.
  static void addRecord(QVDevRecord* record) {
    std::lock_guard<std::mutex> lock(devBase::s_devMutex);
    qvDev::m_remotTest[record] = 1;
  }
  static size_t records() {
    std::lock_guard<std::mutex> lock(devBase::s_devMutex);
    return qvDev::m_remotTest.size();
  }
};
