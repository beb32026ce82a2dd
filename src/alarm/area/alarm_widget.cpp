/*
 * Assembles the alarm panel and answers its filter boxes and table clicks. Both tables attach to
 * the item models of the shared lists, and handlers on rowsInserted widen columns as rows arrive.
 * A filter change sends the ticked alarm kinds to the alarm list and measures the columns again. A
 * click leads from the row's id to the alarm, then by column to a snapshot viewer or the video
 * player. The alarm list is looked up at each use and may be absent, in which case that step is
 * skipped.
 */
#include "alarm/area/alarm_widget.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <iterator>

#include "alarm/area/Widget_StatusBottom.h"
#include "alarm/area/alarm_tableview.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/services/Model_Events.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/services/QVVideoPlayerApi.h"
#include "widgets/dialogs/DialogFrameSizes.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"
#include "widgets/views/ItemWidths.h"

namespace {

// Indexed by column. For the columns named in kFittedAlarmColumns the value is a minimum rather
// than the final width.
constexpr int kAlarmColumnWidths[] = {130, 260, 130, 130, 130, 130};
// The time ("2026-12-17 10:31:05"), the kind ("Intelligent alarm") and the
// alarm's text ("Motion detection start") need more than 130 pixels in our
// font: these fit their content, never narrower than their given width, so
// start and end can be told.
constexpr int kFittedAlarmColumns[] = {0, 2, 3};
constexpr int kEventTimeWidth = 130;
constexpr int kTextViewerTitle = 168;
constexpr int kTextNoSuchFile = 32;
constexpr QSize kViewerSize(800, 600);

// Only the height shrinks, by the title bar, so that body and title bar together make up the
// requested frame.
QSize dialogFrameBodySize(QSize frame) { return QSize(frame.width(), frame.height() - kDialogTitleBarHeight); }

void setUpTable(alarm_tableview* table) {
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setFocusPolicy(Qt::NoFocus);
  table->setItemDelegate(new QStyledItemDelegate(table));
  table->setShowGrid(false);
  // Covers both tables; the constructor turns it off again for the alarm table once it has found
  // the alarm list.
  table->setSortingEnabled(true);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setSortIndicatorShown(true);
  table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

}  // namespace

alarm_widget::alarm_widget(QWidget* parent)
    : QWidget(parent),
      m_alarmTable(new alarm_tableview(this)),
      m_eventTable(new alarm_tableview(this)),
      m_mainLayout(new QVBoxLayout()),
      m_stack(new QStackedWidget()),
      m_bottom(new Widget_StatusBottom()) {
  setUpTable(m_alarmTable);
  setUpTable(m_eventTable);
  if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) {
    // The list keeps its rows newest first: the view does not sort them.
    m_alarmTable->setSortingEnabled(false);
    m_alarmTable->setModel(alarms->itemModel());
    connect(alarms, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidth);
    // New alarms come on top between refreshes: a wider one widens its column.
    connect(alarms->itemModel(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
      // Passes just the inserted rows, so a new alarm does not cause the whole list to be
      // measured.
      for (int column : kFittedAlarmColumns) qvItemWidths::widenColumn(*m_alarmTable, column, first, last);
    });
  }
  // Connected whether or not the alarm list exists; the handler does its own lookup and returns
  // without one.
  connect(m_alarmTable, &alarm_tableview::clicked, this, &alarm_widget::clicked);
  // The boxes were ticked in their own constructor, before this connection, so building the row
  // triggers no filter call. The spare box is left out and has no influence on the filter.
  for (QCheckBox* box : {m_bottom->m_motionBox, m_bottom->m_ioBox, m_bottom->m_videoLossBox, m_bottom->m_pirBox})
    connect(box, &QCheckBox::stateChanged, this, &alarm_widget::stateChanged);
  if (Model_Events* events = Model_Events::getETModel()) {
    m_eventTable->setModel(events->itemModel());
    // Needs the model attached first, since the column does not exist before that.
    qvItemWidths::fitColumn(*m_eventTable, 0, kEventTimeWidth);
    connect(events->itemModel(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { qvItemWidths::widenColumn(*m_eventTable, 0, first, last); });
  }
  setColumnWidth();

  m_stack->addWidget(m_alarmTable);
  m_stack->addWidget(m_eventTable);
  m_stack->setCurrentIndex(0);
  m_mainLayout->addWidget(m_stack);
  m_mainLayout->addWidget(m_bottom);
  m_mainLayout->setContentsMargins(1, 0, 1, 0);
  m_mainLayout->setSpacing(0);
  // Makes the layout, the stack and the filter row, all created without a parent, children of this
  // widget.
  setLayout(m_mainLayout);
}

alarm_widget::~alarm_widget() = default;

void alarm_widget::setColumnWidth() {
  for (int column = 0; column < static_cast<int>(std::size(kAlarmColumnWidths)); ++column)
    m_alarmTable->setColumnWidth(column, kAlarmColumnWidths[column]);
  // Runs after the fixed widths, so columns 0, 2 and 3 are measured with 130 as their minimum,
  // while 1, 4 and 5 keep what the first loop gave them.
  for (int column : kFittedAlarmColumns) qvItemWidths::fitColumn(*m_alarmTable, column, kAlarmColumnWidths[column]);
}

void alarm_widget::clearAlarms() {
  if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) alarms->clearList();
  // Takes back the extra width that the removed rows had given the fitted columns.
  setColumnWidth();
}

