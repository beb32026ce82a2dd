// The pages' upgrade requests: channel masks, file type words, the dialog's
// filters, key files and the provisioning block's layout (tables); through
// the page host against the simulator: a chosen firmware file upgraded to
// "upgrade ok", a refused start shown as failed (by the device: its
// session closes; by the device object: answered at once), stop, the key
// file and the provisioning command reaching the device.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "playback/support/FakeDevBase.h"
#include "sdk/net/upgrade/UpgradeTestUtil.h"
#include "support/qt/QtTestWait.h"
#include "web/RecordingWebView.h"
#include "web/WebSimPage.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"
#include "web/upgrade/QVWebUpgradeRequests.h"

namespace {

using R = QVWebUpgradeRequests;

// Each word of the mask covers 32 channels: bit b of entry i stands for channel 32 * i + b, and
// the separate mask argument takes the place of entry 0. So bit 1 of entry 2 gives 2 * 32 + 1 =
// 65, and bit 31 of entry 7 gives 255.
TEST(WebUpgradeRequests, ChannelMasks) {
  struct Case {
    qint32 mask;
    QJsonArray extra;
    // Each listed channel is followed by a space, so channel 0 alone would read "0 ", while "0"
    // without the space is the text for an empty mask.
    const char* list;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {5, {}, "0 2 "},
      {0, {0, 1}, "32 "},
      {0, {1, 0}, "0"},  // entry 0 is never read
      {static_cast<qint32>(0x80000000u), {0, 0, 0, 0, 0, 0, 0, static_cast<qint32>(0x80000000u)}, "31 255 "},
      {1, {0, 0, 2}, "0 65 "},
  };
  for (const Case& c : cases) EXPECT_EQ(R::channelList(c.mask, c.extra), QString::fromLatin1(c.list)) << c.list;
}

TEST(WebUpgradeRequests, FileTypesFiltersAndStartText) {
  // Types 4 to 7 have words of their own; 8 shows that a number past them falls back to "normal",
  // the word of type 0.
  const std::pair<long, const char*> words[] = {{0, "normal"}, {4, "demsa ipc"}, {5, "quorvane ipc"},
                                                {6, "98c"},    {7, "srp6"},      {8, "normal"}};
  for (const auto& w : words) EXPECT_EQ(R::fileTypeWord(w.first), QString::fromLatin1(w.second)) << w.first;
  // A bare extension gets "*." in front, a text that already holds wildcards passes unchanged, and
  // an empty one falls back to a default that depends on the second argument.
  EXPECT_EQ(R::fileFilter("csv", 23), "*.csv");
  EXPECT_EQ(R::fileFilter("(*.*)|*.*|", 23), "(*.*)|*.*|");
  EXPECT_EQ(R::fileFilter("", 23), "*.sw");
  EXPECT_EQ(R::fileFilter("", 0), "*.sw *.bin");

  // Without a FilePath there is no start text at all, whatever else the request holds.
  EXPECT_TRUE(R::startText(QJsonObject{{"Filetype", 6}}).isEmpty());
  // The text is parsed back and compared as an object, so the order of its keys and its spacing
  // don't matter. The accented letter in the path shows that the text is UTF-8.
  const QJsonObject start = QJsonDocument::fromJson(R::startText(QJsonObject{
      {"FilePath", QString::fromUtf8("/tmp/é.sw")}, {"Channelmask", 5}, {"Filetype", 6}, {"time_sleep", 80}}))
                                .object();
  EXPECT_EQ(start, (QJsonObject{{"file name", QString::fromUtf8("/tmp/é.sw")},
                                {"file type", "98c"},
                                {"channel", "0 2 "},
                                {"sleep time", 80}}));
}

TEST(WebUpgradeRequests, KeyFiles) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray text;
    bool ok;
    const char* id;
    const char* secret;
  };
  // The two values are found by line order, not by name: "a=ID3" and "b=SECRET3" are accepted. The
  // split is at the first equals sign, so "abc=" keeps its own, and a carriage return before the
  // line end is dropped.
  const Case cases[] = {
      {"unix", "AWSAccessKeyId=AKID1\nAWSSecretKey=s3cr/t+\n", true, "AKID1", "s3cr/t+"},
      {"windows", "AWSAccessKeyId=AKID2\r\nAWSSecretKey=abc=\r\n", true, "AKID2", "abc="},
      {"no last line end", "a=ID3\nb=SECRET3", true, "ID3", "SECRET3"},
      {"one line", "AWSAccessKeyId=AKID\n", false, "", ""},
      {"no equals", "AWSAccessKeyId AKID\nAWSSecretKey=x\n", false, "", ""},
      {"empty value", "AWSAccessKeyId=\nAWSSecretKey=x\n", false, "", ""},
      {"empty", "", false, "", ""},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    // Closing writes out the buffered text; readKeyFile opens the same path by itself and could
    // otherwise find the file still empty.
    file.close();
    QString id = "unchanged", secret = "unchanged";
    EXPECT_EQ(R::readKeyFile(path, id, secret), c.ok) << c.name;
    // For a refused file only the result is checked, not what the two strings hold afterwards.
    if (!c.ok) continue;
    EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.name;
    EXPECT_EQ(secret, QString::fromLatin1(c.secret)) << c.name;
  }
  QString id, secret;
  EXPECT_FALSE(R::readKeyFile(dir.filePath("missing"), id, secret));
}

