// The date-time editor's rules apart from its widgets: where a press opens
// the popup, where the popup goes and how large it is, the half-hour list,
// and how a chosen date and time become the editor's value.
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTime>

namespace qvDateTimeRules {

// The popup's size on an ordinary screen, and its side frame's height.
constexpr int kPopupWidth = 323;
constexpr int kPopupHeight = 238;
constexpr int kSideFrameHeight = 200;
// The width of the editor's drop-down zone, at its right edge.
constexpr int kDropDownZone = 17;
// A press in the zone this soon after the popup hid does not reopen it.
constexpr qint64 kReopenGuardMs = 300;

struct PopupSizes {
  QSize popup;
  int sideFrameHeight = kSideFrameHeight;
};

// A press at x (rounded) in an editor of this width opens the popup.
bool opensPopup(int x, int editorWidth);
// Ordinary sizes, widened on a screen at least 1081 pixels high whose height
// is a whole multiple of 1080 (3840 x 2160 gives 552 x 390 and 337).
PopupSizes popupSizes(const QSize& screen);
// The popup's top left corner beside an editor at `editor` (screen
// coordinates): on the editor's left when it is in the right half of the
// screen, else on its right; bottoms aligned when the editor is in the lower
// half, else tops.
QPoint popupCorner(const QRect& editor, const QSize& screen, const QSize& popup);
// "00:00", "00:30" ... "23:30".
QStringList halfHours();
// The time of a half-hour entry ("hh:mm") with the seconds of `before`;
// invalid for an entry that is not a time.
QTime halfHourTime(const QString& entry, const QTime& before);
// The date and time the popup confirms, to the second.
QDateTime confirmed(const QDate& date, const QTime& time);

}  // namespace qvDateTimeRules
