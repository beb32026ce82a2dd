#include "preview/cell/PreviewNotice.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "widgets/Model_MsgHelper.h"

void previewNotice(int textId) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(coreText(textId), 1, false);
}

void previewInfoNotice(int textId) {
  if (Model_MsgHelper* helper = Msg()) {
    helper->Popinfo(coreText(textId), 0);
  } else {
    previewNotice(textId);
  }
}
