// The JSON texts the wrapper hands back to pages and the core (session
// status reports, progress reports, answers to queries), read by typed
// readers beside the builders of the requests (DevRequests.h), so that
// every key of a reply is written once, here. A text that is missing or is
// no JSON object reads as an empty object: sessions send that as an end
// marker.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace devreply {

// The reply as a JSON object; empty for no text and for a text that is no
// JSON object.
QJsonObject object(const char* text);
QJsonObject object(const QByteArray& text);
// The reply as a JSON array (the device's user list); empty otherwise.
QJsonArray array(const char* text);

// A session's status report (live preview, playback, local playback,
// talk, download).
struct StatusReport {
  bool any = false;        // the report is a JSON object with members
  bool hasStatus = false;  // it carries a "status"
  QString status;          // its text; empty without one
  int percent = 0;         // a download's "percent"; 0 without one
};
StatusReport statusReport(const char* text);
// The "status" of a reply read already; empty without one.
QString status(const QJsonObject& reply);
// The "status" of a reply as a number (a number, or a text of one); 0
// otherwise (the remote test's upgrade offer).
int statusCode(const QByteArray& text);

// A device message the wrapper relays (face reports, stored pictures,
// upgrade offers, link states): {"msgType": ..., "data": {...}} or a
// {"status": ...}. A member that is null counts as missing.
struct DeviceMessage {
  bool wellFormed = false;  // the text is JSON
  bool isObject = false;    // ... a JSON object
  QJsonObject root;         // the whole message
  bool hasType = false;
  QString type;             // "msgType"
  QJsonObject data;         // "data"; empty without one
  QString messageId;        // "MsgId" of the data
  bool hasStatus = false;
  QString status;
};
DeviceMessage deviceMessage(const char* text);

// The device information page's answer as the device object reads it: the
// device's type and its P2P identifier; valid when the answer is a
// non-empty JSON object.
struct DeviceInfo {
  bool valid = false;
  QString deviceType;  // "DeviceType"
  QString p2pUid;      // "P2pUID"
};
DeviceInfo deviceInfo(const char* text);

// The FTP upgrade offer as a device message: {"msgType":"getFtpUpgradeInfo",
// "data":{"NewFtpUpgradeFile": status}}, made from a remote test's status,
// and its status read back (-1 for another message).
QJsonObject ftpUpgradeMessage(int status);
int ftpUpgradeStatus(const QJsonObject& message);

// A record conversion's report: any is false for an empty report (the
// player gave up); progress 0 to 100, below 0 when the target could not be
// written.
struct ConversionReport {
  bool any = false;
  int progress = 0;
};
ConversionReport conversionReport(const char* text);

// A record file's time range as the player answers it: the device times
// "yyyy-MM-dd hh:mm:ss" when the file has them, else its length in
// milliseconds.
struct FileTimes {
  bool any = false;      // a non-empty answer
  bool hasTexts = false;  // "end time" present and not null
  QString begin;
  QString end;
  double beginMs = 0;  // "begin time millisecond"
  double endMs = 0;    // "end time millisecond"
};
FileTimes fileTimes(const QByteArray& text);

// A channel's colour block (parameter page 508), each value as the device
// sent it; valid when the answer is a JSON object.
struct ColourBlock {
  bool valid = false;
  int chroma = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  int displayRule = 0;
  int showDefault = 0;
  int sharpness = 0;
  int colourMode = 0;
  int gamma = 0;
};
ColourBlock colourBlock(const QByteArray& text);

}  // namespace devreply
