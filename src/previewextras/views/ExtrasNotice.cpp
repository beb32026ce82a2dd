/*
 * Passes a text to the registered notice service and drops it without one.
 */
#include "previewextras/views/ExtrasNotice.h"

#include <QString>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"

void extrasNotice(const QString& text) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, 1, false);
}
