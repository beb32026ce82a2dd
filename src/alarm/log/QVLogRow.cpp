/*
 * Copies the seven texts of a log entry between a QObject record and a plain value, both ways.
 */
#include "alarm/log/QVLogRow.h"

#include "alarm/log/QVLogBaseClass.h"

QVLogRow QVLogRow::of(const QVLogBaseClass& r) {
  return {r.m_groupName, r.m_deviceName, r.m_channelName, r.m_typeText, r.m_happenTime, r.m_contentText, r.m_userName};
}

QVLogBaseClass* QVLogRow::toRecord() const {
  // Made without a parent, so the caller owns it; m_comment stays empty.
  auto* record = new QVLogBaseClass();
  record->m_groupName = groupName;
  record->m_deviceName = deviceName;
  record->m_channelName = channelName;
  record->m_typeText = typeText;
  record->m_happenTime = happenTime;
  record->m_contentText = contentText;
  record->m_userName = userName;
  return record;
}
