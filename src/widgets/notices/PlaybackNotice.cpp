/*
 * Picks the channel for a playback text: the toast helper where a toast is wanted and the helper
 * exists, otherwise the notice service; with neither present the text is silently dropped.
 */
#include "widgets/notices/PlaybackNotice.h"

#include <QString>

#include "core/services/Model_ServiceLocator.h"
#include "widgets/Model_MsgHelper.h"

void playbackNotice(const QString& text) {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi()) notices->setMsg(text, 1, false);
}

void playbackInfoNotice(const QString& text) {
  if (Model_MsgHelper* helper = Msg())
    helper->Popinfo(text, 0);
  else
    playbackNotice(text);
}

void playbackFileToast(const QString& path, int kind, bool success) {
  if (Model_MsgHelper* helper = Msg())
    helper->Popup(path, kind, success, false, Model_MsgHelper::kToastMs, true);
  else
    playbackNotice(path);
}
