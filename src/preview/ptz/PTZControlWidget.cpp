/*
 * Turns the buttons, the speed slider and the preset table of a PTZ panel into signals for
 * movement, presets and cruises; it talks to no device itself. Movement from the disc and from the
 * zoom, focus and iris buttons runs through emitNormal, which adds the slider's speed. Preset
 * requests carry the zero-based table row. The mark beside a preset does not change when a request
 * is sent, but in presetEditSuccess and presetDeleteSuccess, which the owner has to call after the
 * device's answer. presetClear relies on that mark.
 */
#include "preview/ptz/PTZControlWidget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QTabBar>
#include <QTableWidgetItem>
#include <cmath>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "preview/ptz/PtzPresetOperations.h"
#include "settings/QVAppSettings.h"
#include "ui_PTZControlWidget.h"
#include "widgets/SSPushButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {

// These limits are used twice, as the slider's range and as the check in speed(), so the two
// cannot drift apart.
constexpr int kSpeedMin = 0;
constexpr int kSpeedMax = 100;
constexpr int kSpeedStart = 50;
constexpr int kIntervalMin = 1;
constexpr int kIntervalMax = 255;
constexpr int kIntervalStart = 3;
constexpr int kIconSize = 24;
// The text in this column is the panel's only record of whether a preset is set: empty means not
// set.
constexpr int kMarkColumn = 1;

// Operation numbers of the zoom, focus and iris buttons.
constexpr int kZoomIn = 10;
constexpr int kZoomOut = 11;
constexpr int kFocusNear = 12;
constexpr int kFocusFar = 13;
constexpr int kIrisOpen = 14;
constexpr int kIrisClose = 15;

// Presets 33, 34 and 92..99 are the device's own functions: the panel never
// sets them.
bool presetSettable(int row) { return !(row == 32 || row == 33 || (row >= 91 && row <= 98)); }

// The code tests only whether the mark is empty, never its wording, so the text may differ between
// languages but must not be empty.
QString markText() { return coreText(202); }

}  // namespace

// setupUi has to run first, because the three steps after it use the widgets it creates.
PTZControlWidget::PTZControlWidget(QWidget* parent) : QWidget(parent), ui(new Ui::PTZControlWidget) {
  ui->setupUi(this);
  Init();
  InintText();
  CreatConnect();
}

PTZControlWidget::~PTZControlWidget() { delete ui; }

// The three accessors hand out widgets that stay owned by this panel; callers must not delete them
// or keep them longer than the panel lives.
PTZPushButton* PTZControlWidget::disc() const { return ui->PtzDisc; }
QSlider* PTZControlWidget::speedSlider() const { return ui->ptzhorizontalSlider; }
QTableWidget* PTZControlWidget::presetTable() const { return ui->presettable; }

