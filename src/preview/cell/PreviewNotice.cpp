/*
 * Shows notices through the message helper where there is one and through the notice service
 * otherwise; with neither, the text is dropped.
 */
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

void previewFileToast(const QString& path, int kind, bool success) {
  constexpr int kToastMs = 3000;
  if (Model_MsgHelper* helper = Msg()) {
    helper->Popup(path, kind, success, false, kToastMs, true);
  } else {
    // This way shows the path alone: kind and success are not passed on.
    previewNotice(path);
  }
}
