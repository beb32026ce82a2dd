#include "core/standins/NoticeRecorder.h"

namespace qvtest {

void NoticeRecorder::notify(QVNoticeType, const QString& text) {
  texts << text;
  if (onNotice) onNotice(text);
}

void NoticeRecorder::notifyFile(QVSavedFile kind, const QString& path, bool ok) {
  files << path;
  if (filesAsTexts) QVNoticeApi::notifyFile(kind, path, ok);
}

}  // namespace qvtest