void PTZControlWidget::Init() {
  // Without this a plain child widget does not paint the window colour set in the palette below.
  setAutoFillBackground(true);
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without settings the light colours are used.
  const bool dark = settings && settings->edition(QVEditionFlag::darkThemeEdition);
  QPalette palette = this->palette();
  palette.setColor(QPalette::All, QPalette::Window, dark ? QColor(35, 43, 48) : QColor(245, 247, 248));
  setPalette(palette);

  ui->label->setText(coreText(877));
  ui->label_2->setText(coreText(878));
  ui->label_3->setText(coreText(881));
  ui->PTZtabWidget->setTabText(0, coreText(879));
  ui->PTZtabWidget->setTabText(1, coreText(880));
  ui->m_preset_set->setToolTip(coreText(241));
  ui->m_preset_delete->setToolTip(coreText(39));
  ui->m_preset_call->setToolTip(coreText(27));
  ui->m_patrol_play->setToolTip(coreText(261));
  ui->m_patrol_stop->setToolTip(coreText(270));
  ui->PTZZoomIn->setToolTip(coreText(882));
  ui->PTZZoomOut->setToolTip(coreText(883));
  ui->PTZFocusFar->setToolTip(coreText(89));
  ui->PTZFocusNear->setToolTip(coreText(90));
  ui->PTZIRISClose->setToolTip(coreText(16));
  ui->PTZIRISOpen->setToolTip(coreText(15));

  ui->PtzDisc->setBorderImage(pngResUrl(QStringLiteral("preview/PTZ_disc")), kDiscFrameSize);
  // The range comes before the value, because a slider cuts a new value to the range it has at
  // that moment.
  ui->ptzhorizontalSlider->setRange(kSpeedMin, kSpeedMax);
  ui->ptzhorizontalSlider->setValue(kSpeedStart);
  // Lets eventFilter see the press on the groove and move the handle to that spot.
  ui->ptzhorizontalSlider->installEventFilter(this);

  const QSize iconSize(kIconSize, kIconSize);
  const auto icon = [&](QAbstractButton* button, const char* picture) {
    button->setIcon(QIcon(pngResUrl(QLatin1String(picture))));
    button->setIconSize(iconSize);
  };
  icon(ui->sliderminusButton, "preview/Speed-");
  icon(ui->sliderplusButton, "preview/Speed+");
  for (QAbstractButton* minus : {ui->PTZZoomOut, ui->PTZFocusNear, ui->PTZIRISClose}) icon(minus, "preview/-Btn");
  for (QAbstractButton* plus : {ui->PTZZoomIn, ui->PTZFocusFar, ui->PTZIRISOpen}) icon(plus, "preview/+Btn");
  icon(ui->PicZoomIn, "preview/Zoom");
  icon(ui->PicFocus, "preview/Focus");
  icon(ui->PicIRIS, "preview/Iris");

  ui->PTZtabWidget->setObjectName(QStringLiteral("PTZtab"));
  ui->PTZtabWidget->tabBar()->setObjectName(QStringLiteral("PTZtabBar"));
  ui->m_preset_set->setBorderImage(pngResUrl(QStringLiteral("preview/Add")), 3, 20, 6, 0);
  ui->m_preset_delete->setBorderImage(pngResUrl(QStringLiteral("Equipmentmanagement/delete")), 3, 20, 6, 0);
  ui->m_preset_call->setBorderImage(pngResUrl(QStringLiteral("preview/action_forward")), 3, 48, 6, 0);
  ui->m_patrol_play->setBorderImage(pngResUrl(QStringLiteral("preview/CruisePlay")), 3, 48, 6, 0);
  ui->m_patrol_stop->setBorderImage(pngResUrl(QStringLiteral("preview/stop")), 3, 48, 6, 0);
  // These six buttons end up with the same object name, which style sheets can select together.
  // The names given in the form no longer find them, so reach them through ui.
  for (QWidget* button : {static_cast<QWidget*>(ui->PTZZoomIn), static_cast<QWidget*>(ui->PTZZoomOut),
                          static_cast<QWidget*>(ui->PTZFocusNear), static_cast<QWidget*>(ui->PTZFocusFar),
                          static_cast<QWidget*>(ui->PTZIRISOpen), static_cast<QWidget*>(ui->PTZIRISClose)})
    button->setObjectName(QStringLiteral("tablebtn"));
  ui->sliderminusButton->setObjectName(QStringLiteral("toolSlider"));
  ui->sliderplusButton->setObjectName(QStringLiteral("toolSlider"));
  ui->presettable->setObjectName(QStringLiteral("swiftWidget"));
  // Range before value here as well: a spin box also cuts the value to its current range.
  ui->PTZ_Intervals->setRange(kIntervalMin, kIntervalMax);
  ui->PTZ_Intervals->setValue(kIntervalStart);
}

