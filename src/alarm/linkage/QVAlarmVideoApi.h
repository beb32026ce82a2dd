// The pop-up window of alarm video as the linkage drives it. The main
// window makes it and installs it in the service registry; before that (and
// after it is gone) the linkage finds none and shows no pop-up.
#pragma once

#include <QString>

class qvChannelData;

class QVAlarmVideoApi {
 public:
  virtual ~QVAlarmVideoApi() = default;
  virtual bool isShown() const = 0;
  // Back to the 2 x 2 page, then shown.
  virtual void showWindow() = 0;
  // The channel's live picture in a view of its own (or the view that shows
  // it already gets the new tool tip).
  virtual void showChannel(qvChannelData* channel, const QString& toolTip) = 0;
  // The channel's pop-up time ran out.
  virtual void stopChannel(qvChannelData* channel) = 0;
  // The channel (or its device) is being deleted: its views let it go.
  virtual void closeChannel(qvChannelData* channel) = 0;
};
