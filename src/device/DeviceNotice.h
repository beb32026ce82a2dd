// The notice the device pages and models raise: the text shown by the main
// window's notice bar, as a success (1) or a failure (0).
#pragma once

#include <QString>

#include "core/services/Model_ServiceLocator.h"

inline void notice(const QString& text, int success = 0) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, success, false);
}
