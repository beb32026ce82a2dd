// What the linkage page shows and edits of one channel: the switches of its
// five linkage rows (motion, alarm input, video loss, PIR, intelligent) and
// the intelligent kinds. Read from and stored into the process-wide linkage
// map of qvChannelAlarm; a store marks only the rows whose values change.
#pragma once

#include <QtGlobal>
#include <array>

#include "alarm/types/AlarmType.h"

class QVLinkageForm {
 public:
  // The page's tabs, in tab order.
  enum Tab { Motion = 0, Io = 1, VideoLoss = 2, Pir = 3, Intelligent = 4, TabCount = 5 };
  enum Switch { Capture = 0, Record = 1, Popup = 2, Sound = 3, SwitchCount = 4 };
  static constexpr int kKindCount = 6;

  // The alarm type of a tab's row.
  static ALARM_TYPE typeOf(Tab tab);
  // Whether the tab shows the switch (the video-loss tab has only the sound).
  static bool hasSwitch(Tab tab, Switch which) { return tab != VideoLoss || which == Sound; }

  // The channel's rows as the map holds them; false (nothing read) when the
  // channel has no motion row. A row that is missing leaves its tab as it
  // was and is marked absent.
  bool load(quint64 channelId);
  // Writes the values into the channel's rows and marks each row whose
  // values changed; missing rows are skipped. False (nothing stored) when
  // the channel has no motion row.
  bool store(quint64 channelId) const;

  bool present(Tab tab) const { return m_present[size_t(tab)]; }
  bool value(Tab tab, Switch which) const { return m_switches[size_t(tab)][size_t(which)]; }
  void setValue(Tab tab, Switch which, bool on) { m_switches[size_t(tab)][size_t(which)] = on; }
  // The intelligent kinds, one bit each (bit 0 perimeter intrusion ...).
  qint32 intelligentBits() const { return m_bits; }
  void setIntelligentBits(qint32 bits) { m_bits = bits; }
  // Every switch off, no kind, every row absent.
  void clear();

 private:
  std::array<std::array<bool, SwitchCount>, TabCount> m_switches{};
  std::array<bool, TabCount> m_present{};
  qint32 m_bits = 0;
};
