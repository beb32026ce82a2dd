// Custom events: each owns a copy of its payload, within the copy limit, and
// reaches its receiver on the main thread when posted from another thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <cstring>
#include <string>
#include <vector>

#include "support/qt/QtTestWait.h"
#include "events/CustomEvents.h"

namespace {

// One row of the length table: expectedLen is what m_len must hold afterwards, so it is smaller
// than the text's own length once the text passes kEventCopyLimit.
struct TextCase {
  const char* label;
  std::string text;  // copied to a buffer of its own length plus a zero
  int expectedLen;
};

TEST(CustomEvents, TextIsCopiedUpToTheLimitWithTwoZeroBytes) {
  const std::vector<TextCase> cases = {
      {"empty", "", 0},
      {"short", "{\"status\":\"success\"}", 20},
      {"one below the limit", std::string(kEventCopyLimit - 1, 'a'), kEventCopyLimit - 1},
      {"exactly the limit", std::string(kEventCopyLimit, 'b'), kEventCopyLimit},
      {"over the limit", std::string(kEventCopyLimit + 100, 'c'), kEventCopyLimit},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    // This constructor takes no length, so the buffer needs its own ending zero. The empty case is
    // therefore a valid pointer to a single zero, not a null pointer.
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    QDevDataEvent event(EVT_PREVIEW_STATUS, buffer.data(), nullptr);
    // The poster may reuse its buffer at once.
    std::fill(buffer.begin(), buffer.end(), 'X');
    // Empty text still gives a payload, of length 0 plus the two zeros; a null pointer gives none.
    ASSERT_NE(event.m_data, nullptr);
    EXPECT_EQ(event.m_len, c.expectedLen);
    EXPECT_EQ(std::memcmp(event.m_data, c.text.data(), size_t(c.expectedLen)), 0);
    // Both zeros lie outside m_len: the 20-character text has them at indexes 20 and 21, so the
    // copy needs at least m_len + 2 bytes, at the limit too.
    EXPECT_EQ(event.m_data[c.expectedLen], 0);
    EXPECT_EQ(event.m_data[c.expectedLen + 1], 0);
    // The text constructor sets neither number, so these are the values a receiver sees on an
    // event that is not a reply.
    EXPECT_EQ(event.m_id, 0);
    EXPECT_EQ(event.m_result, -1);
    EXPECT_EQ(int(event.type()), EVT_PREVIEW_STATUS);
  }
}

TEST(CustomEvents, TextStopsAtTheFirstZeroAndNullGivesNoPayload) {
  // The array holds eight bytes, but the copy ends at index 3, so "def" is lost. Data with inner
  // zeros needs the constructor that takes a length.
  const char text[] = "abc\0def";
  QDevDataEvent cut(EVT_DEV_LOGIN_STATUS, text, nullptr);
  EXPECT_EQ(cut.m_len, 3);
  EXPECT_STREQ(cut.m_data, "abc");

  int context = 0;
  QDevDataEvent none(EVT_DEV_LOGIN_STATUS, static_cast<const char*>(nullptr), &context);
  EXPECT_EQ(none.m_data, nullptr);
  EXPECT_EQ(none.m_len, 0);
  EXPECT_EQ(none.m_context, &context);
}

TEST(CustomEvents, NameAndReplyConstructors) {
  // The lone byte E9 is one whole Latin-1 character but an incomplete UTF-8 sequence; the expected
  // string spells the same character as C3 A9.
  QDevDataEvent named(EVT_DEV_ALARM_JSON, "alarm\xE9", "{}", nullptr);
  EXPECT_EQ(named.m_name, QString::fromUtf8("alarm\xC3\xA9"));  // read as Latin-1
  EXPECT_STREQ(named.m_data, "{}");
  QDevDataEvent unnamed(EVT_DEV_ALARM_JSON, static_cast<const char*>(nullptr), "{}", nullptr);
  EXPECT_TRUE(unnamed.m_name.isEmpty());

  QDevDataEvent reply(EVT_PARAM_QUERY_RESULT, 77, 3, "{\"a\":1}", nullptr);
  EXPECT_EQ(reply.m_id, 77);
  EXPECT_EQ(reply.m_result, 3);
  EXPECT_STREQ(reply.m_data, "{\"a\":1}");
}

TEST(CustomEvents, BinaryPayloadIsCopiedExactly) {
  // The zeros at indexes 0 and 2 would end a text copy at once, so only the length argument can
  // decide how much is kept.
  const unsigned char bytes[5] = {0, 1, 0, 0xff, 7};
  QDevDataEvent data(EVT_FACE_ALARM_DATA, static_cast<const void*>(bytes), 5, nullptr);
  ASSERT_NE(data.m_data, nullptr);
  EXPECT_EQ(data.m_len, 5);
  EXPECT_EQ(std::memcmp(data.m_data, bytes, 5), 0);
  EXPECT_EQ(data.m_data[5], 0);
  EXPECT_EQ(data.m_data[6], 0);

  // Unlike empty text, a binary length of 0 leaves m_data null even though the source pointer is
  // valid.
  QDevDataEvent empty(EVT_FACE_ALARM_DATA, static_cast<const void*>(bytes), 0, nullptr);
  EXPECT_EQ(empty.m_data, nullptr);
  EXPECT_EQ(empty.m_len, 0);

  // The length is kept although nothing was copied: receivers test m_data.
  QDevDataEvent nullData(EVT_FACE_ALARM_DATA, static_cast<const void*>(nullptr), 16, nullptr);
  EXPECT_EQ(nullData.m_data, nullptr);
  EXPECT_EQ(nullData.m_len, 16);
}

TEST(CustomEvents, AlarmReportIsCutAtTheLimit) {
  std::vector<char> report(5 * 1024 * 1024);
  // The step of 7 runs through all 256 byte values before repeating (i = 37 gives 259, stored as
  // 3), so a copy shifted by a few bytes would not match.
  for (size_t i = 0; i < report.size(); ++i) report[i] = char(i * 7);
  int device = 0;
  QAlaramEvent event(EVT_DEV_ALARM_DATA, 610, report.data(), int(report.size()), &device);
  EXPECT_EQ(event.m_alarmType, 610);
  EXPECT_EQ(event.m_len, kEventCopyLimit);
  EXPECT_EQ(std::memcmp(event.m_data, report.data(), kEventCopyLimit), 0);
  EXPECT_EQ(event.m_context, &device);

  QAlaramEvent small(EVT_DEV_ALARM_DATA, 190, report.data(), 12, nullptr);
  EXPECT_EQ(small.m_len, 12);
  EXPECT_EQ(std::memcmp(small.m_data, report.data(), 12), 0);
}

TEST(CustomEvents, DatabasePictureAndLocalIndexEvents) {
  int receiver = 0;
  QDataBaseEvent db(EVT_DEVICE_TABLE_RESULT, 4, true, QStringLiteral("done"), &receiver);
  EXPECT_EQ(db.m_op, 4);
  EXPECT_TRUE(db.m_ok);
  EXPECT_EQ(db.m_text, QStringLiteral("done"));
  EXPECT_EQ(db.m_context, &receiver);

  std::vector<char> picture(3 * 1024 * 1024 + 5, 'p');  // pictures have no limit
  // The value needs all 64 bits: cut to 32 it would arrive as 0x55667788.
  QPicDataEvent pic(EVT_PICTURE_DATA, picture.data(), int(picture.size()), 0x1122334455667788ULL, nullptr);
  EXPECT_EQ(pic.m_len, int(picture.size()));
  EXPECT_EQ(std::memcmp(pic.m_data, picture.data(), picture.size()), 0);
  EXPECT_EQ(pic.m_value, 0x1122334455667788ULL);

  QLocalPbDataEvent local(EVT_LOCAL_DAY_FILES, 1, 0xffffffffffffffffULL, nullptr);
  EXPECT_EQ(local.m_value1, 1u);
  EXPECT_EQ(local.m_value2, 0xffffffffffffffffULL);
}

// Counts what reaches it, with the thread it ran on and a copy of the text.
class Receiver : public QObject {
 public:
  int count = 0;
  QThread* ranOn = nullptr;
  QByteArray text;
  // Storage for the last database result, never posted itself. The op of -1 differs from the ops
  // posted in these tests, so an untouched record can be told apart.
  QDataBaseEvent lastDb{0, -1, false, nullptr};

