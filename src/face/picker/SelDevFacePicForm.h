// The widgets of the device picture picker under their object names (the
// style sheet and the tests address them): left the source list (face
// groups, then the snapped faces), right the filter row of the chosen
// source (a group's name filter, or the snapped faces' time window with its
// day steps and channel button), the picture grid, the paging row with
// select-all, and OK and Cancel.
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVSearchPicWidget;
class QWidget;
class QvDateTimeEdit;
class SSToolButton;

class SelDevFacePicForm {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 728;

  void setupUi(QWidget* picker);

  QListWidget* m_pListGrp = nullptr;
  QStackedWidget* m_pRightStack = nullptr;
  QWidget* m_pGrpFacePage = nullptr;
  QWidget* m_pCaptureFacePage = nullptr;
  QLabel* m_pLabName = nullptr;
  QLineEdit* m_pEditName = nullptr;
  QLabel* m_pLabStartTime = nullptr;
  QvDateTimeEdit* m_pDateStart = nullptr;
  QLabel* m_pLabEndTime = nullptr;
  QvDateTimeEdit* m_pDateEnd = nullptr;
  SSToolButton* m_pBtnPrevDay = nullptr;
  QComboBox* m_pComDay = nullptr;
  SSToolButton* m_pBtnNextDay = nullptr;
  QPushButton* m_pBtnChannels = nullptr;
  QPushButton* m_pBtnSearch = nullptr;
  QScrollArea* scrollArea_2 = nullptr;
  QVSearchPicWidget* m_pSearchPic = nullptr;
  QCheckBox* m_pChkAll = nullptr;
  SSToolButton* m_pBtnFirst = nullptr;
  SSToolButton* m_pBtnPrev = nullptr;
  QLineEdit* m_pEditPage = nullptr;
  QLabel* m_pLabPage = nullptr;
  SSToolButton* m_pBtnNext = nullptr;
  SSToolButton* m_pBtnLast = nullptr;
  QPushButton* m_pBtnOK = nullptr;
  QPushButton* m_pBtnCancel = nullptr;
};
