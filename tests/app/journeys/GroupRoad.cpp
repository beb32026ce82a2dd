#include "app/journeys/GroupRoad.h"

#include <QElapsedTimer>

#include "app/journeys/LiveViewRoad.h"
#include "support/ChildProcess.h"

// Outside any namespace, as Q_INIT_RESOURCE requires: the generated skin the
// program draws its pictures from.
static void registerSkin() { Q_INIT_RESOURCE(qv_skin); }

namespace qvtest {
namespace road {
// Read from screenshots of the program on the 1920 x 1080 screen.
QPoint groupsTab() { return QPoint(265, 83); }
QPoint groupTreeRow(int n) { return QPoint(100, 117 + 19 * n); }
// The table's rows are 31 high from y 143 (the middle of the first); the
// name column spans x 490-665, the online column's icon is at x 720 and
// the edit button at x 1386.
// The table's columns right of its number column (44 pixels), and the
// operation column that shares the rest of the width.
QPoint channelTableName(int row) { return QPoint(601, 143 + 31 * row); }
QPoint channelTableOnline(int row) { return QPoint(744, 143 + 31 * row); }
QPoint channelTableEdit(int row) { return QPoint(1398, 143 + 31 * row); }
// The dialog frame is centred on the screen (title bar at y 399-420).
QPoint channelEditName() { return QPoint(996, 448); }
QPoint channelEditFixed() { return QPoint(907, 492); }
QPoint channelEditDome() { return QPoint(907, 535); }
QPoint channelEditSave() { return QPoint(1040, 583); }
bool channelEditShown(const QImage& screen) { return Journey::near(screen.pixel(1000, 405), QColor(15, 76, 178), 12); }
QRect channelTableNameCell(int row) { return QRect(490, 133 + 31 * row, 176, 21); }
// The live view's tree draws a channel's picture 21 x 21 about x 66-86 and
// its name from x 95, on rows 23 high.
QSize treeIconSize() { return QSize(21, 21); }
QRect treeIconArea(int channel) { return QRect(58, channelRow(channel).y() - 12, 40, 25); }
QRect treeNameArea(int channel) { return QRect(92, channelRow(channel).y() - 8, 200, 17); }

QImage textOf(const QImage& screen, const QRect& area) {
  QImage text(area.size(), QImage::Format_Mono);
  text.fill(0);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      if (qGray(screen.pixel(area.left() + x, area.top() + y)) < 80) text.setPixel(x, y, 1);
    }
  }
  return text;
}

bool channelRowOnline(const QImage& screen, int row) {
  const QPoint at = channelTableOnline(row);
  int green = 0;
  for (int x = at.x() - 10; x <= at.x() + 10; ++x) {
    for (int y = at.y() - 10; y <= at.y() + 10; ++y) {
      const QRgb p = screen.pixel(x, y);
      if (qGreen(p) > qRed(p) + 50 && qGreen(p) > qBlue(p) + 10) ++green;
    }
  }
  return green >= 15;
}

QImage skinPicture(const QString& name, QSize size) {
  registerSkin();
  const QImage picture(QStringLiteral(":/png/res/darkgreen/png/") + name + QStringLiteral(".png"));
  if (picture.isNull()) return picture;
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

namespace {

// How far a place of the screen is from the picture drawn on it: the mean
// difference over the picture's opaque pixels, each blended over the
// screen's own ground (the pixel at the corner of the place).
int distanceAt(const QImage& screen, QPoint at, const QImage& picture) {
  const QRgb ground = screen.pixel(at);
  long sum = 0, count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      const int a = qAlpha(p);
      if (a < 200) continue;
      const QRgb s = screen.pixel(at.x() + x, at.y() + y);
      auto blend = [a](int fg, int bg) { return (fg * a + bg * (255 - a)) / 255; };
      sum += qAbs(blend(qRed(p), qRed(ground)) - qRed(s)) + qAbs(blend(qGreen(p), qGreen(ground)) - qGreen(s)) +
             qAbs(blend(qBlue(p), qBlue(ground)) - qBlue(s));
      ++count;
    }
  }
  return count ? int(sum / count) : 1000;
}

}  // namespace

int pictureDistance(const QImage& screen, const QRect& area, const QImage& picture) {
  int best = 1000;
  for (int y = area.top(); y + picture.height() <= area.bottom() + 1; ++y) {
    for (int x = area.left(); x + picture.width() <= area.right() + 1; ++x)
      best = qMin(best, distanceAt(screen, QPoint(x, y), picture));
  }
  return best;
}

bool showsPicture(const QImage& screen, const QRect& area, const QImage& picture, const QImage& other) {
  constexpr int kMatch = 24;  // mean difference over the three colours
  const int distance = pictureDistance(screen, area, picture);
  return distance < kMatch && distance < pictureDistance(screen, area, other);
}

