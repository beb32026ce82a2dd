/*
 * Builds the JSON requests handed to the device wrapper, so that key spellings and value forms are
 * settled in one place. The builders put their arguments into an object and return it as a
 * DevRequest or as compact text; none of them sends anything. Some use Qt's JSON classes and
 * others jsoncpp, and both write the keys sorted, so the order of members in the code has no
 * effect. The shared key strings are built at program start, so no static initialiser of another
 * file may call these builders.
 */
#include "wrapper/qt/DevRequests.h"

#include <json/json.h>

namespace devrequest {
namespace {

// The keys of the requests, each written once.
const QString kAutoConnect = QStringLiteral("auto connect");
const QString kBeginTime = QStringLiteral("begin time");
const QString kChannel = QStringLiteral("channel");
const QString kData = QStringLiteral("data");
const QString kEndTime = QStringLiteral("end time");
const QString kFileName = QStringLiteral("file name");
const QString kFlag = QStringLiteral("flag");
const QString kIndex = QStringLiteral("index");
const QString kMaxFileSize = QStringLiteral("max single file size");
const QString kMessage = QStringLiteral("message");
const QString kOperation = QStringLiteral("operation");
const QString kPictureName = QStringLiteral("picture name");
const QString kRecordType = QStringLiteral("record type");
const QString kSpeed = QStringLiteral("speed");
const QString kStreamType = QStringLiteral("stream type");
// Carries a month text in recordSearchMonth but the number of intervals in ptzCruise.
const QString kTime = QStringLiteral("time");
const QString kType = QStringLiteral("type");
// Tells ptzNormal, ptzPreset and ptzCruise apart for the receiver; fisheyePtz does not send it.
const QString kPtzType = QStringLiteral("ptz type");

QString flagText(bool start) { return start ? QStringLiteral("start") : QStringLiteral("stop"); }

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

QByteArray compactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // An empty indentation makes jsoncpp leave out line breaks, which gives the one-line form its
  // default settings would not.
  builder["indentation"] = "";
  return QByteArray::fromStdString(Json::writeString(builder, value));
}

}  // namespace

// ---- Login -------------------------------------------------------------------------

QByteArray deviceLogin(const DeviceLogin& login) {
  // An empty field is sent as an empty text, not left out, so the receiver gets the same set of
  // keys for each login. The result contains the password and must not go to the log.
  Json::Value root(Json::objectValue);
  root["oem type"] = utf8(login.customerType);
  root["user"] = utf8(login.user);
  root["password"] = utf8(login.password);
  root["ip or id"] = utf8(login.address);
  root["media port"] = login.mediaPort;
  root["p2p type"] = utf8(login.addressKind);
  root["ddns id server addr"] = utf8(login.idServer);
  return compactJson(root);
}

// ---- Wrapper set-up ---------------------------------------------------------------

QByteArray p2pDirectoryOption(const QString& folder) {
  return DevRequest(QJsonObject{{QStringLiteral("bivor p2p directory"), folder}}).compact();
}

QByteArray hardwareDecodeOption(int count) {
  return DevRequest(QJsonObject{{QStringLiteral("max hardware decode num"), count}}).compact();
}

// ---- Streams and sessions ---------------------------------------------------------

QString streamName(int streamType) {
  // An unknown number gives a null string, which livePreview and streamSwitch send as "stream
  // type": "" rather than dropping the key.
  switch (streamType) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
  }
}

DevRequest livePreview(qint64 channel, int streamType, bool autoConnect) {
  return DevRequest(
      QJsonObject{{kChannel, channel}, {kStreamType, streamName(streamType)}, {kAutoConnect, autoConnect}});
}

DevRequest streamSwitch(int streamType) { return DevRequest(QJsonObject{{kStreamType, streamName(streamType)}}); }

QString proportionName(int kind) {
  // As with streamName, a number outside 0 to 3 gives an empty name that displayProportion still
  // sends.
  switch (kind) {
    case 0: return QStringLiteral("full window");
    case 1: return QStringLiteral("picture proportion");
    case 2: return QStringLiteral("4:3 proportion");
    case 3: return QStringLiteral("16:9 proportion");
    default: return QString();
  }
}

DevRequest displayProportion(int kind) {
  return DevRequest(QJsonObject{{QStringLiteral("proportion"), proportionName(kind)}});
}

DevRequest localRecord(const QString& fileName, const QString& pictureName, qint64 maxFileSize) {
  // The size travels as a double, which is exact for whole numbers up to 2^53.
  return DevRequest(QJsonObject{
      {kFileName, fileName}, {kPictureName, pictureName}, {kMaxFileSize, static_cast<double>(maxFileSize)}});
}

