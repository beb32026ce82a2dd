/*
 * Builds the floating option panel and turns its boxes into a record-type mask, a stream name and
 * a time span. One table, typeBoxes(), ties each record-type box to its mask bit, and labelling,
 * connecting, checking all and building the mask loop over it. Clicks on single boxes run
 * UpdateCheckBox, which sets the check-all box; clicks on the check-all box run CheckAll, which
 * sets the single ones. Neither sets off the other, because boxes set from code emit nothing.
 */
#include "playback/options/Widget_Playback_Option.h"

#include <QSignalBlocker>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/options/SearchOptionTimes.h"
#include "playback/records/RecordTypes.h"
#include "settings/QVAppSettings.h"
#include "ui_Widget_Playback_Option.h"
#include "wrapper/qt/DevRequests.h"

Widget_Playback_Option::Widget_Playback_Option(QWidget* parent)
    : Widget_Playback_SearchConfig(parent), ui(new Ui::Widget_Playback_Option) {
  ui->setupUi(this);
  setWindowFlags(Qt::Popup);
  // These calls reach this class's overrides because the object already has this type here; the
  // base constructor could not make them, as they are pure virtual there. Both need the form that
  // setupUi has filled.
  InitWindows();
  CreateConnection();
}

Widget_Playback_Option::~Widget_Playback_Option() { delete ui; }

// The list is rebuilt from the form's pointers at each call and holds no state. A new record type
// needs a row here, and if its box is shown, also an entry in m_countedBoxes, or the check-all box
// would ignore it.
QList<Widget_Playback_Option::TypeBox> Widget_Playback_Option::typeBoxes() const {
  using namespace RecordTypes;
  // The swatches repeat the time line's colours, except I/O's.
  return {
      {ui->m_pChkNormalWidget, kNormal, QColor(0, 255, 0), true},
      {ui->m_pChkIOWidget, kIO, QColor(0, 102, 178), true},
      {ui->m_pChkMotionWidget, kMotion, QColor(255, 255, 0), true},
      {ui->m_pChkAlarmWidget, kAlarm, QColor(255, 0, 0), true},
      {ui->m_pChkSmartWidget, kSmart, QColor(50, 160, 225), true},
      {ui->m_pChkPIRWidget, kPir, QColor(158, 51, 255), true},
      {ui->m_pChkManualWidget, kManual, QColor(0, 255, 0), true},
      {ui->m_pChkSensorWidget, kSensor, QColor(177, 0, 0), false},
      {ui->m_pChkPeaWidget, kPea, QColor(0, 102, 178), false},
      {ui->m_pChkAvdWidget, kAvd, QColor(0, 102, 178), false},
      {ui->m_pChkOscWidget, kOsc, QColor(0, 102, 178), false},
      {ui->m_pChkInAllWidget, kAnalyticAll, QColor(0, 102, 178), false},
  };
}

void Widget_Playback_Option::InitWindows() {
  ui->m_pCbMainStreamType->setText(coreText(839));
  ui->m_pCbSubStreamType->setText(coreText(840));
  ui->label->setText(coreText(798));
  ui->label_2->setText(coreText(799));
  ui->m_SynchronousLab->setText(coreText(842));
  ui->m_pSynchronous->setImage(pngResUrl(QStringLiteral("common/switch_off")),
                               pngResUrl(QStringLiteral("common/switch_on")));
  ui->m_pSearchConfigGroupBox->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
  ui->m_pSearchConfigGroupBox->setTitle(coreText(841));
  ui->m_pCbSubStreamType->hide();

  // The check-all box is the one initialised as tristate, so it reports checkAll while the boxes
  // of the table report checked.
  ui->m_pChkAllWidget->OnInitDlg(RecordTypes::label(RecordTypes::kAll), QColor(16, 170, 16), true);
  for (const TypeBox& t : typeBoxes()) t.box->OnInitDlg(RecordTypes::label(t.mask), t.swatch, false);

  SearchOptionTimes::initEditors(ui->m_pEditBeginTime, ui->m_pEditEndTime);
  ui->m_pSynchronous->setChecked(false, false);
  ui->m_pCbMainStreamType->setChecked(true);
  ui->m_pChkAllWidget->setChecked(true);
  for (const TypeBox& t : typeBoxes()) t.box->setChecked(true);

  // The seven boxes the check-all state is worked out from. The five rows marked as not shown are
  // left out, since the operator cannot change them one by one.
  m_countedBoxes = {ui->m_pChkNormalWidget, ui->m_pChkIOWidget,    ui->m_pChkMotionWidget, ui->m_pChkAlarmWidget,
                    ui->m_pChkSmartWidget,  ui->m_pChkManualWidget, ui->m_pChkPIRWidget};
  for (const TypeBox& t : typeBoxes())
    if (!t.shown) t.box->hide();
}

