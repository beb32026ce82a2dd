#include "core/standins/NoticeRecorder.h"

namespace qvtest {

void NoticeRecorder::setMsg(const QString& text, int, bool) {
  texts << text;
  if (onNotice) onNotice(text);
}

}  // namespace qvtest
