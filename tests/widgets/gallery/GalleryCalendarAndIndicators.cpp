/*
 * Builds one gallery section from two columns, calendars and date editing on the left, indicators
 * on the right. A sample is put under a caption made by the identifier callback and given fixed
 * dates, readings or sizes. Widgets get their column as parent when they are made, so the
 * section's parent owns them all. Labels that show numbers are marked as data once the widget that
 * holds them exists.
 */
#include "GalleryCalendarAndIndicators.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/barcode/QBarcode.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"
#include "widgets/cpu/Widget_Cpu.h"
#include "widgets/datetime/QvDateTimeEdit.h"
#include "widgets/datetime/QvDateTimeEditPopup.h"
#include "widgets/flow/QVFlowlayout.h"
#include "widgets/video/Widget_Record_color.h"
#include "widgets/video/Widget_Video.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

// Numbers (days, years, times, values) are data, not texts of the table:
// the pseudo-language check leaves them out as it does identifiers.
void markAsData(QWidget* widget) { widget->setProperty("galleryIdentifier", true); }

// The calendar has 42 day cells, six weeks of seven days. The year label is found by its object
// name, so a new name there has to be followed here.
void markCalendarData(QvCalendar* calendar) {
  for (int i = 0; i < 42; ++i) markAsData(calendar->cell(i));
  markAsData(calendar->findChild<QLabel*>(QStringLiteral("m_labYear")));
}

QWidget* calendarColumn(QWidget* parent, const std::function<QLabel*(const QString&)>& identifier) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  layout->addWidget(identifier(QStringLiteral("QvCalendar  2024-05, marks on 10, 11, 20; 20 selected")));
  auto* calendar = new QvCalendar(QDate(2024, 5, 20), true, true, column);
  calendar->setFixedSize(260, 230);
  // Day 20 is marked as well as selected, so the picture shows the two states together; the
  // caption above names the same days.
  for (int day : {10, 11, 20}) calendar->setRecordFlag(QDate(2024, 5, day));
  markCalendarData(calendar);
  layout->addWidget(calendar);
  layout->addSpacing(10);

  layout->addWidget(identifier(QStringLiteral("QvDateTimeEdit  and its popup (embedded)")));
  auto* edit = new QvDateTimeEdit(column);
  edit->setObjectName(QStringLiteral("g_datetime"));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  edit->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(15, 45, 10)));
  layout->addWidget(edit);
  auto* popup = new QvDateTimeEditPopup(column);
  // As a plain widget the popup takes its place in the column; with a popup's window type it would
  // be a window of its own.
  popup->setWindowFlags(Qt::Widget);
  // Takes the editor's value, so the editor has to be set first. Both then show the leap day
  // 2024-02-29 at 15:45:10.
  popup->prepare(edit->dateTime());
  markCalendarData(popup->calendar());
  layout->addWidget(popup);
  layout->addStretch(1);
  return column;
}

