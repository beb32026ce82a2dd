/*
 * Turns a cell's state into an ordered list of draws without touching a session or a picture
 * handle. The edition with status marks returns early with its row alone. Otherwise the zoom
 * rectangle comes first, then the alarm mark, then the recording mark, which is placed from the
 * alarm mark's left edge.
 */
#include "preview/cell/PreviewOverlayPlan.h"

namespace previewoverlay {

namespace {
constexpr int kRecordingPicture = 4;  // "model/recording"

void planStatusMarks(const OverlayState& s, QList<OverlayDraw>& out) {
  if (!s.channelBound || s.secondCount == 0) return;
  const auto kinds = statusSlotKinds(s.recordState, s.motionFlag, s.ioFlag, s.pirFlag, s.hddStatus);
  for (int slot = 0; slot < int(kinds.size()); ++slot) {
    const int picture = statusPictureIndex(slot, kinds[size_t(slot)]);
    // A skipped slot leaves a gap: the others keep their places, as position follows from the slot
    // number.
    if (picture < 0 || picture >= s.secondCount) continue;
    out.append(OverlayDraw{OverlayDraw::Picture, true, picture, statusSlotRect(slot, s.width, s.height)});
  }
}
}  // namespace

QList<OverlayDraw> planOverlay(const OverlayState& s, int* alarmLeft) {
  QList<OverlayDraw> out;
  // Cleared before the first return, so no path leaves the caller an old edge.
  if (alarmLeft) *alarmLeft = 0;
  if (s.width <= 0 || s.height <= 0) return out;
  if (s.statusMarksEdition) {
    // Nothing is drawn before the first picture: the row would sit on the
    // loading picture.
    if (s.firstPicture) planStatusMarks(s, out);
    return out;
  }
  if (s.zoomOn && s.sessionOpen && !s.zoomDrawing.isNull()) {
    const QRect& z = s.zoomDrawing;
    out.append(OverlayDraw{OverlayDraw::ZoomRect, false, -1,
                           MarkRect{z.left(), z.top(), z.left() + z.width(), z.top() + z.height()}});
  }
  // Stays 0 without an alarm mark, which puts the recording mark in the corner.
  int left = 0;
  if (s.channelBound && s.alarmShown && s.standardCount > 0 && s.alarmPicture >= 0 &&
      s.alarmPicture < s.standardCount) {
    const MarkRect r = alarmMarkRect(s.width, s.height);
    left = r.left;
    out.append(OverlayDraw{OverlayDraw::Picture, false, s.alarmPicture, r});
  }
  if (s.channelBound && s.recordState != 0 && s.standardCount > kRecordingPicture)
    out.append(OverlayDraw{OverlayDraw::Picture, false, kRecordingPicture, recordMarkRect(s.width, s.height, left)});
  if (alarmLeft) *alarmLeft = left;
  return out;
}

}  // namespace previewoverlay
