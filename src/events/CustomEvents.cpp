/*
 * Builds events that own their payload and posts them to a receiver that may live on another
 * thread. The posting functions call qvHandOverRelease just before postEvent, and each event
 * destructor here calls qvHandOverAcquire before anything is freed, so the two calls bracket the
 * passage between threads. Once posted, an event belongs to Qt and the poster must not touch it
 * again.
 */
#include "events/CustomEvents.h"

#include <QCoreApplication>
#include <QObject>
#include <cstring>

#include "events/EventHandOver.h"

namespace {

// A buffer of length bytes plus two zero bytes.
char* terminatedCopy(const void* data, size_t length) {
  // The terminator lies outside the counted length: "abc" with length 3 takes 5 bytes, 61 62 63 00
  // 00. An empty text still gets a buffer of two zero bytes, so it differs from a null one.
  char* copy = new char[length + 2];
  if (length) std::memcpy(copy, data, length);
  copy[length] = 0;
  copy[length + 1] = 0;
  return copy;
}

char* plainCopy(const void* data, size_t length) {
  // Adds no terminator, so receivers must go by m_len. Callers rule out null data and lengths
  // below 1 beforehand.
  char* copy = new char[length];
  std::memcpy(copy, data, length);
  return copy;
}

}  // namespace

QDevDataEvent::QDevDataEvent(int type, const char* text, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context) {
  copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const char* name, const char* text, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_name(name ? QString::fromLatin1(name) : QString()),
      m_context(context) {
  copyText(text);
}

QDevDataEvent::QDevDataEvent(int type, const void* data, int length, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context) {
  copyBytes(data, length);
}

QDevDataEvent::QDevDataEvent(int type, int id, int result, const char* text, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context), m_id(id), m_result(result) {
  copyText(text);
}

QDevDataEvent::~QDevDataEvent() {
  qvHandOverAcquire(this);
  delete[] m_data;
}

void QDevDataEvent::copyText(const char* text) {
  if (!text) return;
  // The bounded search stops at 4194304 bytes, so a text without a NUL in that range is cut there
  // and then terminated by terminatedCopy.
  const size_t length = strnlen(text, kEventCopyLimit);
  m_data = terminatedCopy(text, length);
  m_len = static_cast<int32_t>(length);
}

void QDevDataEvent::copyBytes(const void* data, int length) {
  m_len = length;
  if (data && length > 0) m_data = terminatedCopy(data, static_cast<size_t>(length));
}

QAlaramEvent::QAlaramEvent(int type, int alarmType, const void* data, int length, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_alarmType(alarmType), m_context(context) {
  // Leaves m_len at 0 along with a null m_data, unlike the byte form of QDevDataEvent, which keeps
  // the length it was given.
  if (!data || length <= 0) return;
  m_len = length > kEventCopyLimit ? kEventCopyLimit : length;
  m_data = plainCopy(data, static_cast<size_t>(m_len));
}

QAlaramEvent::~QAlaramEvent() {
  qvHandOverAcquire(this);
  delete[] m_data;
}

QDataBaseEvent::QDataBaseEvent(int type, int op, bool ok, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context), m_ok(ok), m_op(op) {}

QDataBaseEvent::QDataBaseEvent(int type, int op, bool ok, const QString& text, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_text(text), m_context(context), m_ok(ok), m_op(op) {}

QDataBaseEvent::~QDataBaseEvent() { qvHandOverAcquire(this); }

QPicDataEvent::QPicDataEvent(int type, const void* data, int length, uint64_t value, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context), m_value(value) {
  if (!data || length <= 0) return;
  // The kEventCopyLimit cut made for alarm reports does not apply here.
  m_len = length;
  m_data = plainCopy(data, static_cast<size_t>(length));
}

QPicDataEvent::~QPicDataEvent() {
  qvHandOverAcquire(this);
  delete[] m_data;
}

QLocalPbDataEvent::QLocalPbDataEvent(int type, uint64_t value1, uint64_t value2, void* context)
    : QEvent(static_cast<QEvent::Type>(type)), m_context(context), m_value1(value1), m_value2(value2) {}

QLocalPbDataEvent::~QLocalPbDataEvent() { qvHandOverAcquire(this); }

void qvPostEvent(QObject* receiver, QEvent* event) {
  // The event is taken over in either case, so the caller must not delete it, whether or not there
  // is a receiver.
  if (!receiver) {
    delete event;
    return;
  }
  // Has to precede postEvent, after which the receiver's thread may already be handling or
  // deleting the event.
  qvHandOverRelease(event);
  QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}

void qvPostDataBaseEvent(int type, int op, bool ok, QObject* receiver, const char* text) {
  if (!receiver) return;
  // The context is stored as void* made from a QObject*, so a reader must cast it back to QObject*
  // before going on to a derived class.
  QDataBaseEvent* event = text ? new QDataBaseEvent(type, op, ok, QString::fromUtf8(text), receiver)
                               : new QDataBaseEvent(type, op, ok, receiver);
  qvHandOverRelease(event);
  QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}
