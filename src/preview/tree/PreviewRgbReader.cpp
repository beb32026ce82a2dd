/*
 * Sends a colour query with a fresh receiver object for each read and turns its answer into one
 * rgbRead signal. The receiver's customEvent filters the worker's events and passes the reply to
 * answered, which parses it. m_pending names the one receiver whose answer counts; a new read,
 * cancel or the destructor deletes it.
 */
#include "preview/tree/PreviewRgbReader.h"

#include <QDebug>
#include <QJsonObject>

#include "core/device/qvDevWrap.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

// The receiver of one query's answer; it leaves the worker's registry when
// it goes, so a dropped read's answer is never posted to it.
class PreviewRgbReader::Receiver : public QObject {
 public:
  Receiver(PreviewRgbReader* owner, int channel) : m_owner(owner), m_channel(channel) {}
  ~Receiver() override {
    if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
  }
  int channel() const { return m_channel; }

 protected:
  void customEvent(QEvent* event) override {
    // The type must be tested before the unchecked cast below, as other events have another class.
    if (event->type() != QEvent::Type(EVT_PARAM_QUERY_RESULT)) return;
    const auto* data = static_cast<QDevDataEvent*>(event);
    if (data->m_id != kColourPage) return;
    // A null text becomes an empty reply, so answered still runs and the read comes to its end.
    const QByteArray reply = data->m_data ? QByteArray(data->m_data) : QByteArray();
    m_owner->answered(this, data->m_result, reply);
  }

 private:
  PreviewRgbReader* m_owner;
  int m_channel;
};

// Registration lets the values travel through queued signal connections.
PreviewRgbReader::PreviewRgbReader(QObject* parent) : QObject(parent) { qRegisterMetaType<PreviewRgbValues>(); }

PreviewRgbReader::~PreviewRgbReader() { cancel(); }

bool PreviewRgbReader::read(devBase* device, int channel) {
  // Comes before the argument check, so a read that is refused also ends the one before.
  cancel();
  if (!device || channel < 0) return false;
  auto* receiver = new Receiver(this, channel);
  // Set before the query goes out, since answered accepts only the receiver stored here.
  m_pending = receiver;
  device->queryParam(QString::fromUtf8(devrequest::paramQuery(kColourPage, channel).compact()), kColourPage, receiver);
  return true;
}

void PreviewRgbReader::cancel() {
  // Deleted at once: an answer already posted to it goes with it.
  delete m_pending.data();
  m_pending.clear();
}

bool PreviewRgbReader::parse(const QByteArray& reply, PreviewRgbValues& values) {
  values = PreviewRgbValues();
  const devreply::ColourBlock block = devreply::colourBlock(reply);
  if (!block.valid) return false;
  values.colour = static_cast<unsigned char>(block.chroma);
  values.brightness = static_cast<unsigned char>(block.brightness);
  values.contrast = static_cast<unsigned char>(block.contrast);
  values.saturation = static_cast<unsigned char>(block.saturation);
  values.sharpness = static_cast<unsigned char>(block.sharpness);
  // Only the low 2 bits count: a mode of 6 is kept as 2.
  values.colourMode = static_cast<unsigned char>(block.colourMode) & 0x3;
  return true;
}

void PreviewRgbReader::answered(Receiver* receiver, int result, const QByteArray& reply) {
  if (receiver != m_pending.data()) return;
  const int channel = receiver->channel();
  // Cleared before the signal, so a slot that starts a new read does not delete this receiver,
  // whose customEvent is still running. For the same reason it is deleted later and not here.
  m_pending.clear();
  receiver->deleteLater();
  PreviewRgbValues values;
  // A negative result is a failure, and its reply is not parsed.
  const bool ok = result >= 0 && parse(reply, values);
  if (!ok) {
    values = PreviewRgbValues();
    qDebug() << "Query RGB Param failed!" << "channel" << channel << "result" << result;
  }
  emit rgbRead(channel, values, ok);
}
