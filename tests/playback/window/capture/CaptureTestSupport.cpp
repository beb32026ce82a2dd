/*
 * Puts a notice service into the service registry for the recorder's lifetime and keeps the text
 * of each setMsg call in call order.
 */
#include "playback/window/capture/CaptureTestSupport.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"

namespace capturetest {

class NoticeRecorder::Service : public QVNoticeApi {
 public:
  void setMsg(const QString& text, int, bool) override { texts << text; }
  void supportFaceAlarmResp() override {}
  QStringList texts;
};

NoticeRecorder::NoticeRecorder() : m_service(std::make_shared<Service>()) {
  ServiceRegistry::instance().install<QVNoticeApi>(m_service);
}

// Removal names the interface, not this service, so recorders should not overlap.
NoticeRecorder::~NoticeRecorder() { ServiceRegistry::instance().remove<QVNoticeApi>(); }

const QStringList& NoticeRecorder::texts() const { return m_service->texts; }

}  // namespace capturetest
