/*
 * Hands a text to the notice service, passing 1 for success and 0 for failure.
 */
#include "localrecord/plans/LocalRecordNotice.h"

#include <QString>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"

void localRecordNotice(const QString& text, bool success) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, success ? 1 : 0, false);
}