void PTZControlWidget::InintText() {
  QTableWidget* table = ui->presettable;
  // Columns and rows have to exist before the loop, since a table ignores items placed outside its
  // size.
  table->setColumnCount(2);
  table->setRowCount(kPresetRows);
  table->horizontalHeader()->setVisible(false);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setFont(QFont(QStringLiteral("Helvetica")));
  for (int row = 0; row < kPresetRows; ++row) {
    const int preset = row + 1;
    // Numbers below 10 get a leading zero: row 0 shows 01, row 8 shows 09 and row 9 shows 10.
    const QString number = preset < 10 ? QStringLiteral("0%1").arg(preset) : QString::number(preset);
    table->setItem(row, 0, new QTableWidgetItem(number));
    // Each row gets an empty mark item now, so that marking a preset later only has to change its
    // text.
    table->setItem(row, kMarkColumn, new QTableWidgetItem(QString()));
  }
  table->setColumnWidth(0, 50);
  table->setColumnWidth(1, 135);
  // The mark column takes the remaining width, so its 135 above is just a starting size.
  table->horizontalHeader()->setStretchLastSection(true);
  table->setShowGrid(false);
  table->setFocusPolicy(Qt::NoFocus);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Makes preset 01 current, so the preset buttons have a row to work on before the operator picks
  // one.
  table->setCurrentCell(0, 0);
}

void PTZControlWidget::CreatConnect() {
  // No limit check is needed in the two steps: setValue keeps the slider in its range, so minus at
  // 0 and plus at 100 change nothing.
  connect(ui->sliderminusButton, &QToolButton::clicked, this,
          [this] { ui->ptzhorizontalSlider->setValue(ui->ptzhorizontalSlider->value() - 1); });
  connect(ui->sliderplusButton, &QToolButton::clicked, this,
          [this] { ui->ptzhorizontalSlider->setValue(ui->ptzhorizontalSlider->value() + 1); });
  connect(ui->PtzDisc, &PTZPushButton::posPtzCurise, this, &PTZControlWidget::emitNormal);
  connect(ui->m_preset_set, &QPushButton::clicked, this, &PTZControlWidget::presetSite);
  connect(ui->m_preset_call, &QPushButton::clicked, this, &PTZControlWidget::presetCall);
  connect(ui->m_preset_delete, &QPushButton::clicked, this, &PTZControlWidget::presetClear);
  connect(ui->m_patrol_play, &QPushButton::clicked, this, &PTZControlWidget::CurisePlay);
  connect(ui->m_patrol_stop, &QPushButton::clicked, this, &PTZControlWidget::CuriseStop);
  // These buttons are watched through the event filter instead of clicked(), because the movement
  // needs the press and the release as two separate events.
  for (QWidget* button : {static_cast<QWidget*>(ui->PTZZoomIn), static_cast<QWidget*>(ui->PTZZoomOut),
                          static_cast<QWidget*>(ui->PTZFocusNear), static_cast<QWidget*>(ui->PTZFocusFar),
                          static_cast<QWidget*>(ui->PTZIRISOpen), static_cast<QWidget*>(ui->PTZIRISClose)})
    button->installEventFilter(this);
}

// Returns -1 for a value outside the limits, which can happen only if the slider's range is
// changed from outside. 0 is a valid speed, so callers must test for a negative value and not for
// zero.
int PTZControlWidget::speed() const {
  const int value = ui->ptzhorizontalSlider->value();
  return value < kSpeedMin || value > kSpeedMax ? -1 : value;
}

// The common way out for all movement: start is true when the operation begins and false when it
// ends. An unusable speed sends nothing.
void PTZControlWidget::emitNormal(int type, bool start) {
  const int value = speed();
  if (value < 0) return;
  emit ptzNormalCtrl(type, start, value);
}

void PTZControlWidget::jumpSlider(double x) {
  QSlider* slider = ui->ptzhorizontalSlider;
  // Guards the division below against a slider that has no width yet.
  if (slider->width() <= 0) return;
  // The share of the width becomes the same share of the range, and fractions are cut off. On a
  // slider 200 wide, x = 50.6 rounds to 51, 51 / 200 * 100 gives 25.5 and the value is 25. The
  // division is not an integer one, since std::round returns a double.
  const int value = static_cast<int>(std::trunc(std::round(x) / slider->width() *
                                                    (slider->maximum() - slider->minimum()) +
                                                slider->minimum()));
  if (value != slider->sliderPosition()) slider->setValue(value);
}

