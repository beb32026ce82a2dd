// A search result's text read into a record with its checks, the P2P ID,
// default-name and duplicate rules over scripted result sequences, the
// request texts, and the address checks of the search dialogs.
#include <gtest/gtest.h>

#include <json/json.h>

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/services/QVTextSource.h"
#include "device/search/DevinceInfo.h"
#include "device/search/FoundDeviceJson.h"
#include "device/search/FoundDeviceList.h"
#include "device/search/SearchAddressRules.h"
#include "support/qt/QtLogCapture.h"

namespace {

// A device's answer as the wrapper writes it; fields is merged over it.
QByteArray answer(const Json::Value& fields = Json::Value(Json::objectValue), const char* drop = nullptr) {
  Json::Value a(Json::objectValue);
  a["ip"] = "192.168.1.20";
  a["netmask"] = "255.255.255.0";
  a["gateway"] = "192.168.1.1";
  a["dns1"] = "8.8.8.8";
  a["dns2"] = "";
  a["media port"] = 34567;
  a["web port"] = 80;
  a["network mode"] = "static";
  a["device type"] = "NVR";
  // The top and low bits are both set, so the value fits neither a signed 64-bit number nor a
  // double without loss.
  a["device type ull"] = Json::UInt64(0x8000000000000005ULL);
  a["device version"] = "V4.02.R11";
  a["device name"] = "Gate";
  a["mac addr"] = "00:12:34:56:78:9a";
  a["channel number"] = 16;
  a["analogy channel number"] = 4;
  a["p2p id"] = "ABCD12345";
  // Overrides go in before the drop, so a key named in both ends up missing.
  for (const std::string& key : fields.getMemberNames()) a[key] = fields[key];
  if (drop) a.removeMember(drop);
  Json::StreamWriterBuilder w;
  return QByteArray::fromStdString(Json::writeString(w, a));
}

// Builds the one-key object that answer() merges over its defaults.
Json::Value with(const char* key, const Json::Value& value) {
  Json::Value v(Json::objectValue);
  v[key] = value;
  return v;
}

TEST(FoundDeviceJson, ReadsEveryFieldOfAnAnswer) {
  DevinceInfo r;
  // ASSERT stops here on a failed read, so the field checks below never run on a record that was
  // not filled.
  ASSERT_EQ(readFoundDevice(answer(), 0, r), FoundText::Device);
  EXPECT_EQ(r.ip, "192.168.1.20");
  EXPECT_EQ(r.netmask, "255.255.255.0");
  EXPECT_EQ(r.gateway, "192.168.1.1");
  EXPECT_EQ(r.dns1, "8.8.8.8");
  EXPECT_EQ(r.mediaPort, 34567);
  EXPECT_EQ(r.webPort, 80);
  EXPECT_EQ(r.networkMode, "static");
  EXPECT_EQ(r.deviceType, 0x8000000000000005ULL) << "all 64 bits survive";
  EXPECT_EQ(r.version, "V4.02.R11");
  EXPECT_EQ(r.name, "Gate");
  EXPECT_EQ(r.mac, "00:12:34:56:78:9a");
  EXPECT_EQ(r.channelNum, 16);
  EXPECT_EQ(r.analogChannelNum, 4);
  EXPECT_EQ(r.p2pId, "ABCD12345");
  // These are not part of an answer; they are filled in later for a network change, as
  // RequestsCarryTheirKeys does.
  EXPECT_TRUE(r.previousIp.isEmpty() && r.user.isEmpty() && r.password.isEmpty());
  EXPECT_EQ(r.protocol, 0);
}

TEST(FoundDeviceJson, TheEndOfASearchIsAnyTextThatIsNoDevice) {
  // Covers empty text, an object without keys, other JSON types and broken JSON. An object that
  // has keys but lacks the address is Refused instead, as the next test shows.
  for (const char* text : {"", "{}", "[1,2]", "\"ip\"", "{not json", "17"}) {
    DevinceInfo r;
    EXPECT_EQ(readFoundDevice(QByteArray(text), 0, r), FoundText::End) << text;
  }
}

TEST(FoundDeviceJson, AnswersFailingACheckAreDroppedWithALogLine) {
  struct Case {
    const char* what;
    QByteArray text;
    FoundText expected;
  };
  // The longest name taken is 35 bytes; 36 is the first length refused. The P2P ID has the same
  // kind of edge at 71 and 72.
  const std::string name35(35, 'n');
  const std::string name36(36, 'n');
  std::string twoByteName;
  // Limits count UTF-8 bytes: this name has 18 characters but 36 bytes, so a check on characters
  // would wrongly let it through.
  for (int i = 0; i < 18; ++i) twoByteName += "\xc3\xa9";  // 18 characters, 36 bytes
  const std::string id71(71, 'A');
  const std::string id72(72, 'A');
  const std::vector<Case> cases = {
      {"name of 35 bytes", answer(with("device name", name35)), FoundText::Device},
      {"name of 36 bytes", answer(with("device name", name36)), FoundText::Refused},
      {"name of 18 two-byte letters", answer(with("device name", twoByteName)), FoundText::Refused},
      {"P2P ID of 71 bytes", answer(with("p2p id", id71)), FoundText::Device},
      {"P2P ID of 72 bytes", answer(with("p2p id", id72)), FoundText::Refused},
      {"mask of 16 bytes", answer(with("netmask", "255.255.255.2550")), FoundText::Refused},
      {"address of 52 bytes", answer(with("ip", std::string(52, '1'))), FoundText::Refused},
      {"MAC of 36 bytes", answer(with("mac addr", std::string(36, 'f'))), FoundText::Refused},
      {"version of 40 bytes", answer(with("device version", std::string(40, 'v'))), FoundText::Refused},
      {"mode of 8 bytes", answer(with("network mode", "dhcpdhcp")), FoundText::Refused},
      {"no address", answer(Json::Value(Json::objectValue), "ip"), FoundText::Refused},
      {"empty address", answer(with("ip", "")), FoundText::Refused},
      {"address as a number", answer(with("ip", 3232235796)), FoundText::Refused},
      {"media port 0", answer(with("media port", 0)), FoundText::Refused},
      {"media port 65535", answer(with("media port", 65535)), FoundText::Device},
      {"media port 65536", answer(with("media port", 65536)), FoundText::Refused},
      {"media port 1", answer(with("media port", 1)), FoundText::Device},
      {"media port as text", answer(with("media port", "34567")), FoundText::Refused},
      {"no media port", answer(Json::Value(Json::objectValue), "media port"), FoundText::Refused},
      {"web port 70000", answer(with("web port", 70000)), FoundText::Refused},
      {"no web port", answer(Json::Value(Json::objectValue), "web port"), FoundText::Refused},
      {"288 channels", answer(with("channel number", kMaxFoundChannels)), FoundText::Device},
      {"289 channels", answer(with("channel number", kMaxFoundChannels + 1)), FoundText::Refused},
      {"-1 channels", answer(with("channel number", -1)), FoundText::Refused},
      {"4 billion channels", answer(with("channel number", Json::UInt(4000000000u))), FoundText::Refused},
      {"-3 analogue channels", answer(with("analogy channel number", -3)), FoundText::Refused},
      {"no channel counts", answer(Json::Value(Json::objectValue), "channel number"), FoundText::Device},
      {"negative device type", answer(with("device type ull", -5)), FoundText::Refused},
      {"device type as text", answer(with("device type ull", "5")), FoundText::Refused},
      {"no name, no P2P ID, no DNS", answer(Json::Value(Json::objectValue), "device name"), FoundText::Device},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count below holds only that case's lines.
    qvtest::QtLogCapture log;
    DevinceInfo r;
    EXPECT_EQ(readFoundDevice(c.text, 0, r), c.expected) << c.what;
    // A refused answer must log exactly one warning; an accepted one must log none.
    const int expectedLines = c.expected == FoundText::Refused ? 1 : 0;
    EXPECT_EQ(log.count(QtWarningMsg, QStringLiteral("search result dropped")), expectedLines)
        << c.what << ": " << log.lines().join('|').toStdString();
  }
}

// The brace lists below fill the members by position, so their order is part of every case.
struct Answer {
  const char* ip;
  int port;
  const char* mac;
  const char* p2p;
  const char* name;
};

// Runs one search over the answers; the kept records' names, P2P IDs and
// addresses in arrival order.
struct Search {
  // The counter belongs to the caller and is held by reference, so several searches can share one
  // numbering; it must outlive them.
  explicit Search(unsigned& counter) : counter(counter) {}
  void run(const std::vector<Answer>& answers) {
    for (const Answer& a : answers) {
      auto r = std::make_unique<DevinceInfo>();
      r->ip = QString::fromLatin1(a.ip);
      r->mediaPort = quint16(a.port);
      r->mac = QString::fromLatin1(a.mac);
      r->p2pId = QString::fromLatin1(a.p2p);
      r->name = QString::fromLatin1(a.name);
      // kept holds bare pointers, and owned keeps their records alive. Moving the unique_ptr
      // leaves the record at its address, so kept stays valid as owned grows; a rejected record is
      // deleted at the end of this pass.
      if (keepFoundDevice(r.get(), kept, counter)) owned.push_back(std::move(r));
    }
  }
  // Reads kept, the list the code under test fills, so the order checked is its own.
  QStringList names() const {
    QStringList out;
    for (const DevinceInfo* r : kept) out << r->name;
    return out;
  }
  QStringList ids() const {
    QStringList out;
    for (const DevinceInfo* r : kept) out << r->p2pId;
    return out;
  }
  unsigned& counter;
  QList<DevinceInfo*> kept;
  std::vector<std::unique_ptr<DevinceInfo>> owned;
};

TEST(FoundDeviceList, TheFirstAnswerOfADeviceWins) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    QStringList kept;
  };
  // An answer repeats a kept one when the address matches together with the port or the MAC, or
  // when both have the same valid P2P ID, even at different addresses. Port and MAC alone are not
  // enough. Hyphenated, too short and empty IDs count as no ID, so two devices carrying them both
  // stay.
  const std::vector<Case> cases = {
      {"same address and port", {{"10.0.0.5", 34567, "aa", "", "A"}, {"10.0.0.5", 34567, "bb", "", "B"}}, {"A"}},
      {"same address and MAC", {{"10.0.0.5", 34567, "aa", "", "A"}, {"10.0.0.5", 34568, "aa", "", "B"}}, {"A"}},
      {"same address, other port and MAC",
       {{"10.0.0.5", 34567, "aa", "", "A"}, {"10.0.0.5", 34568, "bb", "", "B"}},
       {"A", "B"}},
      {"same port and MAC at other addresses",
       {{"10.0.0.5", 34567, "aa", "", "A"}, {"10.0.0.6", 34567, "aa", "", "B"}},
       {"A", "B"}},
      {"same nine-character P2P ID",
       {{"10.0.0.5", 34567, "aa", "ABCDE1234", "A"}, {"10.0.0.9", 34567, "bb", "ABCDE1234", "B"}},
       {"A"}},
      {"same P2P ID behind one address, other port and MAC",
       {{"10.0.0.5", 34567, "aa", "ABCDE1234", "A"}, {"10.0.0.5", 34568, "bb", "ABCDE1234", "B"}},
       {"A"}},
      {"same hyphenated ID", {{"10.0.0.5", 1, "aa", "ABCD-1234", "A"}, {"10.0.0.9", 1, "bb", "ABCD-1234", "B"}},
       {"A", "B"}},
      {"same seven-character ID", {{"10.0.0.5", 1, "aa", "ABC1234", "A"}, {"10.0.0.9", 1, "bb", "ABC1234", "B"}},
       {"A", "B"}},
      {"both without ID", {{"10.0.0.5", 1, "aa", "", "A"}, {"10.0.0.9", 1, "bb", "", "B"}}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    // Counter and search are new for each case, so no record carries over from the one before.
    unsigned counter = 1;
    Search s(counter);
    s.run(c.answers);
    EXPECT_EQ(s.names(), c.kept) << c.what;
  }
}

