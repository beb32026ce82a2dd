// Credentials in a device list file: sealed under the passphrase (or left
// out), never in clear; a wrong passphrase, one changed byte of a value or a
// value moved to another device opens nothing; any text comes back whole.
#include <gtest/gtest.h>

#include "core/crypto/PasswordCipher.h"
#include "device/listfile/DeviceListCredentials.h"
#include "devicelist/DeviceListReader.h"
#include "devicelist/DeviceListWriter.h"

namespace {

// Takes a list of two devices through sealing, writing, reading and opening, and checks which
// credentials come back. twoDevices supplies the clear values, sealedBytes turns them into file
// bytes under a passphrase, and readAndOpen parses such bytes and then opens the values in place.
// The result code tells a wrong passphrase from a damaged value, and after either one no user name
// or password may remain in the list. Lists without credentials and those in older forms go
// through the same path.
constexpr int kRounds = 100000;  // the reader's lower bound: quick, still checked

// 10 characters and 300 more of three UTF-8 bytes each, 911 bytes in all.
const QString kLongUser = QString::fromUtf8("opérateur-") + QString(300, QChar(0x4E2D));  // beyond 32 bytes
// Quotes, angle brackets and an ampersand need escaping in XML, and the emoji takes two QChars, so
// a slip in escaping or in text conversion would show.
const QString kPassword = QString::fromUtf8("pässwörd \"<&>\" 🔑");

DeviceListFile twoDevices() {
  DeviceListFile file;
  file.version = DeviceListFile::kCurrentVersion;
  for (quint64 id : {3, 4}) {
    DeviceListDevice d;
    d.id = id;
    d.groupId = id + 10;
    d.name = QStringLiteral("Cam %1").arg(id);
    d.address = QStringLiteral("127.0.0.%1").arg(id);
    d.port = 34567;
    d.user = id == 3 ? kLongUser : QStringLiteral("admin");
    // The second device has an empty password, so the round trip also covers a value with nothing
    // in it.
    d.password = id == 3 ? kPassword : QString();
    file.devices << d;
  }
  return file;
}

QByteArray sealedBytes(const QString& passphrase) {
  DeviceListFile file = twoDevices();
  // Sealing works on the list in place and so has to come before the write. EXPECT is used because
  // ASSERT cannot return from a function with a result.
  EXPECT_TRUE(sealDeviceListCredentials(&file, passphrase, kRounds));
  return writeDeviceList(file, 2);
}

// After the read, out holds the values as stored; opening then replaces them in the same object. A
// read error is reported but does not stop the call.
DeviceListOpenResult readAndOpen(const QByteArray& bytes, const QString& passphrase, DeviceListFile* out) {
  const DeviceListReadError e = readDeviceList(bytes, out);
  EXPECT_TRUE(e.ok()) << int(e.code) << e.attribute.toStdString();
  return openDeviceListCredentials(out, passphrase);
}

TEST(DeviceListCredentials, SealedValuesComeBackWholeWithThePassphrase) {
  const QByteArray bytes = sealedBytes(QStringLiteral("correct horse"));
  // The last entry is the part of kPassword without markup characters. Escaping would alter the
  // full password in the file, so a search for that alone could miss a clear copy.
  for (const QString& clear : {kLongUser, kPassword, QStringLiteral("admin"), QString::fromUtf8("pässwörd")}) {
    EXPECT_FALSE(bytes.contains(clear.toUtf8())) << clear.toStdString();
    // The emptiness check is needed because every byte array contains the empty one.
    EXPECT_FALSE(bytes.contains(MEncrypt(clear).toLatin1()) && !MEncrypt(clear).isEmpty())
        << "nothing under the built-in key";
  }
  DeviceListFile file;
  ASSERT_EQ(readAndOpen(bytes, QStringLiteral("correct horse"), &file), DeviceListOpenResult::Opened);
  ASSERT_EQ(file.devices.size(), 2);
  EXPECT_EQ(file.devices[0].user, kLongUser);
  EXPECT_EQ(file.devices[0].password, kPassword);
  EXPECT_EQ(file.devices[1].user, QStringLiteral("admin"));
  EXPECT_EQ(file.devices[1].password, QString());
}

TEST(DeviceListCredentials, TamperedFilesOpenNothing) {
  const QByteArray good = sealedBytes(QStringLiteral("correct horse"));
  // Read but not opened, so its fields still hold the sealed text exactly as it stands in the
  // file, ready to be searched for and replaced.
  DeviceListFile probe;
  ASSERT_TRUE(readDeviceList(good, &probe).ok());
  const QByteArray firstPassword = probe.devices[0].password.toLatin1();
  const QByteArray secondUser = probe.devices[1].user.toLatin1();
  // If the text were not found, the replacements below would change nothing and the cases would
  // test the intact file.
  ASSERT_TRUE(good.contains(firstPassword));

  // One Base64 character of the first password changed: one byte of the
  // sealed value differs.
  QByteArray changedValue = good;
  {
    QByteArray other = firstPassword;
    const int at = other.size() / 2;
    // An A becomes B and anything else becomes A, so the character is sure to differ and stays
    // valid Base64.
    other[at] = other[at] == 'A' ? 'B' : 'A';
    changedValue.replace(firstPassword, other);
  }
  // The second device's sealed user name put in place of the first's
  // password: a value moved to another field and device.
  QByteArray movedValue = good;
  movedValue.replace(firstPassword, secondUser);
  QByteArray changedSalt = good;
  {
    // The searched text is six characters long, so adding 8 lands on the third character of the
    // salt's value.
    const int at = changedSalt.indexOf("salt=\"") + 8;
    changedSalt[at] = changedSalt[at] == 'A' ? 'B' : 'A';
  }

  const struct {
    const char* what;
    QByteArray bytes;
    QString passphrase;
    // A changed salt leads to another key, so it looks the same as a wrong passphrase. Damaged is
    // for values that fail although the passphrase fits.
    DeviceListOpenResult expected;
  } cases[] = {
      {"wrong passphrase", good, QStringLiteral("correct horsE"), DeviceListOpenResult::WrongPassphrase},
      {"empty passphrase", good, QString(), DeviceListOpenResult::WrongPassphrase},
      {"one byte of a value changed", changedValue, QStringLiteral("correct horse"), DeviceListOpenResult::Damaged},
      {"a value moved to another device", movedValue, QStringLiteral("correct horse"), DeviceListOpenResult::Damaged},
      {"the salt changed", changedSalt, QStringLiteral("correct horse"), DeviceListOpenResult::WrongPassphrase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceListFile file;
    EXPECT_EQ(readAndOpen(c.bytes, c.passphrase, &file), c.expected);
    // Both devices are checked, though the changed value belongs to the first: one bad value must
    // keep the intact ones closed too.
    for (const DeviceListDevice& d : file.devices) {
      EXPECT_TRUE(d.user.isEmpty());
      EXPECT_TRUE(d.password.isEmpty());
    }
  }
}

TEST(DeviceListCredentials, LeftOutCredentialsAndOlderFiles) {
  DeviceListFile file = twoDevices();
  dropDeviceListCredentials(&file);
  const QByteArray bytes = writeDeviceList(file, 0);
  EXPECT_FALSE(bytes.contains("admin"));
  EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
  DeviceListFile read;
  // With no credentials in the file there is nothing to unseal, so an empty passphrase still gives
  // Opened.
  ASSERT_EQ(readAndOpen(bytes, QString(), &read), DeviceListOpenResult::Opened);
  EXPECT_EQ(read.credentials, DeviceListFile::CredentialsNone);
  for (const DeviceListDevice& d : read.devices) EXPECT_TRUE(d.user.isEmpty() && d.password.isEmpty());

  // Files of older programs: the stored-password form ("encode" 1) or plain
  // text are read as they are.
  const QByteArray legacy = QStringLiteral(
                                R"(<tree><Devices DeviceName="Old" IP="10.0.0.1" MediaPort="9000" ChannelNum="1" nID="1" )"
                                R"(GroupID="2" encode="1" UserName="%1" Password="%2"/>)"
                                R"(<Devices DeviceName="Plain" IP="10.0.0.2" MediaPort="9000" ChannelNum="1" nID="2" )"
                                R"(GroupID="3" UserName="guest" Password="open"/></tree>)")
                                .arg(MEncrypt(QStringLiteral("admin")), MEncrypt(QStringLiteral("s3cret")))
                                .toUtf8();
  DeviceListFile old;
  ASSERT_EQ(readAndOpen(legacy, QString(), &old), DeviceListOpenResult::Opened);
  ASSERT_EQ(old.devices.size(), 2);
  // The first device's values were stored through MEncrypt and come back decoded; the second has
  // no encode attribute, so its text is taken literally.
  EXPECT_EQ(old.devices[0].user, QStringLiteral("admin"));
  EXPECT_EQ(old.devices[0].password, QStringLiteral("s3cret"));
  EXPECT_EQ(old.devices[1].user, QStringLiteral("guest"));
  EXPECT_EQ(old.devices[1].password, QStringLiteral("open"));
}

}  // namespace
