// The widgets of a device's face page under their object names (the style
// sheet and the tests address them): left the mode buttons, the time span
// with the group and channel buttons, the face work area (compare list with
// its tool row, similarity and Search) or the human/vehicle work area
// (kinds, Search, the details of one object), the event player and Return;
// right the result grid with manual compare and the paging bar.
#pragma once

#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVComparePicWidget;
class QVFacePicWidget;
class QVFacePlaybackWidget;
class QVSearchPicWidget;
class QvDateTimeEdit;
class SSToolButton;
class QWidget;

class QVFaceIDForm {
 public:
  // Builds the widgets on the page (1024 x 728 at first) and sets the form
  // texts; shows the human/vehicle work area, as the page's Init replaces.
  void setupUi(QFrame* page);
  void retranslateUi(QFrame* page);

  QRadioButton* m_pRadFace = nullptr;
  QRadioButton* m_pRadHuman = nullptr;
  QLabel* m_pLabStartTime = nullptr;
  QLabel* m_pLabEndTime = nullptr;
  QvDateTimeEdit* m_pDateStart = nullptr;
  QvDateTimeEdit* m_pDateEnd = nullptr;
  QPushButton* m_pBtnAlarmGrp = nullptr;
  QPushButton* m_pBtnChannels = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QWidget* m_pPageFace = nullptr;
  QFrame* m_pFrameComparePic = nullptr;
  QCheckBox* m_pChkAll = nullptr;
  QToolButton* m_pBtnAdd = nullptr;
  QToolButton* m_pBtnDel = nullptr;
  QScrollArea* scrollArea = nullptr;
  QVComparePicWidget* m_pComparePic = nullptr;
  QLabel* m_pLabSimilarity = nullptr;
  QLineEdit* m_pEditSimilarity = nullptr;
  QLabel* label_2 = nullptr;
  QPushButton* m_pBtnSearch = nullptr;
  QWidget* m_pPageHuman = nullptr;
  QCheckBox* m_pChkHuman = nullptr;
  QCheckBox* m_pChkVehicle = nullptr;
  QPushButton* m_pBtnSearchHV = nullptr;
  QGroupBox* groupBox = nullptr;
  QLabel* m_pLabSnapInfo = nullptr;
  QLabel* m_pLabCh = nullptr;
  QLineEdit* m_pEditCh = nullptr;
  QLabel* m_pLabStart = nullptr;
  QLineEdit* m_pEditStart = nullptr;
  QLabel* m_pLabEnd = nullptr;
  QLineEdit* m_pEditEnd = nullptr;
  QLabel* m_pLabID = nullptr;
  QLineEdit* m_pEditID = nullptr;
  QLabel* m_pLabType = nullptr;
  QLineEdit* m_pEditType = nullptr;
  QVFacePicWidget* m_pHVPicWidget = nullptr;
  QVFacePlaybackWidget* m_pVideo = nullptr;
  QPushButton* m_pBtnReturn = nullptr;
  QScrollArea* scrollArea_2 = nullptr;
  QVSearchPicWidget* m_pSearchPic = nullptr;
  QPushButton* m_pBtnMCompare = nullptr;
  SSToolButton* m_pBtnFirst = nullptr;
  SSToolButton* m_pBtnPrev = nullptr;
  QLineEdit* m_pEditPage = nullptr;
  QLabel* m_pLabPage = nullptr;
  SSToolButton* m_pBtnNext = nullptr;
  SSToolButton* m_pBtnLast = nullptr;
};
