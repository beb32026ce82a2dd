/*
 * Sends PTZ commands and matches their later answers to them. A request slot gets its channel from
 * checkedTarget, has ptzjson build the text and hands both to send with a callback. send stores
 * the callback in m_waiting under a fresh tag; the answer event brings the tag back, and
 * customEvent removes the entry, runs the callback and emits ptzAnswered. Channels are held by
 * QPointer in between, as one may be destroyed before its answer comes.
 */
#include "preview/ptz/QVPreviewPtz.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "preview/ptz/PTZControlWidget.h"
#include "preview/ptz/PtzPresetOperations.h"
#include "preview/ptz/PtzRequestJson.h"
#include "wrapper/qt/devBase.h"

namespace {

Q_LOGGING_CATEGORY(lcPreviewPtz, "qv.preview.ptz")

// The device refused the command for lack of rights.
constexpr int kNoRight = -18;

}  // namespace

QVPreviewPtz::QVPreviewPtz(Target target, PTZControlWidget* panel, qvDevWrap* worker, QObject* parent)
    : QObject(parent), m_target(std::move(target)), m_panel(panel), m_injected(worker) {}

QVPreviewPtz::~QVPreviewPtz() {
  // The application's executor may be gone at process end: never made here.
  qvDevWrap* executor = m_injected ? m_injected : qvDevWrap::existingDevWrap();
  if (executor) executor->RemoveWebRemoteMap(this);
}

qvDevWrap* QVPreviewPtz::worker() const { return m_injected ? m_injected : qvDevWrap::getDevWrap(); }

// Meant to be called once: these connections do not filter duplicates, so a second call would send
// each command twice.
void QVPreviewPtz::connectPanel() {
  if (!m_panel) return;
  connect(m_panel, &PTZControlWidget::ptzNormalCtrl, this, &QVPreviewPtz::ptzNormalRes);
  connect(m_panel, &PTZControlWidget::ptzPresetCtrlReq, this, &QVPreviewPtz::ptzPresetRes);
  connect(m_panel, &PTZControlWidget::ptzCruiseCtrl, this, &QVPreviewPtz::ptzCruiseRes);
}

void QVPreviewPtz::noRightNotice() {
  QVNotice::show(QVNoticeType::Success, coreText(183));
}

// The fallback branch dereferences channel. The callers reach this through the wrapper made in
// send, which skips the callback once the channel is gone.
void QVPreviewPtz::logPtz(qvChannelData* channel) {
  if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) {
    log->PtzCtr(channel);
  } else {
    qCInfo(lcPreviewPtz) << "PTZ control on channel" << channel->m_no << "of device" << channel->m_deviceID;
  }
}

// Asks for the target anew on each request, so a command follows the selection of that moment. A
// missing channel or device ends the request silently, a missing right or rights service with the
// notice.
qvChannelData* QVPreviewPtz::checkedTarget() {
  qvChannelData* channel = m_target ? m_target() : nullptr;
  if (channel == nullptr) return nullptr;
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  if (rights == nullptr || !rights->isPermissionChannelPTZCtrl(channel)) {
    noRightNotice();
    return nullptr;
  }
  if (channel->getDevice() == nullptr) return nullptr;
  return channel;
}

void QVPreviewPtz::send(qvChannelData* channel, const QByteArray& json, std::function<void(int)> onAnswer) {
  QPointer<qvChannelData> guarded(channel);
  const int tag = m_nextTag++;
  // Entered before the command is posted, so the answer finds its callback. If the channel is gone
  // by then, onAnswer is skipped, but customEvent still emits ptzAnswered.
  m_waiting.insert(tag, [guarded, onAnswer](int result) {
    if (guarded && onAnswer) onAnswer(result);
  });
  // Relies on checkedTarget having ruled out a null device.
  devBase* sdk = channel->getDevice()->m_dev;
  qvDevWrap* executor = worker();
  if (sdk == nullptr || executor == nullptr) {
    // Not logged in: the failure is answered like any other, later.
    QCoreApplication::postEvent(this,
                                new QDevDataEvent(qvDevWrap::ptzResultEvent(), tag, -1, json.constData(), nullptr));
    return;
  }
  executor->postPtzToDev(sdk->vendor(), sdk->devHandle(), tag, json, this);
}

void QVPreviewPtz::customEvent(QEvent* event) {
  if (event->type() != qvDevWrap::ptzResultEvent()) return;
  const auto* answer = static_cast<const QDevDataEvent*>(event);
  const auto waiting = m_waiting.find(answer->m_id);
  if (waiting == m_waiting.end()) return;
  // Copied and erased before the call: a callback that sent another command would insert into
  // m_waiting and could invalidate the iterator. A second answer with the same tag finds nothing
  // and is ignored.
  const std::function<void(int)> onAnswer = waiting.value();
  m_waiting.erase(waiting);
  const QByteArray json = answer->m_data ? QByteArray(answer->m_data) : QByteArray();
  qCDebug(lcPreviewPtz) << "ptz" << json << "result" << answer->m_result;
  onAnswer(answer->m_result);
  emit ptzAnswered(json, answer->m_result);
}

void QVPreviewPtz::ptzNormalRes(int Type, bool flag, int Speed) {
  qvChannelData* channel = checkedTarget();
  if (channel == nullptr) return;
  const QByteArray json = ptzjson::normal(channel->m_no, Type, flag, Speed);
  if (json.isEmpty()) return;
  QPointer<qvChannelData> guarded(channel);
  // An accepted start is logged, an accepted stop is not, so a press and its release leave one
  // entry. Other failures, such as -1, show no notice and reach just the debug log and
  // ptzAnswered.
  send(channel, json, [guarded, flag](int result) {
    if (result == kNoRight) noRightNotice();
    else if (result == 0 && flag) logPtz(guarded);
  });
}

void QVPreviewPtz::ptzCruiseRes(int Intervals, bool flag, int Speed) {
  qvChannelData* channel = checkedTarget();
  if (channel == nullptr) return;
  QPointer<qvChannelData> guarded(channel);
  // Needs no check for an empty text, unlike the other two slots: ptzjson::cruise takes no
  // operation number that could be unknown.
  send(channel, ptzjson::cruise(channel->m_no, Intervals, flag, Speed), [guarded, flag](int result) {
    if (result == kNoRight) noRightNotice();
    else if (result == 0 && flag) logPtz(guarded);
  });
}

void QVPreviewPtz::ptzPresetRes(int Row, int Type) {
  qvChannelData* channel = checkedTarget();
  if (channel == nullptr) return;
  const QByteArray json = ptzjson::preset(channel->m_no, Row, Type);
  if (json.isEmpty()) return;
  QPointer<qvChannelData> guarded(channel);
  // The result is ignored: a preset call is logged even when the answer is -1, while set and clear
  // leave no entry.
  send(channel, json, [guarded, Type](int) {
    if (Type == kPresetCall) logPtz(guarded);
  });
  // The marks follow what was sent, not the device's answer, so they are
  // set at once on the row that is current now.
  if (m_panel) {
    if (Type == kPresetClear) m_panel->presetDeleteSuccess();
    else if (Type == kPresetSet) m_panel->presetEditSuccess();
  }
}