TEST(WebUpgradeRequests, ProvisioningBlockLayout) {
  const QString cert = "-----BEGIN CERTIFICATE-----\n" + QString(100, 'C') + "\n-----END CERTIFICATE-----\n";
  const QString key = QString(R::kKeyBytes, 'K');  // exactly its field: no terminating zero
  const QString endPoint = QString(62, 'e') + QString::fromUtf8("é") + "x";  // 65 bytes for a 64-byte field
  QByteArray block;
  ASSERT_TRUE(R::provisioningBlock(
      QJsonObject{{"EndPoint", endPoint}, {"CertPem", cert}, {"PrivateKey", key}, {"ThingName", "camera-7"}}, block));
  // 16 bytes of head, 64 for the end point, 4096 each for certificate and key, and 32 for the
  // thing name: 16 + 64 + 4096 + 4096 + 32 = 8304. The fields therefore start at 16, 80, 4176 and
  // 8272.
  ASSERT_EQ(block.size(), 8304);
  // The length in the first four bytes counts the whole block, itself included.
  EXPECT_EQ(qFromLittleEndian<quint32>(block.constData()), 8304u);
  EXPECT_EQ(block.mid(4, 12), QByteArray(12, '\0'));
  // 62 + 2 bytes of "é" fill the 64 bytes exactly; "x" is cut.
  EXPECT_EQ(block.mid(16, 64), (QString(62, 'e') + QString::fromUtf8("é")).toUtf8());
  EXPECT_EQ(block.mid(80, cert.size()), cert.toUtf8());
  // A shorter value is padded with zeros to the end of its field, so the next field keeps its
  // offset.
  EXPECT_EQ(block.mid(80 + cert.size(), 4096 - cert.size()), QByteArray(4096 - cert.size(), '\0'));
  EXPECT_EQ(block.mid(4176, 4096), key.toUtf8());
  EXPECT_EQ(block.mid(8272, 32), QByteArray("camera-7") + QByteArray(24, '\0'));

  // A character is never split: 63 'e' and "é" leave the last byte zero.
  ASSERT_TRUE(R::provisioningBlock(QJsonObject{{"EndPoint", QString(63, 'e') + QString::fromUtf8("é")}}, block));
  EXPECT_EQ(block.mid(16, 64), QByteArray(63, 'e') + QByteArray(1, '\0'));

  // A certificate or key longer than its field is refused, not cut.
  QByteArray untouched("unchanged");
  // 4097 is one byte more than the field holds. The block passed in must stay as it was when the
  // call refuses.
  EXPECT_FALSE(R::provisioningBlock(QJsonObject{{"CertPem", QString(4097, 'C')}}, untouched));
  EXPECT_FALSE(R::provisioningBlock(QJsonObject{{"PrivateKey", QString(4097, 'K')}}, untouched));
  EXPECT_EQ(untouched, "unchanged");
}

