#include "core/standins/NoticeRecorder.h"

namespace qvtest {

void NoticeRecorder::notify(QVNoticeType, const QString& text) {
  texts << text;
  if (onNotice) onNotice(text);
}

}  // namespace qvtest
