// The light and buzzer buttons of the live-view page: the selected channel's
// parameter block 715 is read from the device and, after a click, written
// back with the two switches of the buttons. The requests run on the device
// message worker; its answers come back as events 1027 and 1028, each
// matched to the request it answers (PreviewLightRequests), so an answer
// never lands on a channel selected after the request was sent.
#include <QDebug>
#include <QEvent>
#include <QJsonDocument>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/QVPreview.h"
#include "ui_QVPreview.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/devBase.h"

void QVPreview::showLightButtons(bool show) {
  ui->m_pBtnLight->setVisible(show);
  ui->m_pBtnBuzzer->setVisible(show);
}

// The fallback when the device gave no usable answer for the selected channel: both buttons go to
// off.
void QVPreview::uncheckLightButtons() {
  if (ui->m_pBtnLight->isChecked()) ui->m_pBtnLight->setChecked(false);
  if (ui->m_pBtnBuzzer->isChecked()) ui->m_pBtnBuzzer->setChecked(false);
}

// Both values are compared because a channel number is unique only within its device: channel 0
// exists on one device as well as on the next.
bool QVPreview::isSelectedChannel(quint64 deviceId, int chNo) const {
  const qvChannelData* ch = selectedChannel();
  return ch && ch->m_deviceID == deviceId && ch->m_no == quint64(chNo);
}

void QVPreview::queryLightParam(bool writeBack) {
  qvChannelData* ch = selectedChannel();
  DeviceIteminfo* dev = ch ? ch->getDevice() : nullptr;
  // Leaves before a request is recorded; an entry that is never sent would be matched to the
  // answer of a later query.
  if (!dev || !dev->m_dev) return;
  PreviewLightRequests::Request request;
  request.kind = PreviewLightRequests::Kind::Query;
  request.dev = dev->m_dev;
  request.deviceId = ch->m_deviceID;
  request.chNo = int(ch->m_no);
  // The button states below are taken now, at the click, and count only when writeBack is set; a
  // plain query overwrites the buttons with the device's values.
  request.writeBack = writeBack;
  request.light = ui->m_pBtnLight->isChecked();
  request.buzzer = ui->m_pBtnBuzzer->isChecked();
  // Recorded before it is sent, so that the entry is there when the answer arrives.
  m_lightRequests.add(request);
  dev->m_dev->queryParam(QString::fromUtf8(PreviewLightRequests::queryText(request.chNo)),
                         PreviewLightRequests::kMessage, this);
}

void QVPreview::setLightParam(const PreviewLightRequests::Request& query, const QJsonObject& block) {
  if (!query.dev) return;
  // Copying the query's record keeps device and channel of the click, even if another cell has
  // been selected since.
  PreviewLightRequests::Request request = query;
  request.kind = PreviewLightRequests::Kind::Set;
  request.writeBack = false;
  m_lightRequests.add(request);
  query.dev->setParam(QString::fromUtf8(PreviewLightRequests::setHeader(query.chNo)),
                      QString::fromUtf8(QJsonDocument(block).toJson()), PreviewLightRequests::kMessage, this);
}

// Reads only: the answer sets the buttons and nothing is written to the device.
void QVPreview::OnSelVideoQueryParam() {
  m_bLightChangePending = false;
  queryLightParam(false);
}

void QVPreview::OnLightOrBuzzerBtnClick() {
  // Only switching the buzzer on asks for confirmation; switching it off and both directions of
  // the light go straight on. sender() works only when this runs as a slot called by a signal.
  if (sender() == ui->m_pBtnBuzzer && ui->m_pBtnBuzzer->isChecked()) {
    Dialog_Base frame(new Widget_ConfirmBox(coreText(501)), coreText(312), nullptr, true, 0);
    frame.raise();
    frame.activateWindow();
    if (frame.exec() != 0) return;
  }
  m_bLightChangePending = true;
  queryLightParam(true);
}

void QVPreview::onLightQueryReply(int result, const QByteArray& text) {
  PreviewLightRequests::Request request;
  // The request is taken out before the result is looked at, so a failed answer uses up its entry
  // too and the next answer meets the right one.
  if (!m_lightRequests.take(PreviewLightRequests::Kind::Query, request)) {
    qDebug() << "light parameters: an answer without a request";
    return;
  }
  // A negative result is turned into an empty block and so shares the path of an answer without
  // content.
  const QJsonObject block = result < 0 ? QJsonObject() : devreply::object(text);
  const bool selected = isSelectedChannel(request.deviceId, request.chNo);
  if (block.isEmpty()) {
    if (selected) uncheckLightButtons();
    return;
  }
  // Stands before the test of the selection on purpose: a click on channel 2 is still written to
  // channel 2 when channel 5 is selected by now.
  if (request.writeBack) {
    // The operator's click is written to the channel it was made on, with
    // the buttons as they were then.
    setLightParam(request, PreviewLightRequests::compose(block, request.light, request.buzzer));
    return;
  }
  // A plain query only serves the display, so its values are dropped when the buttons belong to
  // another channel.
  if (!selected) {
    qDebug() << "light parameters of channel" << request.chNo << "came after the selection moved; not shown";
    return;
  }
  ui->m_pBtnLight->setChecked(PreviewLightRequests::lightOn(block));
  ui->m_pBtnBuzzer->setChecked(PreviewLightRequests::buzzerOn(block));
}

void QVPreview::onLightSetReply(int result) {
  PreviewLightRequests::Request request;
  if (!m_lightRequests.take(PreviewLightRequests::Kind::Set, request)) {
    qDebug() << "light parameters: a set answer without a request";
    return;
  }
  // On success the buttons stay as clicked. Here every result other than 0 is a failure, while a
  // query fails only below 0.
  if (result != 0 && isSelectedChannel(request.deviceId, request.chNo)) uncheckLightButtons();
}

void QVPreview::customEvent(QEvent* event) {
  const int type = int(event->type());
  // The type decides whether the cast below is valid, so it must be tested first.
  if (type != EVT_PARAM_QUERY_RESULT && type != EVT_PARAM_SET_RESULT) return;
  auto* reply = static_cast<QDevDataEvent*>(event);
  // Other parameter requests are answered with the same event types; the message number picks out
  // those of the light buttons.
  if (reply->m_id != PreviewLightRequests::kMessage) return;
  if (type == EVT_PARAM_QUERY_RESULT) {
    onLightQueryReply(reply->m_result, reply->m_data ? QByteArray(reply->m_data) : QByteArray());
  } else {
    onLightSetReply(reply->m_result);
  }
}

void QVPreview::OnUpdateFloodLightBtnStaus(QJsonObject obj) {
  const qvChannelData* ch = selectedChannel();
  // Going through QVariant accepts the number also as digits in a string. A missing "chn" reads as
  // 0 and so matches channel 0.
  if (!ch || ch->m_no != quint64(obj.value(QStringLiteral("chn")).toVariant().toULongLong())) return;
  ui->m_pBtnLight->setChecked(PreviewLightRequests::lightOn(obj));
  ui->m_pBtnBuzzer->setChecked(PreviewLightRequests::buzzerOn(obj));
}