class WebUpgradeSim : public WebSimPage {
 protected:
  // Wraps the data as the page's script would send it. The requests go out as MainType 36 and
  // their answers are read back as MainType 6, hence messages(6) throughout.
  void request(int subType, const QJsonObject& requestData) {
    const QJsonObject request{{"msgID", 36}, {"MainType", 36}, {"SubType", subType}, {"Data", requestData}};
    fromPage(QJsonDocument(request).toJson(QJsonDocument::Compact));
  }
  // Looks through all the messages so far, not just the last, because a wait may see the wanted
  // status only after others have followed it.
  bool sawStatus(const QString& status) const {
    for (const QJsonObject& m : messages(6))
      if (m.value("Data").toObject().value("status").toString() == status) return true;
    return false;
  }
  QString writeFirmware() {
    const upgradetest::FirmwareFile firmware = upgradetest::MakeFirmware({3000, 5000});
    const QString path = dir.filePath("device.sw");
    EXPECT_TRUE(upgradetest::WriteBytes(path.toStdString(), firmware.bytes));
    return path;
  }

  // Belongs to the fixture, so the firmware file is still there while the upgrade reads it and is
  // removed with the fixture.
  QTemporaryDir dir;
};

TEST_F(WebUpgradeSim, ChosenFileUpgradesToOk) {
  const QString path = writeFirmware();
  QStringList filters;
  // Stands in for the file dialog and records the filter it is given. It refers to locals of this
  // test, so it must not be called after the test body ends.
  page->setFileChooser([&](const QString& filter) {
    filters << filter;
    return path;
  });
  request(R::kChooseFile, QJsonObject{{"FilePath", ""}});
  ASSERT_EQ(messages(6).size(), 1);
  EXPECT_EQ(filters, QStringList{"*.sw"});
  EXPECT_EQ(messages(6).last(), (QJsonObject{{"MainType", 6}, {"SubType", 37}, {"Data", QJsonObject{{"Code", 0}, {"Data", path}}}}));

  request(R::kStartUpgrade, QJsonObject{{"ID", 0}, {"FilePath", path}, {"Channelmask", 0}, {"Filetype", 0}});
  // The answer is there as soon as request returns, before any progress message.
  ASSERT_EQ(messages(6).size(), 2);
  // Code 3 alone doesn't tell a refusal from a start under way: here the status "do in callback"
  // marks the latter, with progress to follow.
  EXPECT_EQ(messages(6).last().value("Data").toObject(),
            (QJsonObject{{"Code", 3}, {"status", "do in callback"}}));
  ASSERT_TRUE(qvtest::waitUntil([&] { return sawStatus("upgrade ok"); }, 60000));
  // Skips the answers to the file choice and the start. The default of -1 makes a message without
  // a Code fail instead of passing as 0.
  for (const QJsonObject& m : messages(6).mid(2)) {
    EXPECT_EQ(m.value("SubType").toInt(), 38);
    EXPECT_EQ(m.value("Data").toObject().value("Code").toInt(-1), 0);
  }
  // Stop, then stop again.
  request(R::kStopUpgrade, {});
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 0}}));
  request(R::kStopUpgrade, {});
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 3}}));
}

TEST_F(WebUpgradeSim, RefusedStartShowsAsFailed) {
  request(R::kStartUpgrade, QJsonObject{{"Filetype", 0}});  // no file
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 3}}));
  EXPECT_EQ(page->upgradeSession(), nullptr);

  // The simulator must know of the refusal before the start is sent, or the upgrade could run
  // through.
  ASSERT_EQ(sim->Command("refuse 5139 1").substr(0, 2), "ok");
  const QString path = writeFirmware();
  request(R::kStartUpgrade, QJsonObject{{"FilePath", path}, {"Channelmask", 0}, {"Filetype", 0}});
  // The device refuses the request: the session ends without "upgrade ok".
  ASSERT_TRUE(qvtest::waitUntil([&] { return sawStatus("upgrade close"); }, 20000));
  EXPECT_FALSE(sawStatus("upgrade ok"));
}