bool PTZControlWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only these two types go on, which makes the cast to QMouseEvent below valid.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (watched == ui->ptzhorizontalSlider) {
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) jumpSlider(mouse->localPos().x());
    // The event is passed on after the jump, so the slider still handles the press itself and the
    // handle can be dragged from its new place.
    return QWidget::eventFilter(watched, event);
  }
  // A press starts the operation and the release ends it, so the camera moves for as long as the
  // button is held.
  const bool start = type == QEvent::MouseButtonPress;
  if (watched == ui->PTZZoomIn) emitNormal(kZoomIn, start);
  else if (watched == ui->PTZZoomOut) emitNormal(kZoomOut, start);
  else if (watched == ui->PTZFocusNear) emitNormal(kFocusNear, start);
  else if (watched == ui->PTZFocusFar) emitNormal(kFocusFar, start);
  else if (watched == ui->PTZIRISOpen) emitNormal(kIrisOpen, start);
  else if (watched == ui->PTZIRISClose) emitNormal(kIrisClose, start);
  // The events are not swallowed; the buttons still need them to show themselves pressed and
  // released.
  return QWidget::eventFilter(watched, event);
}

void PTZControlWidget::presetSite() {
  const int row = ui->presettable->currentRow();
  // A reserved preset is refused without a message. The test works on rows, one below the preset
  // number: row 32 is preset 33.
  if (row < 0 || !presetSettable(row)) return;
  emit ptzPresetCtrlReq(row, kPresetSet);
}

void PTZControlWidget::presetCall() {
  const int row = ui->presettable->currentRow();
  // Reserved presets may be called, unlike in presetSite, since calling them is how the device's
  // own functions are used.
  if (row < 0) return;
  emit ptzPresetCtrlReq(row, kPresetCall);
}

void PTZControlWidget::presetClear() {
  const int row = ui->presettable->currentRow();
  if (row < 0) return;
  const QTableWidgetItem* mark = ui->presettable->item(row, kMarkColumn);
  // Only a marked preset can be cleared, so an unset one brings up no question.
  if (mark == nullptr || mark->text().isEmpty()) return;
  Dialog_Base frame(new Widget_ConfirmBox(coreText(23)), coreText(58));
  frame.activateWindow();
  if (frame.exec() != ResultConfirmed) return;
  // The row was read before the dialog opened, so the request is for the preset the question was
  // asked about.
  emit ptzPresetCtrlReq(row, kPresetClear);
}

void PTZControlWidget::presetEditSuccess() {
  QTableWidgetItem* mark = ui->presettable->item(ui->presettable->currentRow(), kMarkColumn);
  // With no current row item() returns null and nothing is marked. A preset that is set again
  // keeps the mark it has.
  if (mark != nullptr && mark->text().isEmpty()) mark->setText(markText());
}

void PTZControlWidget::presetDeleteSuccess() {
  QTableWidgetItem* mark = ui->presettable->item(ui->presettable->currentRow(), kMarkColumn);
  // Once the mark is empty, presetClear ignores the row until the preset is set again.
  if (mark != nullptr && !mark->text().isEmpty()) mark->setText(QString());
}

void PTZControlWidget::hideTabWiget() { ui->PTZtabWidget->hide(); }

void PTZControlWidget::CurisePlay() {
  const int value = speed();
  // Sends the interval, 1 to 255, along with the slider's speed; a negative speed sends nothing.
  if (value >= 0) emit ptzCruiseCtrl(ui->PTZ_Intervals->value(), true, value);
}

void PTZControlWidget::CuriseStop() {
  const int value = speed();
  // Stopping sends the interval and speed of this moment, not those the cruise was started with;
  // only the flag tells the two requests apart.
  if (value >= 0) emit ptzCruiseCtrl(ui->PTZ_Intervals->value(), false, value);
}
