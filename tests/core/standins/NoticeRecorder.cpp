/*
 * Records a notice before running its hook, so the hook already finds it; files reach the base
 * class only with filesAsTexts.
 */
#include "core/standins/NoticeRecorder.h"

namespace qvtest {

void NoticeRecorder::notify(QVNoticeType type, const QString& text) {
  texts << text;
  types << type;
  if (onNotice) onNotice(text);
}

void NoticeRecorder::notifyFile(QVSavedFile kind, const QString& path, bool ok) {
  files << path;
  if (filesAsTexts) QVNoticeApi::notifyFile(kind, path, ok);
}

}  // namespace qvtest