DevRequest localRecord(const QString& fileName, qint64 maxFileSize) {
  // Without a picture name the key is left out altogether, which a receiver can tell from an empty
  // name.
  return DevRequest(QJsonObject{{kFileName, fileName}, {kMaxFileSize, static_cast<double>(maxFileSize)}});
}

DevRequest recordSwitch(const QString& fileName) { return DevRequest(QJsonObject{{kFileName, fileName}}); }

DevRequest snapshot(const QString& pictureName) { return DevRequest(QJsonObject{{kPictureName, pictureName}}); }

DevRequest deviceSnapshot(qint64 channel, const QString& pictureName) {
  return DevRequest(QJsonObject{{kPictureName, pictureName}, {kChannel, channel}});
}

DevRequest localFilePlay(const QString& fileName) { return DevRequest(QJsonObject{{kFileName, fileName}}); }

QByteArray localFileListPlay(const QList<LocalPlayItem>& files) {
  Json::Value list(Json::arrayValue);
  // The list keeps the order of files, and an empty one still gives "file list": [].
  for (const LocalPlayItem& file : files) {
    Json::Value item(Json::objectValue);
    item["path"] = file.path.toStdString();
    // Json::UInt64 writes the times as whole 64-bit numbers, so large values are not rounded as
    // they could be in a double.
    item[kBeginTime.toStdString()] = Json::UInt64(file.beginUs);
    item[kEndTime.toStdString()] = Json::UInt64(file.endUs);
    list.append(item);
  }
  Json::Value root(Json::objectValue);
  root["file list"] = list;
  return compactJson(root);
}

DevRequest remotePlay(qint64 channel, qint64 recordType, const QString& streamType, const QString& begin,
                      const QString& end, bool syncPlay) {
  return DevRequest(QJsonObject{{kChannel, static_cast<double>(channel)},
                                {kRecordType, static_cast<double>(recordType)},
                                {kStreamType, streamType},
                                {kBeginTime, begin},
                                {kEndTime, end},
                                {QStringLiteral("sync play"), syncPlay}});
}

DevRequest playMode(const QString& operation) {
  return DevRequest(QJsonObject{{QStringLiteral("operation type"), operation}});
}

DevRequest recordSearchDay(qint64 channel, qint64 recordType, const QString& streamType, const QString& begin,
                           const QString& end) {
  // begin and end are texts passed on unparsed, so their format is the caller's duty.
  return DevRequest(QJsonObject{{kChannel, channel},
                                {kRecordType, static_cast<double>(recordType)},
                                {kStreamType, streamType},
                                {kBeginTime, begin},
                                {kEndTime, end}});
}

DevRequest recordSearchMonth(qint64 channel, qint64 recordType, const QString& streamType, const QString& month) {
  return DevRequest(QJsonObject{{kChannel, channel},
                                {kRecordType, static_cast<double>(recordType)},
                                {kStreamType, streamType},
                                {kTime, month}});
}

DevRequest downloadByFile(qint64 index, const QString& fileName) {
  return DevRequest(QJsonObject{{kIndex, index}, {kFileName, fileName}});
}

DevRequest downloadByTime(qint64 index, qint64 maxFileSize, const QString& fileName, const QString& begin,
                          const QString& end) {
  return DevRequest(QJsonObject{{kIndex, index},
                                {kMaxFileSize, static_cast<double>(maxFileSize)},
                                {kFileName, fileName},
                                {kBeginTime, begin},
                                {kEndTime, end}});
}

DevRequest talk(const QString& mode, int channel, int sampleRate) {
  QJsonObject object{{QStringLiteral("talk mode"), mode}, {QStringLiteral("sample rate"), sampleRate}};
  // Channel 0 is sent; a negative number such as -1 leaves the key out instead of being passed on.
  if (channel >= 0) object.insert(kChannel, channel);
  return DevRequest(object);
}

// ---- PTZ ------------------------------------------------------------------------

DevRequest ptzNormal(qint64 channel, const QString& operation, bool start, int speed) {
  return DevRequest(QJsonObject{{kPtzType, QStringLiteral("normal")},
                                {kChannel, static_cast<double>(channel)},
                                {kOperation, operation},
                                {kFlag, flagText(start)},
                                {kSpeed, speed}});
}

DevRequest ptzPreset(qint64 channel, const QString& operation, int index) {
  return DevRequest(QJsonObject{{kPtzType, QStringLiteral("preset")},
                                {kChannel, static_cast<double>(channel)},
                                {kOperation, operation},
                                {kIndex, index}});
}

DevRequest ptzCruise(qint64 channel, int intervals, bool start, int speed) {
  // The one speed is sent under both "line speed" and "speed", the intervals go under "time", and
  // "no" is fixed at 1.
  return DevRequest(QJsonObject{{kPtzType, QStringLiteral("cruise")},
                                {kChannel, static_cast<double>(channel)},
                                {kFlag, flagText(start)},
                                {QStringLiteral("line speed"), speed},
                                {kSpeed, speed},
                                {kTime, intervals},
                                {QStringLiteral("no"), 1}});
}

