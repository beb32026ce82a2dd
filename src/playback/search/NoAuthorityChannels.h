// The channels whose day search the device refused for lack of rights in
// one search cycle, reported once at the cycle's end as "CH1,CH3," followed
// by the no-permission text.
#pragma once

#include <QString>
#include <QtGlobal>
#include <set>

class NoAuthorityChannels {
 public:
  void insert(quint32 channel) { m_channels.insert(channel); }
  void clear() { m_channels.clear(); }
  bool isEmpty() const { return m_channels.empty(); }
  bool contains(quint32 channel) const { return m_channels.count(channel) != 0; }

  // "CH<n+1>," for every channel n in ascending order.
  QString channelList() const;
  // The list followed by the no-permission text.
  QString noticeText() const;

 private:
  std::set<quint32> m_channels;
};
