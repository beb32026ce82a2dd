// The widgets of the picture settings dialog, built in code under their
// object names: the tab widget with the on-screen text, colour and light
// pages, the live picture beside it and the status line under it.
#pragma once

#include <QList>

class PreviewPicStream;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

struct PreviewVideoSettingForm {
  // Builds the widgets into `dialog` (743 x 316).
  void setupUi(QWidget* dialog);

  QTabWidget* tabWidget = nullptr;
  QWidget* tab = nullptr;
  QWidget* tab_2 = nullptr;
  QWidget* tab_3 = nullptr;
  PreviewPicStream* PictureStream = nullptr;
  QLabel* mInfoLabel = nullptr;

  // On-screen text.
  QGroupBox* groupBox_name = nullptr;
  QLabel* label_name = nullptr;
  QLineEdit* lineEdit_name = nullptr;
  QPushButton* m_pBtnSync = nullptr;
  QLabel* label_dateFormat = nullptr;
  QComboBox* combox_dateFormat = nullptr;
  QLabel* label_timeFormat = nullptr;
  QComboBox* combox_timeFormat = nullptr;
  QCheckBox* m_pChkShowName = nullptr;
  QCheckBox* m_pChkShowTime = nullptr;
  QPushButton* m_pBtnApply = nullptr;
  QLabel* label_LocalName = nullptr;
  QLineEdit* lineEdit_LocalName = nullptr;
  QPushButton* m_pModifyLoaclName = nullptr;

  // Colour.
  QGroupBox* groupBox_rgb = nullptr;
  QToolButton* toolButton_rbg = nullptr;
  QToolButton* toolButton_brightness = nullptr;
  QToolButton* toolButton_contrast = nullptr;
  QToolButton* toolButton_saturation = nullptr;
  QSlider* mColorSlider = nullptr;
  QSlider* mBrightnessSlider = nullptr;
  QSlider* mContrastSlider = nullptr;
  QSlider* mSaturationSlider = nullptr;
  QSpinBox* mColorSpinBox = nullptr;
  QSpinBox* mBrightnessSpinBox = nullptr;
  QSpinBox* mContrastSpinBox = nullptr;
  QSpinBox* mSaturationSpinbox = nullptr;
  QPushButton* m_pBtnDefault = nullptr;

  // Light and siren.
  QGroupBox* groupBox_light = nullptr;
  QLabel* light_switch = nullptr;
  QComboBox* m_pLightControl = nullptr;
  QLabel* m_pLabLightSlider = nullptr;
  QFrame* m_pSirenLevelFrame = nullptr;  // holds the light slider
  QSlider* m_pSetLightValue = nullptr;
  QLabel* m_pLabLightValue = nullptr;
  QLabel* label_lightLevel = nullptr;
  QComboBox* combox_Lightlevel = nullptr;
  QLabel* label_lightMode = nullptr;
  QComboBox* combox_lightMode = nullptr;
  QLabel* label_lightFrequency = nullptr;
  QComboBox* combox_StrobeFrequency = nullptr;
  QLabel* m_pLabSiren = nullptr;
  QComboBox* m_pSirenControl = nullptr;
  QLabel* m_pLabSirenSlider = nullptr;
  QFrame* m_pLightLevelFrame = nullptr;  // holds the siren slider
  QSlider* m_pSetSirenValue = nullptr;
  QLabel* m_pLabSirenValue = nullptr;
  QLabel* label_SirenDuration = nullptr;
  QSpinBox* spinBox_SirenDuration = nullptr;

  // The colour page's sliders and spin boxes in row order.
  QList<QSlider*> colourSliders() const;
  QList<QSpinBox*> colourSpinBoxes() const;
};
