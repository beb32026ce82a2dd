// The local-record tab's steps on the real program, for the journeys: where
// its tile, its two pages, the record path dialog, the week grid, the
// strategy's channels and the recording page's tables and buttons are on the
// 1920 x 1080 screen of the main window, and the steps of opening the tab,
// giving the current half-hours to a strategy with ticked channels, and
// starting recording. Each step is bounded by the deadline; an empty result
// is success, else what failed.
#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include "support/qt/Journey.h"

namespace qvtest {
namespace road {

// The record manager page's tab and the record schedule page's tab.
QPoint managerTab();
QPoint scheduleTab();
// The record path dialog, asked first while no record path is current: a
// point of its title bar, its Save button, the check box of its row n.
QPoint pathDialogTitle();
QPoint pathDialogSave();
QPoint pathDialogBox(int row);
bool pathDialogShown(const QImage& screen);
// The strategy list's first row.
QPoint strategyRow();
// The check box and the name of channel n (from 0) of the device's group,
// the tree opened in full, and the device's group's own check box.
QPoint channelBox(int n);
QPoint channelName(int n);
QPoint groupBox();
// The week grid: cell (day from Sunday 0, half-hour slot) and its colour
// when marked for normal recording.
QPoint cell(int day, int slot);
extern const QColor kNormalCell;
// The schedule page's Save button and row n of its table of the channels
// holding a strategy.
QPoint scheduleSaveButton();
QPoint holderRow(int n);
bool schedulePageShown(const QImage& screen);

// The day and half-hour of an instant on the local clock.
struct HalfHour {
  int day = 0, slot = 0;
  QString column() const;
  HalfHour next() const;
};
HalfHour halfHourOf(const QDateTime& at);

// From any page: the home page, the local-record tile, the record path
// dialog left with Save when it shows (the demo profile has no current
// path), then the manager page and the schedule page with the device's
// channels listed (channelRows of them). The dialog's rows pathRows are
// ticked before Save, which makes the first of them current.
QString openSchedulePage(Journey& journey, const QString& step, int channelRows, int deadlineMs,
                         const QList<int>& pathRows = {});
// The record manager page: its channel table lists rows channels, each
// ticked; Start Record clicked.
QString startRecording(Journey& journey, const QString& step, int rows, int deadlineMs);
// On the schedule page: the given half-hours marked on the first strategy's
// grid (a click on a cell toggles it), then saved.
QString markHalfHours(Journey& journey, const QList<HalfHour>& halfHours, const QString& step, int deadlineMs);
// On the schedule page: the channels (from 0) ticked in the tree, each box
// by its own click (screenshot "<step>_channel_<n>_ticked"), or all of them
// at once by the device's group's box (screenshot "<step>_channels_ticked"),
// then the strategy saved with the page's Save button. What the save
// stores is the caller's to wait for.
enum class Ticking { EachChannel, ByGroup };
QString tickChannelsAndSave(Journey& journey, const QList<int>& channels, const QString& step, int deadlineMs,
                            Ticking by = Ticking::EachChannel);
// From any page to the schedule page (openSchedulePage, the dialog's first
// path made current), the current half-hour and the next (should the clock
// pass into it) marked for the first strategy, the first channels of the
// device ticked and saved, until the database (dbFile) holds their plans.
QString scheduleChannelsNow(Journey& journey, const QString& dbFile, int channels, int deadlineMs);


// The record manager page: row n of its channel table (check box, channel
// name, state), its Start Record and Stop Record buttons, and whether a
// notice toast covers them.
QPoint recordRowBox(int row);
QPoint recordRowName(int row);
QRect recordRowState(int row);
QPoint startRecordButton();
QPoint stopRecordButton();
bool noticeToastShown(const QImage& screen);

// One row of a day table of the record-file index, read with sqlite3.
struct IndexedFile {
  qint64 id = 0;
  quint64 channelId = 0;
  QString path;
  QDateTime start, end;  // null while the file is being written
};
// The rows of the day's table, by ID; empty when it does not exist.
QList<IndexedFile> indexedFiles(const QString& dbFile, const QDate& day);

// With Start Record clicked: waits until today's index lists files growing
// files, lets them record for seconds (screenshot "<firstStep>_recording"),
// clicks Stop Record and waits until every file is closed (screenshot
// "<firstStep + 1>_stopped"). The day's rows end in rows; an empty result is
// success, else what failed.
QString recordAndStop(Journey& journey, const QString& dbFile, int files, int seconds, int firstStep,
                      QList<IndexedFile>& rows, int deadlineMs);

}  // namespace road
}  // namespace qvtest
