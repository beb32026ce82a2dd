/*
 * Builds the dialog's widget tree in one pass: the three-page tab widget and the picture share the
 * top row, and the status label sits below the tabs. Each widget gets an object name, a parent and
 * a grid cell, and its pointer is stored in the form for other code to use. Captions, combo
 * entries and slider ranges are not filled in here. The only signals connected are those that tie
 * each colour slider to its spin box. The two list accessors return the colour controls by row,
 * and the setup code itself relies on them once those pointers are assigned.
 */
#include "previewextras/picture/PreviewVideoSettingForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "previewextras/picture/PreviewPicStream.h"
#include "widgets/controls/QVXPComboBox.h"

namespace {

// Hands back the same pointer with its concrete type, so a widget can be created, named and stored
// in one expression.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Sets no range, so Qt's default of 0 to 99 holds until a caller changes it.
QSlider* horizontalSlider(QWidget* parent, const char* name) {
  auto* slider = named(new QSlider(Qt::Horizontal, parent), name);
  return slider;
}

// One page holding one group box with a grid.
QGroupBox* pageBox(QWidget* page, const char* name, QGridLayout*& grid) {
  // Giving the layout the page as parent installs it there, so the page must not have a layout
  // yet. The new grid is handed back through the reference parameter, replacing whatever the
  // caller's pointer held.
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* box = named(new QGroupBox(page), name);
  outer->addWidget(box);
  grid = new QGridLayout(box);
  grid->setSpacing(10);
  return box;
}

}  // namespace

