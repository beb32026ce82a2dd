/*
 * Drops the base fixture's page, registers the picture service and checks, then builds a second
 * page that has them from the start.
 */
#include "playback/page/PicturePageFixture.h"

#include "core/services/ServiceRegistry.h"

namespace pbpage {

void PicturePageTest::SetUp() {
  PageTest::SetUp();
  m_pagePtr.reset();
  ServiceRegistry& registry = ServiceRegistry::instance();
  // The empty deleter keeps the registry from deleting service, a fixture member.
  registry.install<QVPictureReplyApi>(std::shared_ptr<QVPicOperateObj>(&service, [](QVPicOperateObj*) {}));
  checks = std::make_shared<PictureChecks>([this] { return m_checked; });
  registry.install<QVPlaybackChecksApi>(checks);
  m_pagePtr = std::make_unique<Widget_Playback>(nullptr);
  m_pagePtr->resize(1246, 700);
}

void PicturePageTest::TearDown() {
  m_pagePtr.reset();
  ServiceRegistry::instance().remove<QVPictureReplyApi>();
  PageTest::TearDown();
}

}  // namespace pbpage
