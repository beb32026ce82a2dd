// The JSON requests that pages hand to the device wrapper through a device
// object or a session (devBase, DevSessionHandle): one typed builder per
// request, so that every key and every value the wrapper compares is
// written once, here. A key the wrapper does not know is a silent no-op on
// a device; the builders' test reads each request back through the
// wrapper's own readers.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "wrapper/qt/DevRequest.h"

namespace devrequest {

// ---- Login (jsoncpp, as the wrapper reads it) ---------------------------------------
struct DeviceLogin {
  QString customerType;  // "oem type": the device's customer type text ("default")
  QString address;       // "ip or id": the address, or the P2P identifier
  int mediaPort = 0;
  QString user;
  QString password;      // in clear in the text: never logged
  QString addressKind;   // "p2p type": how the address is reached
  QString idServer;      // "ddns id server addr"
};
QByteArray deviceLogin(const DeviceLogin& login);

// ---- Wrapper set-up ---------------------------------------------------------------
// The folder of the P2P helper's files (the bivor edition).
QByteArray p2pDirectoryOption(const QString& folder);
// How many pictures the player may decode on the graphics card.
QByteArray hardwareDecodeOption(int count);

// ---- Streams and sessions ---------------------------------------------------------
// Stream type 0 "main stream", 1 "sub stream", 2 "mobile stream"; any other
// type the empty text (the wrapper reads it as the main stream).
QString streamName(int streamType);
// A live preview of the channel.
DevRequest livePreview(qint64 channel, int streamType, bool autoConnect);
// Another stream for an open live preview.
DevRequest streamSwitch(int streamType);
// How the picture fills its window: kind 0 "full window", 1 "picture
// proportion", 2 "4:3 proportion", 3 "16:9 proportion"; another kind the
// empty text (the wrapper reads it as the full window).
QString proportionName(int kind);
DevRequest displayProportion(int kind);
// A local recording of an open stream, with its picture beside it.
DevRequest localRecord(const QString& fileName, const QString& pictureName, qint64 maxFileSize);
// A local recording of an open stream without a picture (the recording
// engine's files).
DevRequest localRecord(const QString& fileName, qint64 maxFileSize);
// A recording's next file, taken at the key frame that ends the current one.
DevRequest recordSwitch(const QString& fileName);
// A snapshot of an open stream into the file.
DevRequest snapshot(const QString& pictureName);
// A snapshot the device takes of its channel into the file (no stream open).
DevRequest deviceSnapshot(qint64 channel, const QString& pictureName);
// A local playback of one record file (the single-file player).
DevRequest localFilePlay(const QString& fileName);
// A local playback of record files one after the other (a local playback
// window): each file with its first and last frame as microseconds
// (FileSearch::changeQDateTimeToQuint64). jsoncpp, compact: the stamps stay
// whole 64-bit numbers.
struct LocalPlayItem {
  QString path;
  quint64 beginUs = 0;
  quint64 endUs = 0;
};
QByteArray localFileListPlay(const QList<LocalPlayItem>& files);
// A remote playback of the channel's records between two device times
// ("yyyy-MM-dd hh:mm:ss"); syncPlay for a window of a synchronised play.
DevRequest remotePlay(qint64 channel, qint64 recordType, const QString& streamType, const QString& begin,
                      const QString& end, bool syncPlay);
// A play mode of a playback ("normal", "pause", speeds, ...).
DevRequest playMode(const QString& operation);
// A record search of the channel between two device times.
DevRequest recordSearchDay(qint64 channel, qint64 recordType, const QString& streamType, const QString& begin,
                           const QString& end);
// The record search of the days of a month ("yyyy-MM").
DevRequest recordSearchMonth(qint64 channel, qint64 recordType, const QString& streamType, const QString& month);
// A download of the found record of the index into the file.
DevRequest downloadByFile(qint64 index, const QString& fileName);
// A download of a span of the found record of the index.
DevRequest downloadByTime(qint64 index, qint64 maxFileSize, const QString& fileName, const QString& begin,
                          const QString& end);
// A two-way talk in the named mode; channel < 0: the device itself.
DevRequest talk(const QString& mode, int channel, int sampleRate);

// ---- PTZ ------------------------------------------------------------------------
// Pan, tilt, zoom, focus and iris ("up", "zoom in", "auto scan", ...).
DevRequest ptzNormal(qint64 channel, const QString& operation, bool start, int speed);
// A preset ("set", "clear", "call") by its 0-based index.
DevRequest ptzPreset(qint64 channel, const QString& operation, int index);
// The cruise of line 1 with its interval in seconds. The speed goes under
// "line speed" and also under "speed", the key the wrapper reads.
DevRequest ptzCruise(qint64 channel, int intervals, bool start, int speed);

// ---- Fisheye dewarping of an open stream -------------------------------------------
enum class FishMouse { None, Other, Press, Release, LeftDoubleClick, RightDoubleClick, Move, Wheel };
// A pointer event at fractions of the picture; None sends no flag, Other an
// empty one (the player ignores both); the delta goes only with Wheel.
DevRequest fisheyeMouse(FishMouse action, double x, double y, int delta = 0);
// A PTZ move of the dewarped view ("up", "zoom in", ...).
DevRequest fisheyePtz(const QString& operation, bool start, int speed);

// ---- Device parameters (the wrapper's parameter envelope) ------------------------------
// {"message": page, "type": type, "data": data}: a query, or a save's header.
DevRequest paramQuery(int message, int type, const QString& data = QString());
// {"message": page, "type": type}: a save's header without data.
DevRequest paramHeader(int message, int type);
// The query of the system information page (502) with its data: the
// extended block too when asked for it.
DevRequest systemInfoQuery(int message, bool extendedBlock);
// The light block (page 715) with its switches: "FloodLightMode" and
// "AudioAlarmSwitch" 1 or 0, "OperBtn" 2 for the light, then 1 for the
// buzzer; with neither set "OperBtn" keeps the value read.
QJsonObject lightBlock(QJsonObject block, bool light, bool buzzer);
// The switches of a light block as read; a missing key counts as off.
bool lightOn(const QJsonObject& block);
bool buzzerOn(const QJsonObject& block);
// A user of the device's user list (page 505) with a new password: under
// "c32Password" for a device that says so, else "Password" and "Password2".
QJsonObject devUserWithPassword(QJsonObject user, const QString& password, bool c32Password);

// ---- The device's own log -------------------------------------------------------------
// The JSON log query ("LOG_getlogInfo") of a span, by the date and time
// fields of the two times as given (no time-zone conversion), and of a main
// type code (255: every type).
DevRequest deviceLogQuery(const QDateTime& start, const QDateTime& end, int mainType);
// The same search through the log page of older devices (page 160608, a
// query with data, type 900): the envelope and its data text.
constexpr int kDeviceLogPage = 160608;
constexpr int kQueryWithData = 900;
DevRequest deviceLogPageQuery(const QDateTime& start, const QDateTime& end, int mainType);

// ---- Stored pictures (the face parameter session) ------------------------------------
// The pictures of the channels between two device times, the indexes of a
// page; the type mask goes as a JSON number.
DevRequest picturePage(const QString& startTime, const QString& endTime, const QJsonArray& channels,
                       quint64 typeBits, int firstIndex, int endIndex);

// ---- Local files ----------------------------------------------------------------------
// The conversion of a record file into another file.
DevRequest fileConversion(const QString& sourceFile, const QString& targetFile);

// ---- LAN search (jsoncpp: a device type keeps all 64 bits) ----------------------------
// A search of the LAN, or of an address range when both ends are given.
QByteArray lanSearch(const QString& startIp, const QString& stopIp);
struct LanAddressChange {
  QString user, password;
  QString ip, previousIp, netmask, gateway, dns1, dns2, mac, networkMode;
  quint16 webPort = 0;
  quint16 mediaPort = 0;
  quint64 deviceType = 0;
};
// The new network settings of a found device.
QByteArray lanAddressChange(const LanAddressChange& change);

}  // namespace devrequest
