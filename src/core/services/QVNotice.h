// The one way to tell the operator an outcome: a toast of a named type
// through the registry's notice service, with its title. Nothing shows
// before the service is made (start-up, headless tools).
#pragma once

#include <QString>

#include "core/services/QVNoticeType.h"

namespace QVNotice {

void show(QVNoticeType type, const QString& text);
// A success or a failure, by the outcome.
inline void outcome(bool ok, const QString& text) {
  show(ok ? QVNoticeType::Success : QVNoticeType::Failure, text);
}
// A written file's path as a link to it; ok false for a file whose writing
// failed (a clip cut short).
void showFile(QVSavedFile kind, const QString& path, bool ok = true);

}  // namespace QVNotice