// Call once per dialog, before anything reads the form's pointers, which are null until then. Qt's
// parent chain owns the widgets, so the pointers must not be used after the dialog is destroyed.
void PreviewVideoSettingForm::setupUi(QWidget* dialog) {
  dialog->resize(743, 316);
  dialog->setMinimumSize(32, 0);
  auto* top = new QGridLayout(dialog);
  top->setHorizontalSpacing(5);
  top->setVerticalSpacing(0);
  top->setContentsMargins(0, 5, 5, 0);

  tabWidget = named(new QTabWidget(dialog), "tabWidget");
  tabWidget->setFixedHeight(288);
  // The pages start without a parent, and addTab takes them over. The order of the addTab calls
  // fixes the page indexes: 0 on-screen text, 1 colour, 2 light and siren.
  tab = named(new QWidget(), "tab");
  tab_2 = named(new QWidget(), "tab_2");
  tab_3 = named(new QWidget(), "tab_3");
  tabWidget->addTab(tab, QString());
  tabWidget->addTab(tab_2, QString());
  tabWidget->addTab(tab_3, QString());
  PictureStream = named(new PreviewPicStream(dialog), "PictureStream");
  // The same 288 height as the tab widget, so both fill the top row evenly.
  PictureStream->setFixedSize(352, 288);
  mInfoLabel = named(new QLabel(dialog), "mInfoLabel");
  mInfoLabel->setMinimumHeight(23);
  top->addWidget(tabWidget, 0, 0);
  top->addWidget(PictureStream, 0, 1);
  top->addWidget(mInfoLabel, 1, 0);

  // On-screen text.
  QGridLayout* g = nullptr;
  // g is reused for all three pages, so a page's widgets must be added before the next pageBox
  // call points it at another grid.
  groupBox_name = pageBox(tab, "groupBox_name", g);
  label_name = named(new QLabel(groupBox_name), "label_name");
  lineEdit_name = named(new QLineEdit(groupBox_name), "lineEdit_name");
  m_pBtnSync = named(new QPushButton(groupBox_name), "m_pBtnSync");
  label_dateFormat = named(new QLabel(groupBox_name), "label_dateFormat");
  combox_dateFormat = named(new QVXPComboBox(groupBox_name), "combox_dateFormat");
  label_timeFormat = named(new QLabel(groupBox_name), "label_timeFormat");
  combox_timeFormat = named(new QVXPComboBox(groupBox_name), "combox_timeFormat");
  m_pChkShowName = named(new QCheckBox(groupBox_name), "m_pChkShowName");
  m_pChkShowTime = named(new QCheckBox(groupBox_name), "m_pChkShowTime");
  m_pBtnApply = named(new QPushButton(groupBox_name), "m_pBtnApply");
  label_LocalName = named(new QLabel(groupBox_name), "label_LocalName");
  lineEdit_LocalName = named(new QLineEdit(groupBox_name), "lineEdit_LocalName");
  m_pModifyLoaclName = named(new QPushButton(groupBox_name), "m_pModifyLoaclName");
  // The cells given here decide the position on screen. The creation order above does not affect
  // it, but it does set Qt's default Tab key order.
  g->addWidget(label_name, 0, 0);
  g->addWidget(lineEdit_name, 0, 1);
  g->addWidget(m_pBtnSync, 0, 2);
  g->addWidget(label_LocalName, 1, 0);
  g->addWidget(lineEdit_LocalName, 1, 1);
  g->addWidget(m_pModifyLoaclName, 1, 2);
  g->addWidget(label_dateFormat, 2, 0);
  g->addWidget(combox_dateFormat, 2, 1);
  g->addWidget(label_timeFormat, 3, 0);
  g->addWidget(combox_timeFormat, 3, 1);
  g->addWidget(m_pChkShowName, 4, 0, 1, 2);
  g->addWidget(m_pChkShowTime, 5, 0, 1, 2);
  g->addWidget(m_pBtnApply, 6, 2);

  // Colour.
  groupBox_rgb = pageBox(tab_2, "groupBox_rgb", g);
  toolButton_rbg = named(new QToolButton(groupBox_rgb), "toolButton_rbg");
  toolButton_brightness = named(new QToolButton(groupBox_rgb), "toolButton_brightness");
  toolButton_contrast = named(new QToolButton(groupBox_rgb), "toolButton_contrast");
  toolButton_saturation = named(new QToolButton(groupBox_rgb), "toolButton_saturation");
  mColorSlider = horizontalSlider(groupBox_rgb, "mColorSlider");
  mBrightnessSlider = horizontalSlider(groupBox_rgb, "mBrightnessSlider");
  mContrastSlider = horizontalSlider(groupBox_rgb, "mContrastSlider");
  mSaturationSlider = horizontalSlider(groupBox_rgb, "mSaturationSlider");
  mColorSpinBox = named(new QSpinBox(groupBox_rgb), "mColorSpinBox");
  mBrightnessSpinBox = named(new QSpinBox(groupBox_rgb), "mBrightnessSpinBox");
  mContrastSpinBox = named(new QSpinBox(groupBox_rgb), "mContrastSpinBox");
  mSaturationSpinbox = named(new QSpinBox(groupBox_rgb), "mSaturationSpinbox");
  // The icons must stay in the order of colourSliders() and colourSpinBoxes(), because the loop
  // joins the three lists by index. Those lists copy the current pointers, so the loop has to come
  // after all the assignments above.
  const QList<QToolButton*> icons{toolButton_rbg, toolButton_brightness, toolButton_contrast, toolButton_saturation};
  for (int row = 0; row < 4; ++row) {
    QSlider* slider = colourSliders().at(row);
    QSpinBox* spin = colourSpinBoxes().at(row);
    slider->setMinimumSize(150, 19);
    spin->setMinimumSize(50, 23);
    // Each follows the other, so a typed value takes the slider's path.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    // The mutual connection ends by itself, since setValue emits nothing when the value is
    // unchanged. Both ends need the same range: with a slider up to 255 and a spin box still at
    // 99, moving the slider to 200 makes the spin box clamp to 99, which then pulls the slider
    // back to 99.
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    g->addWidget(icons.at(row), row, 0);
    g->addWidget(slider, row, 1);
    g->addWidget(spin, row, 2);
  }
  m_pBtnDefault = named(new QPushButton(groupBox_rgb), "m_pBtnDefault");
  m_pBtnDefault->setMinimumWidth(75);
  auto* defaultRow = new QHBoxLayout();
  // Equal stretches on both sides keep the button centred across the three columns.
  defaultRow->addStretch();
  defaultRow->addWidget(m_pBtnDefault);
  defaultRow->addStretch();
  g->addLayout(defaultRow, 4, 0, 1, 3);

  // Light and siren: a caption column and a control column (3 : 4).
  groupBox_light = pageBox(tab_3, "groupBox_light", g);
  groupBox_light->setContextMenuPolicy(Qt::NoContextMenu);
  g->setColumnStretch(0, 3);
  g->setColumnStretch(1, 4);
  // Overrides only the vertical part of the spacing of 10 set by pageBox, because this page stacks
  // eight rows in the fixed tab height.
  g->setVerticalSpacing(4);
  light_switch = named(new QLabel(groupBox_light), "light_switch");
  m_pLightControl = named(new QVXPComboBox(groupBox_light), "m_pLightControl");
  m_pLabLightSlider = named(new QLabel(groupBox_light), "m_pLabLightSlider");
  // Code that shows, hides or disables the light slider's row must act on this frame, despite its
  // name. The siren slider's row is likewise m_pLightLevelFrame.
  m_pSirenLevelFrame = named(new QFrame(groupBox_light), "m_pSirenLevelFrame");
  m_pSetLightValue = horizontalSlider(m_pSirenLevelFrame, "m_pSetLightValue");
  m_pLabLightValue = named(new QLabel(QStringLiteral("0"), m_pSirenLevelFrame), "m_pLabLightValue");
  label_lightLevel = named(new QLabel(groupBox_light), "label_lightLevel");
  combox_Lightlevel = named(new QVXPComboBox(groupBox_light), "combox_Lightlevel");
  label_lightMode = named(new QLabel(groupBox_light), "label_lightMode");
  combox_lightMode = named(new QVXPComboBox(groupBox_light), "combox_lightMode");
  label_lightFrequency = named(new QLabel(groupBox_light), "label_lightFrequency");
  combox_StrobeFrequency = named(new QVXPComboBox(groupBox_light), "combox_StrobeFrequency");
  m_pLabSiren = named(new QLabel(groupBox_light), "m_pLabSiren");
  m_pSirenControl = named(new QVXPComboBox(groupBox_light), "m_pSirenControl");
  m_pLabSirenSlider = named(new QLabel(groupBox_light), "m_pLabSirenSlider");
  m_pLightLevelFrame = named(new QFrame(groupBox_light), "m_pLightLevelFrame");
  m_pSetSirenValue = horizontalSlider(m_pLightLevelFrame, "m_pSetSirenValue");
  m_pLabSirenValue = named(new QLabel(QStringLiteral("0"), m_pLightLevelFrame), "m_pLabSirenValue");
  label_SirenDuration = named(new QLabel(groupBox_light), "label_SirenDuration");
  spinBox_SirenDuration = named(new QSpinBox(groupBox_light), "spinBox_SirenDuration");
  // Raises the initial value from 0 to 5. Later values are clamped as well, so setting 200 shows
  // 180.
  spinBox_SirenDuration->setRange(5, 180);
  for (QFrame* frame : {m_pSirenLevelFrame, m_pLightLevelFrame}) {
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setFixedHeight(25);
    // Constructing the row with the frame as parent installs it as the frame's layout. The
    // layout() calls below would return null without it.
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
  }
  m_pSetLightValue->setFixedHeight(23);
  m_pSetSirenValue->setFixedHeight(23);
  m_pSirenLevelFrame->layout()->addWidget(m_pSetLightValue);
  m_pSirenLevelFrame->layout()->addWidget(m_pLabLightValue);
  m_pLightLevelFrame->layout()->addWidget(m_pSetSirenValue);
  m_pLightLevelFrame->layout()->addWidget(m_pLabSirenValue);
  // A pair's index is its grid row, so inserting a pair moves all later ones down.
  const QList<QPair<QWidget*, QWidget*>> rows{
      {light_switch, m_pLightControl},   {m_pLabLightSlider, m_pSirenLevelFrame},
      {label_lightLevel, combox_Lightlevel}, {label_lightMode, combox_lightMode},
      {label_lightFrequency, combox_StrobeFrequency}, {m_pLabSiren, m_pSirenControl},
      {m_pLabSirenSlider, m_pLightLevelFrame}, {label_SirenDuration, spinBox_SirenDuration}};
  for (int row = 0; row < rows.size(); ++row) {
    g->addWidget(rows.at(row).first, row, 0);
    g->addWidget(rows.at(row).second, row, 1);
  }
  // The pairs use rows 0 to 7. The empty row 8 takes the spare height, which keeps the controls
  // packed at the top.
  g->setRowStretch(rows.size(), 1);
  tabWidget->setCurrentIndex(0);
}

// Builds a new list on each call. Index i here and in colourSpinBoxes() must mean the same
// setting, for example 2 for contrast.
QList<QSlider*> PreviewVideoSettingForm::colourSliders() const {
  return {mColorSlider, mBrightnessSlider, mContrastSlider, mSaturationSlider};
}

QList<QSpinBox*> PreviewVideoSettingForm::colourSpinBoxes() const {
  return {mColorSpinBox, mBrightnessSpinBox, mContrastSpinBox, mSaturationSpinbox};
}
