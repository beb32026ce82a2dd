/*
 * Looks the notice service up anew on every call, so a notice sent while none is registered is
 * dropped, not queued.
 */
#include "core/services/QVNotice.h"

#include "core/services/Model_ServiceLocator.h"

namespace QVNotice {

void show(QVNoticeType type, const QString& text) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->notify(type, text);
}

void showFile(QVSavedFile kind, const QString& path, bool ok) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->notifyFile(kind, path, ok);
}

}  // namespace QVNotice
