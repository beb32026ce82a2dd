// The {MainType, SubType, Data} messages of the relay to the device web
// pages, as plain functions of their inputs: the builder with its MainType
// rules, the parameter replies (MainType 5) and the error reply, and the
// answers of simple commands, upgrade status and remote tests.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QtGlobal>

class QVWebReplies {
 public:
  // The MainTypes the pages know (their eventEnum).
  enum MainType : quint32 {
    kUserLogin = 0,
    kStatus = 3,
    kParam = 5,
    kUpgrade = 6,
    kRemoteTest = 7,
    kAlarmParamLink = 17,
    kAlarmParamData = 18,
    kAsyncJson = 19,
    kParamBackup = 54,
    kImExport = 55,
    kExportExcel = 56,
    // The client's own: the answer to a page's password confirmation
    // ({"Code", "Tag"}), built directly.
    kPasswordCheck = 57,
  };
  static constexpr quint32 kLoginAnswer = 101;
  static constexpr quint32 kReadReply = 0;
  static constexpr quint32 kWriteReply = 1;
  static constexpr quint32 kUpgradeStatus = 38;
  // The one simple command whose reply the pages get: the cloud
  // provisioning transfer, answered as SubType 122 of MainType 7.
  static constexpr int kProvisioningCommand = 824;
  static constexpr quint32 kProvisioningReply = 122;

  // The message of that MainType, or false for a MainType the builder does
  // not send (17, 18 and 19 are built directly, others are unknown).
  static bool build(quint32 subType, quint32 mainType, const QJsonValue& value, quint32 page, QJsonObject& out);
  // {"MainType": 5, "SubType": subType, "Data": {"ParamData": "err", "Page": page}}.
  static QJsonObject error(quint32 subType, quint32 page);

  // A reply text as JSON: the parsed value of any kind, or false.
  static bool parse(const QByteArray& text, QJsonValue& out);
  // A read reply's "ParamData": the parsed reply, else the text as a string.
  static QJsonValue readData(const QByteArray& text);
  // A write reply's "ParamData": {"result": 1} for result 0, else {"result": 0}.
  static QJsonObject writeData(int result);
  // The answer of a simple command: only the provisioning transfer has one
  // ({"Code": 0} or {"Code": 3}).
  static bool simpleCommandData(int command, int result, QJsonObject& out);
  // Upgrade status text with "Code": 0 set; false when it is no object.
  static bool upgradeStatusData(const QByteArray& text, QJsonObject& out);
};
