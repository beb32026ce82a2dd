/*
 * Gives tests of the device page a dialog that returns a device made beforehand, and the texts,
 * images, seeded rows and services the page needs. makeDeviceDialog wraps what makeResult returns
 * in a PreparedDeviceBody; answerDeviceDialog finds that body by its object name inside the modal
 * frame and accepts or cancels it, which sends the result through doneRequest. SetUp seeds the
 * rows before the models load them and then registers the row services; TearDown takes the lookups
 * and services back, as they are shared beyond one test.
 */
#include "DevicePageFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHash>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "support/qt/ProgramTexts.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerSkin() { Q_INIT_RESOURCE(qv_skin); }

namespace devicepage {

namespace {

const char kBodyName[] = "preparedDeviceBody";

}  // namespace

PreparedDeviceBody::PreparedDeviceBody(DeviceIteminfo* result) : Widget_DialogBase(nullptr), m_result(result) {
  setObjectName(QString::fromLatin1(kBodyName));
}

// The body owns the prepared device until accept hands it over, so after a cancel it is freed
// here.
PreparedDeviceBody::~PreparedDeviceBody() {
  if (!m_handed) delete m_result;
}

void PreparedDeviceBody::accept() {
  // Set before the emit, because a slot may destroy this body at once, and the destructor would
  // then free a device that already has a new owner.
  m_handed = m_result != nullptr;
  emit doneRequest(ResultAccepted, m_result);
}

void PreparedDeviceBody::cancel() { emit doneRequest(ResultCancelled, nullptr); }

Widget_DialogBase* TestDeviceTable::makeDeviceDialog(DeviceIteminfo* device) {
  targets << device;
  return new PreparedDeviceBody(makeResult ? makeResult(device) : nullptr);
}

DeviceIteminfo* newDevice(const QString& name, quint32 channels, quint32 analog) {
  auto* dev = new DeviceIteminfo(false);
  dev->m_name = name;
  dev->m_address = QStringLiteral("127.0.0.9");
  dev->m_port = 34567;
  dev->m_user = QStringLiteral("admin");
  dev->m_password = QStringLiteral("Sesame-7731");
  dev->m_channelNum = channels;
  dev->m_analogChNum = analog;
  dev->m_isVirtual = true;  // no login in these tests
  return dev;
}

DeviceIteminfo* renamedCopy(const DeviceIteminfo& device, const QString& name) {
  auto* copy = new DeviceIteminfo(false);
  copy->m_ID = device.m_ID;
  copy->m_groupID = device.m_groupID;
  copy->m_name = name;
  copy->m_address = device.m_address;
  copy->m_port = device.m_port;
  copy->m_user = device.m_user;
  copy->m_password = device.m_password;
  copy->m_channelNum = device.m_channelNum;
  copy->m_isVirtual = true;
  return copy;
}

bool waitGone(const QPointer<QObject>& object) {
  return qvtest::waitUntil([&object] {
    // deleteLater waits for the event loop, so its pending events are sent by hand on each check;
    // the QPointer turns null once the object is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
  });
}

// The pattern goes into the statement as it stands, so it must hold no single quote. LIKE
// wildcards work: "N%" refuses names that start with N or n.
bool refuseChannelsOf(const QString& path, const QString& namePattern) {
  return qvtest::sqlite3(path, QStringLiteral("CREATE TRIGGER refuse_channels BEFORE INSERT ON TGroupChannel "
                                              "WHEN NEW.Name LIKE '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                                   .arg(namePattern))
             .exitCode == 0;
}

void answerDeviceDialog(qvtest::ModalAnswers& answers, bool accept) {
  answers.answer(QStringLiteral("Dialog_Base"), [accept](QDialog* frame) {
    auto* body = static_cast<PreparedDeviceBody*>(frame->findChild<Widget_DialogBase*>(QString::fromLatin1(kBodyName)));
    if (!body) {
      ADD_FAILURE() << "the frame holds no prepared device body";
      // Closing the frame ends its modal loop, which would otherwise keep the test waiting.
      frame->reject();
      return;
    }
    if (accept)
      body->accept();
    else
      body->cancel();
  });
}

void DevicePageTest::SetUp() {
  // Being static, the table is read once per run and the lambda can use it without a capture. An
  // unknown ID such as 5 gives "#5".
  static const QHash<int, QString> texts = qvtest::programTexts();
  ASSERT_FALSE(texts.isEmpty());
  setTextLookup([](int id) { return texts.value(id, QStringLiteral("#%1").arg(id)); });
  registerSkin();
  setPngLookup([](const QString& name, PngSuffix suffix) {
    return QStringLiteral(":/png/res/darkgreen/png/") + name +
           (suffix == PngSuffix::Append ? QStringLiteral(".png") : QString());
  });
  ASSERT_TRUE(qvtest::seedDeviceRows(db.path()));
  models = std::make_unique<qvtest::DeviceModels>(db.wrap());
  ASSERT_TRUE(models->load());
  // The alarm linkage and rights rows of new channels, as those subsystems
  // write them; the group rows are device management's own.
  ServiceRegistry& registry = ServiceRegistry::instance();
  // Both registered pointers share ownership of the one rows object, each through a different
  // interface.
  registry.install<QVChannelAlarmRowsApi>(std::shared_ptr<QVChannelAlarmRowsApi>(rows, rows.get()));
  registry.install<QVChannelRightRowsApi>(std::shared_ptr<QVChannelRightRowsApi>(rows, rows.get()));
}

void DevicePageTest::TearDown() {
  setTextLookup(nullptr);
  setPngLookup(nullptr);
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.remove<QVChannelAlarmRowsApi>();
  registry.remove<QVChannelRightRowsApi>();
}

QString DevicePageTest::styleSheet() {
  // The path exists only after SetUp has registered the skin; if it cannot be opened, the result
  // is an empty string.
  QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
  return qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
}

QString DevicePageTest::value(const QString& sql) const { return qvtest::sqlite3Value(db.path(), sql); }

}  // namespace devicepage
