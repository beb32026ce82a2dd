/*
 * Starts the simulator, logs the device in and opens its alarm report session, giving up at the
 * first step that fails; success also needs the simulator to show info=1 within 20 s.
 */
#include "face/FaceSimSource.h"

#include <cstdio>
#include <string>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/devBase.h"

bool FaceSimSource::start(DeviceIteminfo& device, int seconds) {
  m_owner = &device;
  std::string error;
  m_sim = devsim::StartDevSimFromText("[device]\nchannels=4\n[user admin]\npassword=admin1\nadmin=1\n", "127.0.0.1",
                                      uint32_t(seconds + 120) * 1000, error);
  if (!m_sim) {
    std::fprintf(stderr, "no simulator: %s\n", error.c_str());
    return false;
  }
  if (!qvtest::loginToSim(*m_sim, &device, m_rec, &m_tag, &m_sdk)) return false;
  m_reports = DevSessionHandle::startHumanFaceAlarmReport(m_sdk, &device);
  return m_reports && qvtest::waitUntil([&] {
           return m_sim->Command("alarm-channels").find("info=1") != std::string::npos;
         }, 20000);
}

FaceSimSource::~FaceSimSource() {
  m_reports.stop();
  // The device must outlive this object. Its pointer is cleared only if it still names this
  // session, before destroyDev ends it.
  if (m_owner && m_owner->m_dev == m_sdk) m_owner->m_dev = nullptr;
  if (m_sdk) devBase::destroyDev(&m_sdk);
  m_rec.Drain();
}