// A start the device object refuses (no session) is answered as failed at
// once, never "do in callback" with no progress to follow.
TEST(WebUpgradeFake, StartWithoutSessionIsAnsweredAsFailed) {
  FakeDevBase fake;
  DeviceIteminfo device(false);
  device.m_dev = &fake;
  device.m_connStatus = 1;
  RecordingWebView* view = nullptr;
  qvWebPage page(nullptr, RecordingWebView::maker(&view));
  // Listens before the request is fed in, since the answer is sent during that call and would be
  // missed later.
  QSignalSpy data(view->bridge(), &qvWebConext::sendToWebData);
  page.setDev(&device);
  const QJsonObject request{{"msgID", 36}, {"MainType", 36}, {"SubType", 38},
                            {"Data", QJsonObject{{"FilePath", "/tmp/x.sw"}, {"Filetype", 0}}}};
  view->bridge()->recvJsonData(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
  ASSERT_EQ(data.count(), 1);
  const QJsonObject answer = QJsonDocument::fromJson(data.last()[0].toString().toUtf8()).object();
  EXPECT_EQ(answer, (QJsonObject{{"MainType", 6}, {"SubType", 38},
                                 {"Data", QJsonObject{{"Code", 3}, {"status", "start failed"}}}}));
  EXPECT_EQ(page.upgradeSession(), nullptr);
  // Unhooks the fake before the page and the device are destroyed, so that neither can reach it
  // through m_dev on the way out.
  device.m_dev = nullptr;
}

TEST_F(WebUpgradeSim, KeyFileAndProvisioning) {
  const QString keyPath = dir.filePath("account.csv");
  QFile key(keyPath);
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  key.write("AWSAccessKeyId=AKIDTEST\r\nAWSSecretKey=topsecret\r\n");
  key.close();
  request(R::kReadKeyFile, QJsonObject{{"FilePath", keyPath}, {"Data", QJsonObject{}}});
  EXPECT_EQ(messages(6).last().value("Data").toObject(),
            (QJsonObject{{"Code", 0}, {"Data", QJsonObject{{"AWSAccessKeyId", "AKIDTEST"}, {"AWSSecretKey", "topsecret"}}}}));
  request(R::kReadKeyFile, QJsonObject{{"FilePath", dir.filePath("none")}, {"Data", QJsonObject{}}});
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 3}}));

  // Counted before sending, so that the wait below needs a new message and isn't met by an earlier
  // one.
  const size_t before = received(216);
  const QJsonObject fields{{"EndPoint", "iot.example"}, {"CertPem", "CERT"}, {"PrivateKey", "KEY"}, {"ThingName", "cam"}};
  request(R::kSendProvisioning, QJsonObject{{"ID", 1}, {"Data", fields}});
  // Tells only that the command was taken; the device's own answer comes later as a separate
  // message.
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 0}, {"Data", ""}}));
  EXPECT_TRUE(qvtest::waitUntil([&] { return received(216) > before; }, 20000));
  // The device's answer reaches the page as MainType 7, SubType 122.
  EXPECT_TRUE(qvtest::waitUntil([&] { return !messages(7).isEmpty(); }, 20000));
  // The expectation above doesn't end the test when it fails, and last() must not be called on an
  // empty list.
  if (!messages(7).isEmpty()) {
    EXPECT_EQ(messages(7).last(), (QJsonObject{{"MainType", 7}, {"SubType", 122}, {"Data", QJsonObject{{"Code", 0}}}}));
  }
  // The device's log holds the block with its certificate and key masked.
  bool logged = false;
  for (const devsim::LogEntry& entry : sim->Log().Snapshot()) {
    if (entry.head.MsgType != 216 || entry.head.MsgSubType != 824) continue;
    logged = true;
    // The body: the block's length, then the block.
    ASSERT_EQ(entry.body.size(), 4u + 8304u);
    // Skips the four length bytes in front, so the offsets are those of the block layout: 16, 80,
    // 4176 and 8272.
    const auto at = [&](size_t offset, size_t n) { return std::string(entry.body.begin() + 4 + offset, entry.body.begin() + 4 + offset + n); };
    EXPECT_EQ(at(16, 11), "iot.example");
    // One star for each character: "CERT" becomes four and "KEY" three, while the end point and
    // the thing name stay readable.
    EXPECT_EQ(at(80, 4), "****");
    EXPECT_EQ(at(4176, 3), "***");
    EXPECT_EQ(at(8272, 3), "cam");
  }
  // Without this the test would pass when no log entry matched and the loop checked nothing.
  EXPECT_TRUE(logged);

  QJsonObject tooLong = fields;
  // Replaces the short key with one a byte too long. The block can't be built, which is answered
  // with Code 1, not the 3 of a key file that can't be read.
  tooLong.insert("PrivateKey", QString(4097, 'K'));
  request(R::kSendProvisioning, QJsonObject{{"ID", 1}, {"Data", tooLong}});
  EXPECT_EQ(messages(6).last().value("Data").toObject(), (QJsonObject{{"Code", 1}}));
}

}  // namespace
