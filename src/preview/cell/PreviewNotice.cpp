#include "preview/cell/PreviewNotice.h"

#include <QString>

#include "core/services/Model_ServiceLocator.h"
#include "widgets/Model_MsgHelper.h"

void previewNotice(const QString& text) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, 1, false);
}

void previewInfoNotice(const QString& text) {
  if (Model_MsgHelper* helper = Msg()) {
    helper->Popinfo(text, 0);
  } else {
    previewNotice(text);
  }
}
