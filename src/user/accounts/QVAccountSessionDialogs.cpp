#include "user/accounts/QVAccountSessionDialogs.h"

#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "user/accounts/UserLog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

bool QVAccountSessionDialogs::confirmStopPlaying() {
  auto* box = new Widget_ConfirmBox(coreText(1133));
  Dialog_Base frame(box, coreText(277));
  frame.activateWindow();
  return frame.exec() == 0;
}

void QVAccountSessionDialogs::stopPlaying(const QList<qvChannelData*>& channels) {
  for (const qvChannelData* channel : channels)
    qCInfo(lcUser) << "live view of channel" << channel->m_ID << "to stop: no live view registered";
}

// The user is the current one (the new one after a login, still the old
// one before a switch), whom the log front end names.
void QVAccountSessionDialogs::logUserLogin(const QVUser& user) {
  qCInfo(lcUser) << "user login, account" << user.ID;
  if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) log->UserLogin();
}

void QVAccountSessionDialogs::logUserLogoff(const QVUser& user) {
  qCInfo(lcUser) << "user logoff, account" << user.ID;
  if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) log->UserLogoff();
}