int alarm_widget::currentIndex() const { return m_stack->currentIndex(); }

void alarm_widget::setCurrentIndex(int index) { m_stack->setCurrentIndex(index); }

void alarm_widget::SetHideIoAlarm() { m_bottom->m_ioBox->hide(); }

void alarm_widget::SetHidePirAlarm() { m_bottom->m_pirBox->hide(); }

// Rebuilds the whole selection from the four boxes instead of applying one change, which is why
// the argument is unused. With only motion unticked the list receives video loss, alarm input and
// PIR; with all four unticked it receives an empty selection.
void alarm_widget::stateChanged(int) {
  // A hidden box still counts with its checked state.
  QVector<ALARM_TYPE> shown;
  if (m_bottom->m_motionBox->isChecked()) shown << ALARM_MOTION;
  if (m_bottom->m_videoLossBox->isChecked()) shown << ALARM_VIDEO_LOSS;
  if (m_bottom->m_ioBox->isChecked()) shown << ALARM_IO;
  if (m_bottom->m_pirBox->isChecked()) shown << ALARM_PIR;
  if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) alarms->setShowAlarmType(shown);
  // The filter may change which rows are shown, so the fitted columns are measured again.
  setColumnWidth();
}

// Serves the capture and record columns; a click in another column ends without effect.
void alarm_widget::clicked(const QModelIndex& index) {
  alarm_tablemodel* alarms = alarm_tablemodel::getATModel();
  if (!alarms || !index.isValid() || !index.model()) return;
  // The row names its alarm by id: an alarm gone from the list opens nothing.
  bool isId = false;
  // The id is stored in column 0, so it is read from there whichever cell of the row was clicked.
  // isId stays false when the cell holds no number, which keeps a missing id from being taken for
  // alarm 0.
  const quint64 id =
      index.model()->index(index.row(), 0).data(alarm_modelitem::kAlarmIdRole).toULongLong(&isId);
  const alarm_modelitem* alarm = isId ? alarms->item(id) : nullptr;
  if (!alarm) return;
  if (index.column() == alarm_modelitem::kCaptureColumn) {
    // The list is asked for this path by id, whereas the recording's path comes from the alarm
    // itself. In both cases an empty path means there is nothing to open and no notice appears.
    const QString path = alarms->openableCapturePath(id);
    if (!path.isEmpty()) openPicture(path);
  } else if (index.column() == alarm_modelitem::kRecordColumn) {
    if (!alarm->recordPath().isEmpty()) openRecording(alarm->recordPath());
  }
}

void alarm_widget::openPicture(const QString& path) {
  const QFileInfo file(path);
  // Also rejects a directory, and runs before the viewer is touched, so a missing file leaves an
  // open viewer with its present picture.
  if (!file.isFile()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoSuchFile).arg(path));
    return;
  }
  // One viewer at a time: a second snapshot goes into the open one.
  if (m_viewer) {
    if (auto* viewer = qobject_cast<Widget_Menu_OpenPicture*>(m_viewer->getMainWidget()))
      viewer->openNewPicture(file.absoluteFilePath());
    // Brings the reused window to the front, as it may lie behind others when the next snapshot is
    // clicked.
    m_viewer->raise();
    m_viewer->activateWindow();
    return;
  }
  auto* viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
  viewer->openNewPicture(file.absoluteFilePath());
  // The frame is 800 x 600 with its title bar: the body takes the rest.
  viewer->setFixedSize(dialogFrameBodySize(kViewerSize));
  m_viewer = new Dialog_Base(viewer, coreText(kTextViewerTitle), this);
  m_viewer->setObjectName(QStringLiteral("alarmPictureViewer"));
  // Closing destroys the dialog, so m_viewer has to turn null along with it: the test above uses
  // it to choose between reusing the window and building a new one.
  m_viewer->setAttribute(Qt::WA_DeleteOnClose);
  // show() returns at once, unlike exec(), so the method does not wait for the viewer to close.
  m_viewer->show();
}

void alarm_widget::openRecording(const QString& path) {
  // A recording whose start failed never became a file.
  if (!QFileInfo(path).isFile()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextNoSuchFile).arg(path));
    return;
  }
  // Without a registered player service the click ends here silently.
  if (QVVideoPlayerApi* player = Model_ServiceLocator::service<QVVideoPlayerApi>()) player->openVideo(path);
}
