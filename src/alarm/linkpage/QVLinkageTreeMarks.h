// The copy's tick marks in the group tree (its alarm-configuration check
// state, item-data role 363): the ticked channels as copy targets with what
// their devices support, and the clearing of every mark.
#pragma once

#include <QList>

#include "alarm/linkpage/QVLinkageCopy.h"

class QVTreeModelBase;
class qvChannelData;

class QVLinkageTreeMarks {
 public:
  static constexpr int kCheckRole = 363;
  static constexpr int kTicked = 2;

  // What the channel's device supports (nothing without a device).
  static QVLinkageTarget targetOf(const qvChannelData& channel);
  // The ticked channel nodes below the top groups, in ascending channel ID.
  static QList<QVLinkageTarget> tickedChannels(const QVTreeModelBase& tree);
  // Every mark back to unticked.
  static void clear(QVTreeModelBase& tree);
};