 protected:
  // Qt deletes a posted event once this handler returns, so everything a test checks later is
  // copied out here instead of keeping the event's pointer.
  void customEvent(QEvent* event) override {
    ++count;
    ranOn = QThread::currentThread();
    if (auto* data = dynamic_cast<QDevDataEvent*>(event)) text = QByteArray(data->m_data, data->m_len);
    if (auto* db = dynamic_cast<QDataBaseEvent*>(event)) {
      lastDb.m_op = db->m_op;
      lastDb.m_ok = db->m_ok;
      lastDb.m_text = db->m_text;
      lastDb.m_context = db->m_context;
    }
  }
};

TEST(CustomEvents, PostedFromAnotherThreadArrivesOnTheMainThreadWithItsCopy) {
  // Created on the main thread, the receiver belongs to it, and Qt queues events for the thread
  // that owns the receiver, whichever thread posts them.
  Receiver receiver;
  std::unique_ptr<QThread> poster(QThread::create([&receiver] {
    char buffer[] = "{\"status\":\"success\"}";
    qvPostEvent(&receiver, new QDevDataEvent(EVT_DEV_LOGIN_STATUS, buffer, nullptr));
    std::memset(buffer, 0, sizeof buffer);  // the SDK reuses its buffer at once
  }));
  poster->start();
  // Waiting blocks the main thread without running its event loop, so delivery happens only in
  // waitUntil below, when the poster's stack buffer is already gone. The thread must also have
  // finished before its QThread is destroyed.
  ASSERT_TRUE(poster->wait(10000));
  ASSERT_TRUE(qvtest::waitUntil([&] { return receiver.count == 1; }));
  EXPECT_EQ(receiver.ranOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(receiver.text, QByteArray("{\"status\":\"success\"}"));
}

// Knows when it is deleted.
class TrackedEvent : public QDevDataEvent {
 public:
  // The flag belongs to the test and must outlive the event, because the destructor writes to it.
  TrackedEvent(bool* deleted) : QDevDataEvent(EVT_DEV_LOGIN_STATUS, "x", nullptr), m_deleted(deleted) {}
  ~TrackedEvent() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

TEST(CustomEvents, WithoutReceiverNothingIsPostedAndTheEventIsFreed) {
  bool deleted = false;
  // The flag is checked straight after the call with no event loop in between, so the event must
  // be deleted inside qvPostEvent.
  qvPostEvent(nullptr, new TrackedEvent(&deleted));
  EXPECT_TRUE(deleted);

  Receiver receiver;
  qvPostDataBaseEvent(EVT_DEVICE_TABLE_RESULT, 0, true, nullptr);
  // No context is passed, yet m_context below equals the receiver: the helper fills it in. Its
  // text is read as UTF-8, unlike the Latin-1 event name above.
  qvPostDataBaseEvent(EVT_DEVICE_TABLE_RESULT, 2, false, &receiver, "deleted \xC3\xA9");
  ASSERT_TRUE(qvtest::waitUntil([&] { return receiver.count == 1; }));
  // waitUntil stops at the first event; this extra pass lets a stray second one arrive before the
  // count is checked again.
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.count, 1);
  EXPECT_EQ(receiver.lastDb.m_op, 2);
  EXPECT_FALSE(receiver.lastDb.m_ok);
  EXPECT_EQ(receiver.lastDb.m_text, QString::fromUtf8("deleted \xC3\xA9"));
  EXPECT_EQ(receiver.lastDb.m_context, &receiver);
}

}  // namespace
