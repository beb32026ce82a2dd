#include "alarm/log/QVLogRow.h"

#include "alarm/log/QVLogBaseClass.h"

QVLogRow QVLogRow::of(const QVLogBaseClass& r) {
  return {r.m_groupName, r.m_deviceName, r.m_channelName, r.m_typeText, r.m_happenTime, r.m_contentText};
}