TEST(FoundDeviceList, P2PIdsAreKeptOnlyAsEightOrMoreLettersAndDigits) {
  struct Case {
    const char* id;
    const char* kept;
  };
  // Eight characters is the shortest ID kept: "abcd1234" stays, with its case unchanged, and the
  // seven of "ABC1234" give an empty ID. One hyphen, space or accented letter empties the whole
  // ID; nothing is stripped out to save the rest.
  const Case cases[] = {{"ABCDE1234", "ABCDE1234"}, {"abcd1234", "abcd1234"}, {"ABC1234", ""}, {"ABCD-1234", ""},
                        {"ABCD 1234", ""},          {"ABCDÉ1234", ""},       {"", ""},            {"12345678", "12345678"}};
  // The ID is read as UTF-8 so that É arrives as one letter, not as two Latin-1 characters.
  for (const Case& c : cases) EXPECT_EQ(normalisedP2PId(QString::fromUtf8(c.id)), QString::fromUtf8(c.kept)) << c.id;
}

TEST(FoundDeviceList, NamelessDevicesAreNumberedAcrossSearches) {
  // A fixed lookup makes the default name independent of the real texts. It is global, so it has
  // to be taken out again at the end of the test.
  setTextLookup([](int id) { return id == 606 ? QStringLiteral("Device %1") : QStringLiteral("#%1").arg(id); });
  unsigned counter = 1;
  Search first(counter);
  // The counter starts at 1. The first nameless device takes 1, "Named" takes none, the third
  // takes 2, the repeat uses up 3 although it is dropped, and the last becomes "Device 4", leaving
  // the counter at 5.
  first.run({{"10.0.0.1", 1, "a", "", ""},
             {"10.0.0.2", 1, "b", "", "Named"},
             {"10.0.0.3", 1, "c", "", ""},
             {"10.0.0.1", 1, "a", "", ""},  // a repeat, dropped, still counted
             {"10.0.0.4", 1, "d", "", ""}});
  EXPECT_EQ(first.names(), (QStringList{"Device 1", "Named", "Device 2", "Device 4"}));
  Search later(counter);
  later.run({{"10.0.0.1", 1, "a", "", ""}});
  EXPECT_EQ(later.names(), QStringList{"Device 5"}) << "the counter is never reset";
  EXPECT_EQ(counter, 6u);
  setTextLookup(nullptr);
}

