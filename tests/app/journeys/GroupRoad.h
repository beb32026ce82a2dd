// The group page's steps on the real program, for the journeys: where the
// page's tab, its group tree, the channel table and the channel edit dialog
// are on the 1920 x 1080 screen of the main window, what their rows show,
// and the steps of listing a group's channels and editing a channel. Each
// step is bounded by the deadline; an empty result is success, else what
// failed.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "support/qt/Journey.h"

namespace qvtest {
namespace road {

// The group page's tab on the device management page.
QPoint groupsTab();
// Row n of the group tree as it opens: 0 the top group, 1 the first group
// below it.
QPoint groupTreeRow(int n);
// The cells of row n of the channel table: the channel's name, its online
// icon and its edit button.
QPoint channelTableName(int row);
QPoint channelTableOnline(int row);
QPoint channelTableEdit(int row);
// The name cell of row n of the channel table.
QRect channelTableNameCell(int row);
// Whether the online column of a row shows the online picture.
bool channelRowOnline(const QImage& screen, int row);
// Where the live view's tree draws the picture and the name of channel n of
// the device's group (the tree opened down to its channels), and the size
// of the pictures.
QSize treeIconSize();
QRect treeIconArea(int channel);
QRect treeNameArea(int channel);
// The text of an area: its dark pixels, white on black, so that a name is
// compared whatever ground (hover, selection) its row is drawn on.
QImage textOf(const QImage& screen, const QRect& area);

// The channel edit dialog: its name field, its dome camera choice and its
// save button; whether it shows.
QPoint channelEditName();
QPoint channelEditFixed();
QPoint channelEditDome();
QPoint channelEditSave();
bool channelEditShown(const QImage& screen);

// How far the best place of an area is from a picture drawn there (the
// mean difference of its opaque pixels over the three colours), and
// whether the area shows the picture rather than another one.
int pictureDistance(const QImage& screen, const QRect& area, const QImage& picture);
bool showsPicture(const QImage& screen, const QRect& area, const QImage& picture, const QImage& other);
// The skin picture of the given name, scaled to the size it is drawn in.
QImage skinPicture(const QString& name, QSize size);

// The keyboard layout of the journey's X server (setxkbmap).
bool useKeyboardLayout(const Journey& journey, const QString& layout);

// From the device management page to the group page, the first group below
// the top group clicked: its channels in the table, the first rows online
// (count rows checked).
QString listGroupChannels(Journey& journey, int onlineRows, int deadlineMs);
// The edit button of a table row, the name replaced from the keyboard, the
// camera kind chosen (dome or fixed) and the dialog saved: the dialog gone.
QString editChannel(Journey& journey, int row, const QString& name, bool dome, int deadlineMs);

// The editing controls (shown with the setting
// "deviceGroups/editingControls"): the tree's add and delete group buttons,
// the table's add channels button; the rows of a group added below the top
// group with a name sorted before the device's group, and of the device's
// group then.
// With the editing controls the tree sits below its search field and the
// table below its buttons: row n of each.
QPoint editingTreeRow(int n);
QPoint editingTableName(int row);
QPoint addGroupButton();
QPoint deleteGroupButton();
QPoint addChannelsButton();
constexpr int kNewGroupRow = 1;
constexpr int kDeviceGroupRow = 2;
// The group name dialog's name field and add button.
QPoint groupNameField();
QPoint groupNameAdd();
bool groupNameShown(const QImage& screen);
// The add-channels dialog: row n of its source tree's channels (the tree
// opened down to them), its check box; the destination tree's row of the
// new group, the add button and the dialog's close button.
QPoint sourceChannelBox(int n);
QPoint destGroupRow();
QPoint importChannelsButton();
QPoint addChannelsClose();
bool addChannelsShown(const QImage& screen);
// The message of the question before a group is deleted, and whether a
// notice shows.
QPoint deleteGroupMessage();
bool noticeShown(const QImage& screen);
// Whether something is drawn over an area that was not there before.
bool areaChanged(const QImage& before, const QImage& screen, const QRect& area);

// The top group selected, the add group button, the name typed over the
// proposed one and added: the dialog gone.
QString addGroup(Journey& journey, const QString& name, int deadlineMs);
// The group page with the editing controls, the tree row clicked: its first
// channels listed.
QString listEditingChannels(Journey& journey, int treeRow, int rows, int deadlineMs);
// The name cell of a table row pressed, the pointer moved in steps onto a
// tree row and released there.
QString dragChannelToGroup(Journey& journey, int tableRow, int treeRow, int deadlineMs);
// The tree row clicked and the add channels dialog opened.
QString openAddChannels(Journey& journey, int treeRow, int deadlineMs);
// The first count channels of the source tree ticked: the last one refused
// with the notice of too many, the others ticked.
QString tickSourceChannels(Journey& journey, int count, int deadlineMs);
// The destination tree's group chosen and the ticked channels added.
QString importTickedChannels(Journey& journey, int deadlineMs);
QString closeAddChannels(Journey& journey, int deadlineMs);
// The tree row clicked, the delete group button, the question answered
// yes: the rows below move up, the last one gone.
QString deleteGroup(Journey& journey, int treeRow, int deadlineMs);

}  // namespace road
}  // namespace qvtest