void Widget_Playback_Option::CreateConnection() {
  connect(ui->m_pChkAllWidget, &Widget_Playback_CheckBox::checkAll, this, &Widget_Playback_Option::CheckAll);
  for (const TypeBox& t : typeBoxes())
    connect(t.box, &Widget_Playback_CheckBox::checked, this, &Widget_Playback_Option::UpdateCheckBox);
  connect(ui->m_pSynchronous, &QVSwitchControl::checkedChanged, this,
          &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

// Setting a box from code does not emit checked, so UpdateCheckBox does not run in the middle of
// the loop.
void Widget_Playback_Option::CheckAll(bool on) {
  for (const TypeBox& t : typeBoxes()) t.box->setChecked(on);
}

// Counts the shown boxes and the checked ones among them. With seven shown, 7 checked gives
// checked, 6 gives partial and 0 gives unchecked.
void Widget_Playback_Option::UpdateCheckBox(bool) {
  int shown = 0;
  int checked = 0;
  for (const Widget_Playback_CheckBox* box : m_countedBoxes) {
    // isHidden() tells whether this box itself was hidden; isVisible() would also be false for
    // every box while the panel is closed.
    if (box->isHidden()) continue;
    ++shown;
    if (box->isChecked()) ++checked;
  }
  const QSignalBlocker blocker(ui->m_pChkAllWidget);
  if (checked == shown)
    ui->m_pChkAllWidget->setCheckState(Qt::Checked);
  else if (checked > 0)
    ui->m_pChkAllWidget->setCheckState(Qt::PartiallyChecked);
  else
    ui->m_pChkAllWidget->setCheckState(Qt::Unchecked);
}

// A partly checked check-all box adds nothing, because isChecked() wants the full state. If the
// operator clears only Motion, the mask starts at 0 and collects the other eleven boxes, the five
// hidden ones included.
quint64 Widget_Playback_Option::getRecordType(bool) {
  quint64 mask = ui->m_pChkAllWidget->isChecked() ? RecordTypes::kAll : 0;
  for (const TypeBox& t : typeBoxes())
    if (t.box->isChecked()) mask |= t.mask;
  return mask;
}

QString Widget_Playback_Option::getStartTime() { return SearchOptionTimes::text(ui->m_pEditBeginTime); }

QString Widget_Playback_Option::getEndTime() { return SearchOptionTimes::text(ui->m_pEditEndTime); }

QString Widget_Playback_Option::getStreamType() {
  // A sub-stream choice that is not offered counts as main stream, whatever its check state.
  const bool sub = !ui->m_pCbSubStreamType->isHidden() && ui->m_pCbSubStreamType->isChecked();
  return devrequest::streamName(sub ? 1 : 0);
}

// Once shown, the choice stays: the method only shows it and does nothing on later calls. Without
// settings it remains hidden.
void Widget_Playback_Option::updateStreamRadio() {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (ui->m_pCbSubStreamType->isHidden() && settings && settings->edition(QVEditionFlag::playbackStreamChoice))
    ui->m_pCbSubStreamType->show();
}

void Widget_Playback_Option::setRemotePlayWay(bool on) { ui->m_pSynchronous->setChecked(on, false); }