QString listGroupChannels(Journey& journey, int onlineRows, int deadlineMs) {
  journey.click(groupsTab());
  if (!journey.waitForScreen(QStringLiteral("05_group_page"),
                             [](const QImage& screen) { return rowHasText(screen, groupTreeRow(1)); }, deadlineMs))
    return QStringLiteral("the group page shows no group below the top group");
  journey.click(groupTreeRow(1));
  if (!journey.waitForScreen(QStringLiteral("06_group_channels"), [onlineRows](const QImage& screen) {
        for (int row = 0; row < onlineRows; ++row) {
          if (!rowHasText(screen, channelTableName(row)) || !channelRowOnline(screen, row)) return false;
        }
        return true;
      }, deadlineMs))
    return QStringLiteral("the group's channels are not listed online");
  return {};
}

bool useKeyboardLayout(const Journey& journey, const QString& layout) {
  return runProcess({"env", "DISPLAY=" + journey.display().toStdString(), "setxkbmap", layout.toStdString()}) == 0;
}

QString editChannel(Journey& journey, int row, const QString& name, bool dome, int deadlineMs) {
  journey.click(channelTableEdit(row));
  if (!journey.waitForScreen(QStringLiteral("07_edit_dialog"), channelEditShown, deadlineMs))
    return QStringLiteral("no channel edit dialog");
  // No window manager: a click in the name field gives the dialog the
  // keyboard; the old name is selected and typed over. The letters not on
  // the server's keyboard are typed on a layout that has them (a key
  // xdotool maps for one letter only is read back by the program after it
  // was unmapped again, and the letter is lost).
  if (!useKeyboardLayout(journey, QStringLiteral("de"))) return QStringLiteral("setxkbmap failed");
  journey.click(channelEditName());
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(name);
  useKeyboardLayout(journey, QStringLiteral("us"));
  journey.click(dome ? channelEditDome() : channelEditFixed());
  journey.screenshot(QStringLiteral("08_edit_dialog_filled"));
  journey.click(channelEditSave());
  if (!journey.waitForScreen(QStringLiteral("09_edit_dialog_closed"),
                             [](const QImage& screen) { return !channelEditShown(screen); }, deadlineMs))
    return QStringLiteral("the channel edit dialog did not close");
  return {};
}

QPoint editingTreeRow(int n) { return QPoint(100, 146 + 19 * n); }
QPoint editingTableName(int row) { return QPoint(601, 174 + 31 * row); }
QPoint addGroupButton() { return QPoint(69, 1018); }
QPoint deleteGroupButton() { return QPoint(173, 1018); }
QPoint addChannelsButton() { return QPoint(1745, 119); }
// The group name dialog is centred on the screen, its title bar about y 439.
QPoint groupNameField() { return QPoint(949, 476); }
QPoint groupNameAdd() { return QPoint(936, 553); }
bool groupNameShown(const QImage& screen) { return Journey::near(screen.pixel(857, 439), QColor(15, 76, 178), 12); }
// The add-channels dialog is centred on the screen, its title bar about
// y 187; the source tree's rows are 19 high, the device's first channel's
// box at y 241.
QPoint sourceChannelBox(int n) { return QPoint(690, 241 + 19 * n); }
QPoint destGroupRow() { return QPoint(1104, 241); }
QPoint importChannelsButton() { return QPoint(949, 514); }
QPoint addChannelsClose() { return QPoint(1254, 187); }
// The question box of a group's deletion, centred like the name dialog.
QPoint deleteGroupMessage() { return QPoint(949, 500); }
// The notice's red title bar, at the screen's lower right corner: the
// toast is 220 wide against the right edge. The row is read across the
// bar, since the bar carries a title in its middle and a close button at
// its right; most of it is the red ground of a failure.
bool noticeShown(const QImage& screen) {
  constexpr int kLeft = 1702, kRight = 1915, kTitleY = 930;
  int red = 0;
  for (int x = kLeft; x <= kRight; ++x) {
    const QRgb p = screen.pixel(x, kTitleY);
    if (qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110) ++red;
  }
  return red > (kRight - kLeft + 1) / 2;
}
bool addChannelsShown(const QImage& screen) { return Journey::near(screen.pixel(791, 187), QColor(15, 76, 178), 12); }

bool areaChanged(const QImage& before, const QImage& screen, const QRect& area) {
  int changed = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      if (!Journey::near(screen.pixel(x, y), before.pixel(x, y), 24)) ++changed;
  }
  return changed > area.width() * area.height() / 20;
}

QString addGroup(Journey& journey, const QString& name, int deadlineMs) {
  journey.click(groupsTab());
  if (!journey.waitForScreen(QStringLiteral("05_group_page"),
                             [](const QImage& screen) { return rowHasText(screen, editingTreeRow(1)); }, deadlineMs))
    return QStringLiteral("the group page shows no group below the top group");
  journey.click(editingTreeRow(0));
  journey.click(addGroupButton());
  if (!journey.waitForScreen(QStringLiteral("06_name_dialog"), groupNameShown, deadlineMs))
    return QStringLiteral("no group name dialog");
  if (!journey.clickForKeyboard(groupNameField(), deadlineMs)) return QStringLiteral("the name field never took the keys");
  journey.key(QStringLiteral("ctrl+a"));
  journey.type(name);
  journey.screenshot(QStringLiteral("07_name_typed"));
  journey.click(groupNameAdd());
  if (!journey.waitForScreen(QStringLiteral("08_name_dialog_closed"),
                             [](const QImage& screen) { return !groupNameShown(screen); }, deadlineMs))
    return QStringLiteral("the group name dialog did not close");
  return {};
}

