/*
 * Builds the sub-type choices of the three logs once and hands them out by reference. The first
 * getInstance call runs the constructor, which fetches each text by its number from coreText;
 * later calls return the same object, so the texts stay as they were at that moment. list picks
 * one of the three members by log kind.
 */
#include "alarm/log/QVLogTypeInfo.h"

#include "alarm/log/QVAlarmLog.h"
#include "alarm/log/QVOperationLog.h"
#include "alarm/log/QVSystemLog.h"
#include "core/services/QVTextSource.h"

// The first call fixes the texts, so it has to come after the language is set.
const QVLogTypeInfo& QVLogTypeInfo::getInstance() {
  static const QVLogTypeInfo info;
  return info;
}

QVLogTypeInfo::QVLogTypeInfo() {
  m_alarmTypes = {{QVAlarmLog::kAllTypes, coreText(729)},    {QVAlarmLog::kVideoLoss, coreText(730)},
                  {QVAlarmLog::kMotion, coreText(731)},      {QVAlarmLog::kVideoAbnormal, coreText(732)},
                  {QVAlarmLog::kAlarmInput, coreText(733)},  {QVAlarmLog::kSound, coreText(257)},
                  {QVAlarmLog::kIntelArea, coreText(186)},   {QVAlarmLog::kIntelLine, coreText(120)},
                  {QVAlarmLog::kIntelObject, coreText(250)}, {QVAlarmLog::kPir, coreText(734)},
                  {QVAlarmLog::kIntel248, coreText(735)},    {QVAlarmLog::kIntel249, coreText(736)},
                  {QVAlarmLog::kIntelCross, coreText(737)}};
  // A position is not a code: position 0 holds kAllTypes, whose code is 13, while position 1 holds
  // kDevice, code 1. The text numbers match those in QVOperationLogTable::getOperationType, so a
  // change belongs in both places.
  m_operationTypes = {{QVOperationLog::kAllTypes, coreText(729)},
                      {QVOperationLog::kDevice, coreText(919)},
                      {QVOperationLog::kGroup, coreText(738)},
                      {QVOperationLog::kGroupChannel, coreText(739)},
                      {QVOperationLog::kDeviceParameters, coreText(740)},
                      {QVOperationLog::kLiveView, coreText(741)},
                      {QVOperationLog::kPtzControl, coreText(689)},
                      {QVOperationLog::kCameraParameters, coreText(742)},
                      {QVOperationLog::kRemotePlayback, coreText(216)},
                      {QVOperationLog::kLocalPlayback, coreText(743)},
                      {QVOperationLog::kLogSearch, coreText(744)},
                      {QVOperationLog::kLogBackup, coreText(745)},
                      {QVOperationLog::kUserAccount, coreText(654)}};
  m_systemTypes = {{QVSystemLog::kAllTypes, coreText(729)},
                   {QVSystemLog::kLogin, coreText(713)},
                   {QVSystemLog::kLogoff, coreText(714)},
                   {QVSystemLog::kLock, coreText(715)},
                   {QVSystemLog::kUnlock, coreText(935)}};
}

const QList<QVLogTypeInfo::Entry>& QVLogTypeInfo::list(int kind) const {
  // The caller gets a reference, so the empty list has to be static to outlive the call.
  static const QList<Entry> none;
  switch (kind) {
    case 0: return m_alarmTypes;
    case 1: return m_operationTypes;
    case 2: return m_systemTypes;
    default: return none;
  }
}
