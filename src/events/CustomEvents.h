// The events that carry work results from SDK, worker and database threads to
// the QObject that asked for the work. Each owns a copy of its payload, so a
// poster may reuse its buffer as soon as the constructor returns; Qt deletes
// the event after the receiver's customEvent has run on the main thread.
#pragma once

#include <QEvent>
#include <QString>
#include <cstdint>

#include "events/EventTypes.h"

class QObject;

// Texts and alarm reports are copied up to this many bytes.
inline constexpr int kEventCopyLimit = 0x400000;

// Device texts and data. m_data is m_len + 2 bytes, the last two zero, so a
// copied text is terminated for 8-bit and 16-bit readers; null without payload.
class QDevDataEvent : public QEvent {
 public:
  // Text up to its first NUL, at most kEventCopyLimit bytes.
  QDevDataEvent(int type, const char* text, void* context);
  // As above, with a message name read as Latin-1.
  QDevDataEvent(int type, const char* name, const char* text, void* context);
  // Exactly length bytes when data is set and length > 0; m_len is length
  // even when nothing was copied, so receivers test m_data first.
  QDevDataEvent(int type, const void* data, int length, void* context);
  // A reply: id (page, command or test kind), result code and text.
  QDevDataEvent(int type, int id, int result, const char* text, void* context);
  ~QDevDataEvent() override;
  QDevDataEvent(const QDevDataEvent&) = delete;
  QDevDataEvent& operator=(const QDevDataEvent&) = delete;

  char* m_data = nullptr;
  QString m_name;
  void* m_context = nullptr;
  int32_t m_len = 0;
  int32_t m_id = 0;
  int32_t m_result = -1;

 private:
  void copyText(const char* text);
  void copyBytes(const void* data, int length);
};

// A raw binary alarm report, cut to its first kEventCopyLimit bytes.
class QAlaramEvent : public QEvent {
 public:
  QAlaramEvent(int type, int alarmType, const void* data, int length, void* context);
  ~QAlaramEvent() override;
  QAlaramEvent(const QAlaramEvent&) = delete;
  QAlaramEvent& operator=(const QAlaramEvent&) = delete;

  int32_t m_alarmType = 0;
  char* m_data = nullptr;
  int32_t m_len = 0;
  void* m_context = nullptr;
};

// The result of a database operation: op 0 add, 1 modify, 2 delete, 3 load,
// 4 batch add; the context is the receiver itself.
class QDataBaseEvent : public QEvent {
 public:
  QDataBaseEvent(int type, int op, bool ok, void* context);
  QDataBaseEvent(int type, int op, bool ok, const QString& text, void* context);
  ~QDataBaseEvent() override;

  QString m_text;
  void* m_context = nullptr;
  bool m_ok = false;
  int32_t m_op = 0;
};

// A rendered picture, copied whole.
class QPicDataEvent : public QEvent {
 public:
  QPicDataEvent(int type, const void* data, int length, uint64_t value, void* context);
  ~QPicDataEvent() override;
  QPicDataEvent(const QPicDataEvent&) = delete;
  QPicDataEvent& operator=(const QPicDataEvent&) = delete;

  char* m_data = nullptr;
  int32_t m_len = 0;
  void* m_context = nullptr;
  uint64_t m_value = 0;
};

// Two result values of the local record file index.
class QLocalPbDataEvent : public QEvent {
 public:
  QLocalPbDataEvent(int type, uint64_t value1, uint64_t value2, void* context);
  ~QLocalPbDataEvent() override;

  void* m_context = nullptr;
  uint64_t m_value1 = 0;
  uint64_t m_value2 = 0;
};

// The posting rule of every poster: the event is posted (normal priority) to
// the receiver, or deleted when there is none. Safe on any thread.
void qvPostEvent(QObject* receiver, QEvent* event);

// Posts a QDataBaseEvent whose context is the receiver itself; a text, when
// given, is read as UTF-8. Nothing happens without a receiver.
void qvPostDataBaseEvent(int type, int op, bool ok, QObject* receiver, const char* text = nullptr);
