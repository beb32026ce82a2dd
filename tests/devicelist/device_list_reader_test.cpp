// The reader of device list files: what it refuses (and where it says the
// fault is), what it reads, and that the writer's files read back whole.
#include <gtest/gtest.h>

#include "devicelist/DeviceListReader.h"
#include "devicelist/DeviceListWriter.h"

namespace {

// Builds small device list documents as text, feeds them to readDeviceList and checks either the
// fault it returns or the fields it fills in. The helpers start from a valid device inside a valid
// root, so a test changes one detail and can put the outcome down to it. Refusals are driven by a
// table, the element caps by generated files, and the round trip by a filled structure that goes
// through writeDeviceList first. The template's placeholders stand for port, channel count, login
// type, device ID and group ID, in that order.
const char kDevice[] =
    R"(<Devices DeviceName="Cam" IP="127.0.0.1" DeviceType="IPC" Protocol="0" AgreementType="Private" )"
    R"(MediaPort="%1" ChannelNum="%2" P2PID="" m_nLoginType="%3" nID="%4" GroupID="%5" encode="0" Password="" UserName=""/>)";

// The defaults form a device the reader accepts; callers override from the left, so changing the
// ID means spelling out port, channels and login as well.
QString device(const QString& port = "9000", const QString& channels = "4", const QString& login = "0",
               const QString& id = "3", const QString& group = "2") {
  // The multi-argument form of arg fills the five places in one pass, so a value containing a
  // percent sign is not expanded again.
  return QString::fromLatin1(kDevice).arg(port, channels, login, id, group);
}

// The closing tag is fixed, so a caller's root must be an opening tree tag; the default one
// declares version 2 without credentials.
QByteArray file(const QString& children, const QString& root = R"(<tree version="2" credentials="none">)") {
  return (root + children + "</tree>").toUtf8();
}

// One refused input with the error expected for it. Faults that belong to no element, such as bad
// XML or an oversized file, have an empty element name and position 0.
struct Refused {
  const char* what;
  QByteArray bytes;
  DeviceListReadError::Code code;
  const char* element;
  // Counted from 1: in the duplicate group case the IDs are 5, 6, 5 and the fault is at 3.
  int position;
  // Empty when the fault is not pinned to one attribute, as with duplicate IDs, where the value
  // still gives the repeated ID.
  const char* attribute;
  // Null means the value is not compared, which the two cases of malformed XML use; an empty
  // string, in contrast, must match.
  const char* value;
};

TEST(DeviceListReader, RefusesFilesWithTheFaultNamed) {
  const QString group = R"(<Groups GroupName="g" ID="%1" ParentID="1"/>)";
  const QString channel = R"(<Channels ID="%1" GroupID="2" DeviceID="3" ChannelName="c" number="%2" StreamType="%3"/>)";
  // Several values sit just past a limit: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // 18446744073709551616 is 2^64, and channel number 1024 is one above the last accepted, 1023.
  // "+80" and " 80" would pass a lenient number parser, so they show that the reader wants plain
  // digits. A missing attribute is reported like a bad one, with an empty value. In the case with
  // a second faulty device the first is valid, so the position must be 2.
  const Refused cases[] = {
      {"port above 65535", file(device("70000")), DeviceListReadError::BadValue, "Devices", 1, "MediaPort", "70000"},
      {"port 0 on an address login", file(device("0")), DeviceListReadError::BadValue, "Devices", 1, "MediaPort", "0"},
      {"signed port", file(device("+80")), DeviceListReadError::BadValue, "Devices", 1, "MediaPort", "+80"},
      {"port with a blank", file(device(" 80")), DeviceListReadError::BadValue, "Devices", 1, "MediaPort", " 80"},
      {"missing port", file(device().replace(R"(MediaPort="9000" )", "")), DeviceListReadError::BadValue, "Devices", 1,
       "MediaPort", ""},
      {"channel count over the cap", file(device("9000", "4294967296")), DeviceListReadError::BadValue, "Devices", 1,
       "ChannelNum", "4294967296"},
      {"login type 9", file(device("9000", "4", "9")), DeviceListReadError::BadValue, "Devices", 1, "m_nLoginType", "9"},
      {"device ID 0", file(device("9000", "4", "0", "0")), DeviceListReadError::BadValue, "Devices", 1, "nID", "0"},
      {"device ID past 64 bits", file(device("9000", "4", "0", "18446744073709551616")), DeviceListReadError::BadValue,
       "Devices", 1, "nID", "18446744073709551616"},
      {"own group is the top group", file(device("9000", "4", "0", "3", "1")), DeviceListReadError::BadValue,
       "Devices", 1, "GroupID", "1"},
      {"second device faulty", file(device() + device("1", "4", "0", "4", "6").replace("MediaPort=\"1\"", "MediaPort=\"x\"")),
       DeviceListReadError::BadValue, "Devices", 2, "MediaPort", "x"},
      {"channel number past the cap", file(channel.arg(10).arg(1024).arg(1)), DeviceListReadError::BadValue,
       "Channels", 1, "number", "1024"},
      {"stream type 3", file(channel.arg(10).arg(0).arg(3)), DeviceListReadError::BadValue, "Channels", 1,
       "StreamType", "3"},
      {"group ID 0", file(group.arg(0)), DeviceListReadError::BadValue, "Groups", 1, "ID", "0"},
      {"duplicate device IDs", file(device() + device("9001")), DeviceListReadError::DuplicateId, "Devices", 2, "",
       "3"},
      {"duplicate group IDs", file(group.arg(5) + group.arg(6) + group.arg(5)), DeviceListReadError::DuplicateId,
       "Groups", 3, "", "5"},
      {"duplicate channel IDs", file(channel.arg(10).arg(0).arg(1) + channel.arg(10).arg(1).arg(1)),
       DeviceListReadError::DuplicateId, "Channels", 2, "", "10"},
      {"newer format", file("", R"(<tree version="3">)"), DeviceListReadError::NewerVersion, "tree", 1, "", "3"},
      {"unknown credential kind", file("", R"(<tree version="2" credentials="rot13">)"),
       DeviceListReadError::BadProtection, "tree", 1, "", "rot13"},
      {"sealed file with a short salt",
       file("", R"(<tree version="2" credentials="sealed" iterations="600000" salt="AAAA" check="x">)"),
       DeviceListReadError::BadProtection, "tree", 1, "", ""},
      {"sealed file asking for a billion rounds",
       file("", R"(<tree version="2" credentials="sealed" iterations="1000000000" salt="AAAAAAAAAAAAAAAAAAAAAA==" check="x">)"),
       DeviceListReadError::BadProtection, "tree", 1, "iterations", "1000000000"},
      {"plain device in a sealed file",
       file(device(), R"(<tree version="2" credentials="sealed" iterations="600000" salt="AAAAAAAAAAAAAAAAAAAAAA==" check="x">)"),
       DeviceListReadError::BadValue, "Devices", 1, "encode", "0"},
      {"document type with entities", QByteArray(R"(<!DOCTYPE tree [<!ENTITY a "aaaa">]><tree>&a;</tree>)"),
       DeviceListReadError::HasDtd, "", 0, "", ""},
      {"deep nesting", file(QString("<a>").repeated(40) + QString("</a>").repeated(40)), DeviceListReadError::TooDeep,
       "", 0, "", "16"},
      {"not closed", QByteArray("<tree><Groups"), DeviceListReadError::NotXml, "", 0, "", nullptr},
      {"empty", QByteArray(), DeviceListReadError::NotXml, "", 0, "", nullptr},
      {"too large", QByteArray(DeviceListLimits::kMaxFileBytes + 1, ' '), DeviceListReadError::TooLarge, "", 0, "",
       "33554432"},
  };
  for (const Refused& c : cases) {
    // Adds the case's description to a failure message, since the checks below are shared by the
    // whole table.
    SCOPED_TRACE(c.what);
    DeviceListFile out;
    // Starts with a device already in the output, so the last check proves that a refused read
    // empties it and leaves no old or half-read content behind.
    out.devices << DeviceListDevice();
    const DeviceListReadError e = readDeviceList(c.bytes, &out);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.element, QString::fromLatin1(c.element));
    EXPECT_EQ(e.position, c.position);
    EXPECT_EQ(e.attribute, QString::fromLatin1(c.attribute));
    if (c.value) {
      EXPECT_EQ(e.value, QString::fromLatin1(c.value));
    }
    EXPECT_TRUE(out.devices.isEmpty() && out.groups.isEmpty() && out.channels.isEmpty());
  }
}