QString listEditingChannels(Journey& journey, int treeRow, int rows, int deadlineMs) {
  journey.click(editingTreeRow(treeRow));
  if (!journey.waitForScreen(QStringLiteral("09_group_channels"), [rows](const QImage& screen) {
        for (int row = 0; row < rows; ++row)
          if (!rowHasText(screen, editingTableName(row))) return false;
        return true;
      }, deadlineMs))
    return QStringLiteral("the group's channels are not listed");
  return {};
}

QString dragChannelToGroup(Journey& journey, int tableRow, int treeRow, int deadlineMs) {
  const QPoint from = editingTableName(tableRow);
  const QPoint to = editingTreeRow(treeRow);
  journey.moveTo(from);
  journey.press();
  // Qt starts a drag once the pointer went past the drag distance with the
  // button held; the moves in steps give each its own motion event.
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) journey.moveTo(from + (to - from) * i / kSteps);
  journey.moveTo(to + QPoint(2, 0));
  journey.screenshot(QStringLiteral("13_drag_over_group"));
  journey.release();
  if (!journey.waitForScreen(QStringLiteral("14_dropped"),
                             [](const QImage& screen) { return rowHasText(screen, editingTreeRow(1)); }, deadlineMs))
    return QStringLiteral("the tree is gone after the drop");
  return {};
}

QString openAddChannels(Journey& journey, int treeRow, int deadlineMs) {
  journey.click(editingTreeRow(treeRow));
  journey.click(addChannelsButton());
  if (!journey.waitForScreen(QStringLiteral("15_add_channels"), addChannelsShown, deadlineMs))
    return QStringLiteral("no add-channels dialog");
  return {};
}

QString tickSourceChannels(Journey& journey, int count, int deadlineMs) {
  if (noticeShown(journey.grab())) return QStringLiteral("a notice shows before the channels are ticked");
  for (int n = 0; n + 1 < count; ++n) {
    const QImage before = journey.grab();
    journey.click(sourceChannelBox(n));
    const QRect box(sourceChannelBox(n) - QPoint(6, 6), QSize(13, 13));
    if (!journey.waitForScreen(QStringLiteral("16_ticked"),
                               [&](const QImage& screen) { return areaChanged(before, screen, box); }, deadlineMs))
      return QStringLiteral("channel %1 was not ticked").arg(n + 1);
  }
  if (noticeShown(journey.grab())) return QStringLiteral("a notice shows while the channels are ticked");
  const QImage before = journey.grab();
  journey.click(sourceChannelBox(count - 1));
  if (!journey.waitForScreen(QStringLiteral("17_refused"), noticeShown, deadlineMs))
    return QStringLiteral("no notice for channel %1").arg(count);
  const QRect box(sourceChannelBox(count - 1) - QPoint(6, 6), QSize(13, 13));
  if (areaChanged(before, journey.grab(), box)) return QStringLiteral("channel %1 was ticked").arg(count);
  return {};
}

QString importTickedChannels(Journey& journey, int deadlineMs) {
  journey.click(destGroupRow());
  journey.click(importChannelsButton());
  // The boxes are cleared once the channels are handed over.
  if (!journey.waitForScreen(QStringLiteral("18_imported"), [](const QImage& screen) {
        // The first box drawn as the last one, which was never ticked.
        return textOf(screen, QRect(sourceChannelBox(0) - QPoint(6, 6), QSize(13, 13))) ==
               textOf(screen, QRect(sourceChannelBox(17) - QPoint(6, 6), QSize(13, 13)));
      }, deadlineMs))
    return QStringLiteral("the ticked boxes stay ticked");
  return {};
}

QString closeAddChannels(Journey& journey, int deadlineMs) {
  journey.click(addChannelsClose());
  if (!journey.waitForScreen(QStringLiteral("19_add_channels_closed"),
                             [](const QImage& screen) { return !addChannelsShown(screen); }, deadlineMs))
    return QStringLiteral("the add-channels dialog did not close");
  return {};
}

QString deleteGroup(Journey& journey, int treeRow, int deadlineMs) {
  journey.click(editingTreeRow(treeRow));
  journey.click(deleteGroupButton());
  if (!journey.waitForScreen(QStringLiteral("20_delete_question"), groupNameShown, deadlineMs))
    return QStringLiteral("no question");
  // A click on the message gives the box the keyboard; Return is yes.
  if (!journey.clickForKeyboard(deleteGroupMessage(), deadlineMs))
    return QStringLiteral("the question never took the keys");
  journey.key(QStringLiteral("Return"));
  if (!journey.waitForScreen(QStringLiteral("21_group_gone"), [treeRow](const QImage& screen) {
        return !groupNameShown(screen) && !rowHasText(screen, editingTreeRow(treeRow + 1));
      }, deadlineMs))
    return QStringLiteral("the group's row is still shown");
  return {};
}

}  // namespace road
}  // namespace qvtest