TEST(FoundDeviceList, KeptRecordsCarryTheNormalisedId) {
  unsigned counter = 1;
  Search s(counter);
  // An unusable ID does not cost the device its place: the first record is kept, with its ID
  // emptied.
  s.run({{"10.0.0.1", 1, "a", "ABCD-1234", "A"}, {"10.0.0.2", 1, "b", "ABCDEFGHI", "B"}});
  EXPECT_EQ(s.ids(), (QStringList{"", "ABCDEFGHI"}));
}

Json::Value parseJsonValue(const QByteArray& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  // newCharReader hands over ownership of the reader, so the unique_ptr frees it.
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  std::string errors;
  // The parser is bounded by the two pointers, not by a terminating zero. A parse failure is
  // reported here, but the caller still gets a value and goes on.
  EXPECT_TRUE(reader->parse(text.constData(), text.constData() + text.size(), &v, &errors)) << text.constData();
  return v;
}

TEST(FoundDeviceJson, RequestsCarryTheirKeys) {
  Json::Value plain = parseJsonValue(searchRequestJson());
  // Compares the full key list, so a plain search must not carry the range keys, not even empty
  // ones.
  EXPECT_EQ(plain.getMemberNames(), std::vector<std::string>{"oem type"});
  EXPECT_EQ(plain["oem type"].asString(), "default");
  Json::Value range = parseJsonValue(searchRequestJson(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9")));
  EXPECT_EQ(range["start ip"].asString(), "10.0.0.1");
  EXPECT_EQ(range["stop ip"].asString(), "10.0.0.9");
  EXPECT_FALSE(searchRequestJson().contains('\n')) << "written compactly";

  DevinceInfo r;
  ASSERT_EQ(readFoundDevice(answer(), 0, r), FoundText::Device);
  // The old address is saved before ip is overwritten; the other way round, "original ip" would
  // also read 192.168.1.77.
  r.previousIp = r.ip;
  r.ip = QStringLiteral("192.168.1.77");
  r.user = QStringLiteral("admin");
  r.password = QStringLiteral("s3cret");
  // Only the mode, the address and the login change; the remaining values checked below must come
  // through as they were read from the answer.
  r.networkMode = QStringLiteral("dhcp");
  const Json::Value change = parseJsonValue(networkChangeJson(r));
  EXPECT_EQ(change["change ip"].asString(), "192.168.1.77");
  EXPECT_EQ(change["original ip"].asString(), "192.168.1.20");
  EXPECT_EQ(change["user"].asString(), "admin");
  EXPECT_EQ(change["password"].asString(), "s3cret");
  EXPECT_EQ(change["netmask"].asString(), "255.255.255.0");
  EXPECT_EQ(change["gateway"].asString(), "192.168.1.1");
  EXPECT_EQ(change["dns1"].asString(), "8.8.8.8");
  EXPECT_EQ(change["dns2"].asString(), "");
  EXPECT_EQ(change["mac addr"].asString(), "00:12:34:56:78:9a");
  EXPECT_EQ(change["web port"].asInt(), 80);
  EXPECT_EQ(change["media port"].asInt(), 34567);
  EXPECT_EQ(change["network mode"].asString(), "dhcp");
  EXPECT_FALSE(change["point to point"].asBool());
  // A missing key would also read as false through asBool, so the type check proves that the key
  // is really written as a boolean.
  EXPECT_TRUE(change["point to point"].isBool());
  EXPECT_EQ(change["device type ull"].asUInt64(), 0x8000000000000005ULL);
}

TEST(FoundDeviceJson, ThePasswordLeavesTheRecordOnceCleared) {
  DevinceInfo r;
  r.password = QStringLiteral("s3cret");
  // QString copies share one buffer until one of them is changed, so a clear that overwrote the
  // characters in place without detaching would spoil this copy too.
  const QString shared = r.password;  // a copy elsewhere keeps its own text
  r.clearPassword();
  EXPECT_TRUE(r.password.isEmpty());
  EXPECT_EQ(shared, "s3cret");
  // A request built after the clear carries an empty password, so a change request has to be built
  // before it.
  EXPECT_EQ(parseJsonValue(networkChangeJson(r))["password"].asString(), "");
}

TEST(SearchAddressRules, ARangeSearchTakesCompleteOrderedAddressesUpToASlash16) {
  struct Case {
    const char* start;
    const char* end;
    SearchRangeCheck expected;
  };
  const Case cases[] = {
      {"192.168.1.10", "192.168.1.200", SearchRangeCheck::Accepted},
      {"192.168.1.10", "192.168.1.10", SearchRangeCheck::Accepted},
      {"192.168.0.0", "192.168.255.255", SearchRangeCheck::Accepted},
      {"192.168.0.0", "192.169.0.0", SearchRangeCheck::TooWide},
      {"10.0.0.0", "10.255.255.255", SearchRangeCheck::TooWide},
      {"0.0.0.0", "255.255.255.255", SearchRangeCheck::TooWide},
      {"192.168.1.200", "192.168.1.10", SearchRangeCheck::StartAboveEnd},
      {"192.168.1.", "192.168.1.10", SearchRangeCheck::StartIncomplete},
      {"192.168.1", "192.168.1.10", SearchRangeCheck::StartIncomplete},
      {"192.168.1.10", "192.168.1.", SearchRangeCheck::EndIncomplete},
      {"192.168.01.10", "192.168.1.20", SearchRangeCheck::StartIncomplete},
      {"192.168.1.256", "192.168.1.20", SearchRangeCheck::StartIncomplete},
      {"192.168.1.1.1", "192.168.1.20", SearchRangeCheck::StartIncomplete},
      {" 192.168.1.1", "192.168.1.20", SearchRangeCheck::StartIncomplete},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkSearchRange(QString::fromLatin1(c.start), QString::fromLatin1(c.end)), c.expected)
        << c.start << " - " << c.end;
}

TEST(SearchAddressRules, NetworkChangeAddressesAndPorts) {
  // Looser than the range check: leading zeros pass as long as a part has at most three digits, so
  // "001" is good and "0004" is not, although its value is small.
  for (const char* good : {"192.168.1.10", "192.168.001.010", "0.0.0.0", "255.255.255.0", "00.0.0.1"})
    EXPECT_TRUE(isDottedIpv4(QString::fromLatin1(good))) << good;
  for (const char* bad : {"", "192.168.1", "192.168.1.", "192.168.1.256", "1.2.3.4.5", "a.b.c.d", "1.2.3.0004", " 1.2.3.4"})
    EXPECT_FALSE(isDottedIpv4(QString::fromLatin1(bad))) << bad;
  // A leading zero is allowed here too: "08080" passes as 8080. Zero, values above 65535, signs
  // and trailing spaces are refused.
  for (const char* good : {"1", "80", "65535", "08080"}) EXPECT_TRUE(isPortText(QString::fromLatin1(good))) << good;
  for (const char* bad : {"", "0", "65536", "abc", "-1", "80 ", "123456"})
    EXPECT_FALSE(isPortText(QString::fromLatin1(bad))) << bad;
}

}  // namespace
