/*
 * Creates two widget services; the notice maker hands out one object twice, as its interface and
 * as its class.
 */
#include "widgets/QVWidgetServices.h"

#include "widgets/Model_MsgHelper.h"
#include "widgets/QVStyleSheet.h"

QVStyleSheet* makeStyleSheetService(QObject* parent) { return new QVStyleSheet(parent); }

Model_MsgHelper* makeMsgHelperService(QVNoticeApi*& api) {
  auto* notices = new Model_MsgHelper();
  api = notices;
  return notices;
}