// ---- Fisheye dewarping ---------------------------------------------------------------

DevRequest fisheyeMouse(FishMouse action, double x, double y, int delta) {
  // A null flag and an empty one differ: None leaves "mouse flag" out, Other sends it as an empty
  // text. The switch has no default, so an action added to the enum would behave like None until
  // it gets a case.
  const char* flag = nullptr;
  switch (action) {
    case FishMouse::Press: flag = "mouse lbutton down"; break;
    case FishMouse::Release: flag = "mouse lbutton up"; break;
    case FishMouse::LeftDoubleClick: flag = "mouse lbutton dbclick"; break;
    case FishMouse::RightDoubleClick: flag = "mouse rbutton dbclick"; break;
    case FishMouse::Move: flag = "mouse move"; break;
    case FishMouse::Wheel: flag = "mouse wheel"; break;
    case FishMouse::Other: flag = ""; break;
    case FishMouse::None: break;
  }
  QJsonObject object{{QStringLiteral("mouse x"), x}, {QStringLiteral("mouse y"), y}};
  if (flag) object.insert(QStringLiteral("mouse flag"), QLatin1String(flag));
  // Only the wheel has a delta; for another action the argument is ignored. A wheel step of 120 at
  // 10, 20 gives {"mouse delta":120,"mouse flag":"mouse wheel","mouse x":10,"mouse y":20}.
  if (action == FishMouse::Wheel) object.insert(QStringLiteral("mouse delta"), delta);
  return DevRequest(object);
}

DevRequest fisheyePtz(const QString& operation, bool start, int speed) {
  return DevRequest(QJsonObject{{kFlag, flagText(start)}, {kSpeed, speed}, {kOperation, operation}});
}

// ---- Device parameters -----------------------------------------------------------------

DevRequest paramQuery(int message, int type, const QString& data) {
  // data is a text, so JSON put into it is escaped as a string and has to be parsed a second time
  // by the receiver.
  return DevRequest(QJsonObject{{kData, data}, {kType, type}, {kMessage, message}});
}

DevRequest paramHeader(int message, int type) { return DevRequest(QJsonObject{{kType, type}, {kMessage, message}}); }

DevRequest systemInfoQuery(int message, bool extendedBlock) {
  // The query type whose data the page reads.
  constexpr int kQueryWithData = 900;
  // The inner object is written out first and then embedded as text: with extendedBlock true the
  // data member holds the string {"bQuerySecondParam":true}.
  const QJsonObject data{{QStringLiteral("bQuerySecondParam"), extendedBlock}};
  return paramQuery(message, kQueryWithData, QString::fromUtf8(DevRequest(data).compact()));
}

namespace {

// Takes the clock time as t shows it, with no change of time zone. An invalid date gives 0 for
// year, month and day.
QJsonObject logTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime c = t.time();
  return QJsonObject{{QStringLiteral("year"), d.year()},  {QStringLiteral("month"), d.month()},
                     {QStringLiteral("day"), d.day()},    {QStringLiteral("hour"), c.hour()},
                     {QStringLiteral("minute"), c.minute()}, {QStringLiteral("second"), c.second()}};
}

// "year1" ... "second1" or "year2" ... "second2".
void putLogPageTime(QJsonObject& data, const QDateTime& t, const QString& suffix) {
  const QJsonObject fields = logTime(t);
  for (auto it = fields.begin(); it != fields.end(); ++it) data.insert(it.key() + suffix, it.value());
}

}  // namespace

DevRequest deviceLogQuery(const QDateTime& start, const QDateTime& end, int mainType) {
  const QString time = QStringLiteral("time");
  // Here each time is nested, as in StartTime.time.year, and data is a JSON object, while
  // deviceLogPageQuery sends flat fields inside a text.
  const QJsonObject data{{QStringLiteral("StartTime"), QJsonObject{{time, logTime(start)}}},
                         {QStringLiteral("EndTime"), QJsonObject{{time, logTime(end)}}},
                         {QStringLiteral("MainType"), mainType},
                         {QStringLiteral("SubType"), 0}};
  return DevRequest(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("LOG_getlogInfo")}, {kData, data}});
}