QWidget* indicatorColumn(QWidget* parent, const std::function<QLabel*(const QString&)>& identifier) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  layout->addWidget(identifier(QStringLiteral("Widget_Cpu  on the title bar, load 40")));
  auto* bar = new QFrame(column);
  // The selector goes by object name, so the colour stays off the child widgets; the name set
  // below has to match it.
  bar->setStyleSheet(QStringLiteral("QFrame#g_cpu_bar{background-color: rgb(15,76,178);}"));
  bar->setObjectName(QStringLiteral("g_cpu_bar"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(6, 0, 6, 0);
  auto* cpu = new Widget_Cpu(bar);
  // Counters of its own, so that the picture shows the same load every time:
  // after the second reading they stand still and the bar keeps its value.
  QList<QByteArray> readings{"cpu 1000 0 500 8000\n", "cpu 1030 0 510 8060\n"};
  // The lambda works on its own copy of the list, and mutable lets it take readings off the front.
  // The last reading is never removed, so further calls return it again.
  cpu->setStatSource([readings]() mutable -> std::optional<QByteArray> {
    return readings.size() > 1 ? readings.takeFirst() : readings.first();
  });
  // The load comes from the difference between two readings, so two updates are needed. The busy
  // counters grow by 30 + 10 and the idle one by 60: 40 of 100, the load in the caption.
  cpu->cpuUpDate();
  cpu->cpuUpDate();
  markAsData(cpu->findChild<QLabel*>(QStringLiteral("m_pLbTime")));
  markAsData(cpu->findChild<QLabel*>(QStringLiteral("m_pLbDate")));
  barLayout->addWidget(cpu);
  barLayout->addStretch(1);
  layout->addWidget(bar);
  layout->addSpacing(10);

  layout->addWidget(identifier(QStringLiteral("QBarcode  setString(\"QVP2P0123456789ABCDEF\")")));
  auto* qr = new QBarcode(column);
  qr->setObjectName(QStringLiteral("g_qr"));
  qr->setString(QStringLiteral("QVP2P0123456789ABCDEF"));
  // Read after setString, so that the hint is the one for this text.
  qr->setFixedSize(qr->sizeHint());
  layout->addWidget(qr);
  layout->addSpacing(10);

  layout->addWidget(identifier(QStringLiteral("QVFlowlayout(parent, 10, 18, 12)  in 300 px")));
  auto* flow = new QFrame(column);
  flow->setObjectName(QStringLiteral("g_flow"));
  flow->setStyleSheet(QStringLiteral("QFrame#g_flow{background:#e4edf3;} QFrame#g_flow QFrame{background:#3b92c9;}"));
  flow->setFixedWidth(300);
  auto* flowLayout = new QVFlowlayout(flow, 10, 18, 12);
  // Margins of 10 leave 280 pixels, and the gaps are 18. 60, 90 and 40 take 226 and the 70 no
  // longer fits; 70, 110 and 50 take 266; the 80 stands alone on a third line.
  for (int width : {60, 90, 40, 70, 110, 50, 80}) {
    auto* tile = new QFrame(flow);
    tile->setFixedSize(width, 24);
    flowLayout->addWidget(tile);
  }
  // Asked once the tiles are all in, as the height depends on the wrapping: three lines of 24, two
  // gaps of 12 and both margins make 116.
  flow->setFixedHeight(flowLayout->heightForWidth(300));
  layout->addWidget(flow);
  layout->addSpacing(10);

  layout->addWidget(identifier(QStringLiteral("Widget_Video (stopped)  Widget_Record_color (30 x 16)")));
  auto* videoRow = new QHBoxLayout();
  auto* video = new Widget_Video(column);
  video->setObjectName(QStringLiteral("g_video"));
  video->setFixedSize(160, 90);
  videoRow->addWidget(video);
  auto* swatches = new QVBoxLayout();
  for (const QColor& colour : {QColor(59, 146, 201), QColor(228, 51, 51), QColor(240, 208, 32), QColor(32, 176, 64)}) {
    auto* swatch = new Widget_Record_color(column);
    swatch->setMinimumSize(30, 16);  // as the legend's form sizes it
    swatch->setMaximumSize(30, 16);
    swatch->setBackground(colour);
    swatches->addWidget(swatch);
  }
  videoRow->addLayout(swatches);
  videoRow->addStretch(1);
  layout->addLayout(videoRow);
  layout->addSpacing(10);

  layout->addWidget(identifier(QStringLiteral("QvVolumeWidget  (sound off, 25)")));
  auto* dark = new QFrame(column);
  dark->setObjectName(QStringLiteral("g_volume_bar"));
  // The QLabel rule reaches the labels inside the volume widget, whose text would otherwise keep
  // its normal colour on the dark ground.
  dark->setStyleSheet(QStringLiteral("QFrame#g_volume_bar{background-color: #2b2b2b;} QLabel{color:#ffffff;}"));
  auto* darkLayout = new QHBoxLayout(dark);
  darkLayout->setContentsMargins(4, 4, 4, 4);
  auto* volume = new QvVolumeWidget(dark);
  markAsData(volume->findChild<QLabel*>(QStringLiteral("m_LabValue")));
  darkLayout->addWidget(volume);
  darkLayout->addStretch(1);
  layout->addWidget(dark);
  layout->addStretch(1);
  return column;
}

}  // namespace

// The callback is used only during this call and not kept, so it may refer to the caller's locals.
// Its captions become children of the column they are added to.
QWidget* makeCalendarAndIndicatorsSection(QWidget* parent, const std::function<QLabel*(const QString&)>& identifier) {
  auto* section = new QWidget(parent);
  auto* row = new QHBoxLayout(section);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  row->addWidget(calendarColumn(section, identifier));
  row->addWidget(indicatorColumn(section, identifier));
  return section;
}