TEST(DeviceListReader, CapsTheNumberOfElementsOfEachKind) {
  const struct {
    const char* element;
    int cap;
    // Makes the element for index i with ID i + 1, because ID 0 is refused and a repeated ID would
    // be reported as a duplicate before the cap is tested.
    QString (*make)(int);
  } cases[] = {
      {"Devices", DeviceListLimits::kMaxDevices,
       [](int i) { return device("9000", "0", "0", QString::number(i + 1), "2"); }},
      {"Groups", DeviceListLimits::kMaxGroups,
       [](int i) { return QString(R"(<Groups GroupName="g" ID="%1" ParentID="1"/>)").arg(i + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    QString atCap, overCap;
    for (int i = 0; i < c.cap; ++i) atCap += c.make(i);
    // One element more than the accepted text, with the next free ID, so the count is the only
    // difference between the two reads.
    overCap = atCap + c.make(c.cap);
    DeviceListFile out;
    // The full text must also stay within kMaxFileBytes; otherwise the read would fail for its
    // size and say nothing about the count.
    EXPECT_TRUE(readDeviceList(file(atCap), &out).ok());
    const DeviceListReadError e = readDeviceList(file(overCap), &out);
    EXPECT_EQ(e.code, DeviceListReadError::TooMany);
    EXPECT_EQ(e.element, QString::fromLatin1(c.element));
  }
}

TEST(DeviceListReader, ReadsAttributesByNameWhateverTheirOrderAndSkipsUnknownElements) {
  // The unknown element and the XML comment come first and must not stop the reading of what
  // follows. Attributes are in a different order from the template's, and the name and address use
  // entities, so the values expected below are the decoded ones.
  const QByteArray bytes = file(
      R"(<Extra a="1"/><!-- note -->)"
      R"(<Devices encode="0" GroupID="12" nID="7" m_nLoginType="2" P2PID="ABC123" ChannelNum="16" MediaPort="0" )"
      R"(AgreementType="Private" Protocol="1" DeviceType="NVR" IP="h&#233;te" DeviceName="Hall &amp; &lt;b&gt;" Password="" UserName=""/>)"
      R"(<Groups ParentID="1" ID="12" GroupName="Hall"/>)"
      R"(<Channels StreamType="0" number="15" ChannelName="D16" DeviceID="7" GroupID="12" ID="40"/>)");
  DeviceListFile out;
  ASSERT_TRUE(readDeviceList(bytes, &out).ok());
  ASSERT_EQ(out.devices.size(), 1);
  const DeviceListDevice& d = out.devices[0];
  EXPECT_EQ(d.name, QStringLiteral("Hall & <b>"));
  // The character reference 233 is U+00E9, which is the bytes C3 A9 in UTF-8.
  EXPECT_EQ(d.address, QString::fromUtf8("h\xc3\xa9te"));
  EXPECT_EQ(d.deviceType, "NVR");
  EXPECT_EQ(d.protocol, 1);
  // The same port 0 is refused in the table above, where the login type is 0; here it is 2.
  EXPECT_EQ(d.port, 0);  // an ID login may go without a port
  EXPECT_EQ(d.channelNum, 16u);
  EXPECT_EQ(d.p2pId, "ABC123");
  EXPECT_EQ(d.loginType, 2);
  EXPECT_EQ(d.id, 7u);
  EXPECT_EQ(d.groupId, 12u);
  EXPECT_EQ(out.credentials, DeviceListFile::CredentialsNone);
  ASSERT_EQ(out.groups.size(), 1);
  EXPECT_EQ(out.groups[0].name, "Hall");
  ASSERT_EQ(out.channels.size(), 1);
  EXPECT_EQ(out.channels[0].number, 15u);
  EXPECT_EQ(out.channels[0].streamType, 0u);
}

TEST(DeviceListReader, WrittenFilesReadBackWhole) {
  DeviceListFile in;
  // A sealed file needs its salt, iteration count and check value together with the kind, or the
  // reader refuses the root element.
  in.credentials = DeviceListFile::CredentialsSealed;
  in.salt = QByteArray(16, '\x5a');
  in.iterations = 600000;
  in.check = "Y2hlY2s=";
  DeviceListDevice d;
  d.name = QString::fromUtf8("Caméra \"1\" <&>");
  d.address = "192.168.1.10";
  // The highest port accepted; the channel count 1024 and the channel number 1023 below are at
  // their upper limits too.
  d.port = 65535;
  d.channelNum = 1024;
  // Gives 2^63 - 1, the largest value that also fits a signed 64-bit integer.
  d.id = 18446744073709551615ull >> 1;
  d.groupId = 2;
  // Must agree with the sealed kind of the file: the reader refuses a device with encode 0 in a
  // sealed file.
  d.encode = DeviceListFile::EncodeSealed;
  // No key is involved: the reader and writer carry user and password as text, and the test
  // expects the same text back.
  d.user = "dXNlcg==";
  d.password = "cGFzcw==";
  in.devices << d;
  in.groups << DeviceListGroup{"top", 1, 0} << DeviceListGroup{QString::fromUtf8("Étage"), 2, 1};
  in.channels << DeviceListChannel{9, 2, d.id, "ch", 1023, 2};
  // Indentation adds white space between the elements, which must not change what is read.
  for (int indent : {0, 3}) {
    SCOPED_TRACE(indent);
    const QByteArray bytes = writeDeviceList(in, indent);
    EXPECT_FALSE(bytes.startsWith("<?xml"));
    DeviceListFile out;
    ASSERT_TRUE(readDeviceList(bytes, &out).ok()) << bytes.constData();
    // The test never sets a version on the input; the written file is expected to carry the
    // current one.
    EXPECT_EQ(out.version, DeviceListFile::kCurrentVersion);
    EXPECT_EQ(out.salt, in.salt);
    EXPECT_EQ(out.iterations, in.iterations);
    EXPECT_EQ(out.check, in.check);
    ASSERT_EQ(out.devices.size(), 1);
    EXPECT_EQ(out.devices[0].name, d.name);
    EXPECT_EQ(out.devices[0].port, d.port);
    EXPECT_EQ(out.devices[0].id, d.id);
    EXPECT_EQ(out.devices[0].user, d.user);
    EXPECT_EQ(out.devices[0].password, d.password);
    ASSERT_EQ(out.groups.size(), 2);
    EXPECT_EQ(out.groups[1].name, QString::fromUtf8("Étage"));
    ASSERT_EQ(out.channels.size(), 1);
    EXPECT_EQ(out.channels[0].number, 1023u);
  }
}

TEST(DeviceListReader, OlderFilesWithoutVersionAreRead) {
  DeviceListFile out;
  // A bare root tag gives version 0 and leaves the credential kind to the devices, where encode 1
  // is read as the legacy cipher. The replacement is needed because the template writes encode 0.
  ASSERT_TRUE(readDeviceList(file(device().replace(R"(encode="0")", R"(encode="1")"), "<tree>"), &out).ok());
  EXPECT_EQ(out.version, 0);
  EXPECT_EQ(out.credentials, DeviceListFile::CredentialsAsWritten);
  ASSERT_EQ(out.devices.size(), 1);
  EXPECT_EQ(out.devices[0].encode, DeviceListFile::EncodeLegacyCipher);
}

}  // namespace