DevRequest deviceLogPageQuery(const QDateTime& start, const QDateTime& end, int mainType) {
  QJsonObject data{{QStringLiteral("MainType"), mainType}, {QStringLiteral("SubType"), 0}};
  // The two suffixes keep the start and end apart in one flat object; with the same suffix the
  // second call would overwrite the first.
  putLogPageTime(data, start, QStringLiteral("1"));
  putLogPageTime(data, end, QStringLiteral("2"));
  // This kQueryWithData is not the constant inside systemInfoQuery, which is local to that
  // function; a change there has no effect here.
  return paramQuery(kDeviceLogPage, kQueryWithData, QString::fromUtf8(DevRequest(data).indented()));
}

namespace {
const QString kFloodLightMode = QStringLiteral("FloodLightMode");
const QString kAudioAlarmSwitch = QStringLiteral("AudioAlarmSwitch");
}  // namespace

// Works on its own copy of the block and returns it, so the caller's object is untouched and
// members not set here are kept.
QJsonObject lightBlock(QJsonObject block, bool light, bool buzzer) {
  const QString operation = QStringLiteral("OperBtn");
  block.insert(kFloodLightMode, light ? 1 : 0);
  block.insert(kAudioAlarmSwitch, buzzer ? 1 : 0);
  // The order decides when both are on: the second insert replaces the first, so "OperBtn" ends as
  // 1. With both off, the value the block came with stays.
  if (light) block.insert(operation, 2);
  if (buzzer) block.insert(operation, 1);
  return block;
}

// Only 1 counts as on; a missing member or another number reads as off.
bool lightOn(const QJsonObject& block) { return block.value(kFloodLightMode).toInt() == 1; }

bool buzzerOn(const QJsonObject& block) { return block.value(kAudioAlarmSwitch).toInt() == 1; }

QJsonObject devUserWithPassword(QJsonObject user, const QString& password, bool c32Password) {
  // One form takes the password under a single key, the other wants it twice, under "Password" and
  // "Password2". The remaining members of user are kept.
  if (c32Password) {
    user.insert(QStringLiteral("c32Password"), password);
  } else {
    user.insert(QStringLiteral("Password"), password);
    user.insert(QStringLiteral("Password2"), password);
  }
  return user;
}

// ---- Stored pictures -------------------------------------------------------------------

DevRequest picturePage(const QString& startTime, const QString& endTime, const QJsonArray& channels,
                       quint64 typeBits, int firstIndex, int endIndex) {
  // Qt's JSON values cannot be made from a quint64 directly, hence the cast of typeBits; a double
  // is exact for masks below 2^53. The indexes are passed on as given.
  const QJsonObject data{
      {QStringLiteral("MsgId"), QStringLiteral("PicPlayBack")},
      {QStringLiteral("StartTime"), startTime},
      {QStringLiteral("EndTime"), endTime},
      {QStringLiteral("Channel"), channels},
      {QStringLiteral("TypeBits"), static_cast<double>(typeBits)},
      {QStringLiteral("PicStartIndex"), firstIndex},
      {QStringLiteral("PicEndIndex"), endIndex},
  };
  return DevRequest(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("PIC_getPicture")}, {kData, data}});
}

// ---- Local files ---------------------------------------------------------------------

DevRequest fileConversion(const QString& sourceFile, const QString& targetFile) {
  return DevRequest(
      QJsonObject{{QStringLiteral("source file"), sourceFile}, {QStringLiteral("target file"), targetFile}});
}

// ---- LAN search ------------------------------------------------------------------------

QByteArray lanSearch(const QString& startIp, const QString& stopIp) {
  Json::Value request(Json::objectValue);
  request["oem type"] = "default";
  // A range needs both ends: if either is empty, neither key is sent and the request has only "oem
  // type".
  if (!startIp.isEmpty() && !stopIp.isEmpty()) {
    request["start ip"] = utf8(startIp);
    request["stop ip"] = utf8(stopIp);
  }
  return compactJson(request);
}

QByteArray lanAddressChange(const LanAddressChange& change) {
  // "change ip" is the new address and "original ip" the previous one, so the two must not be
  // swapped. Like that of deviceLogin, the text contains a password.
  Json::Value request(Json::objectValue);
  request["user"] = utf8(change.user);
  request["password"] = utf8(change.password);
  request["dns1"] = utf8(change.dns1);
  request["dns2"] = utf8(change.dns2);
  request["change ip"] = utf8(change.ip);
  request["original ip"] = utf8(change.previousIp);
  request["netmask"] = utf8(change.netmask);
  request["gateway"] = utf8(change.gateway);
  request["mac addr"] = utf8(change.mac);
  request["web port"] = Json::UInt(change.webPort);
  request["media port"] = Json::UInt(change.mediaPort);
  request["network mode"] = utf8(change.networkMode);
  request["point to point"] = false;
  // Kept as a 64-bit unsigned number, which a 32-bit Json::UInt like the ports' could cut short.
  request["device type ull"] = Json::UInt64(change.deviceType);
  return compactJson(request);
}

}  // namespace devrequest
