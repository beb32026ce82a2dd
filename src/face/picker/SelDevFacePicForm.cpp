/*
 * Builds the picker's widget tree in one pass and keeps plain pointers to the parts the dialog
 * works with. The widgets are made without a parent and get one when their layout joins the
 * picker's, so the picker deletes them and this class owns nothing. Texts, icons and connections
 * are left to the dialog, which must call setupUi before it touches a member.
 */
#include "face/picker/SelDevFacePicForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "face/widgets/QVSearchPicWidget.h"
#include "widgets/SSToolButton.h"
#include "widgets/datetime/QvDateTimeEdit.h"

namespace {

// Names a widget and returns it with its own type, so that making, naming and storing it fit in
// one expression.
template <class W>
W* pickerNamed(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Takes up the free width of a row: placed last it pushes the widgets left, placed first it pushes
// them right.
QSpacerItem* pickerSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

QvDateTimeEdit* pickerDateEdit(const char* name) {
  auto* edit = pickerNamed(new QvDateTimeEdit, name);
  edit->setMinimumSize(180, 20);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return edit;
}

}  // namespace

// Meant to run once per picker, since it installs the top layout and overwrites the stored
// pointers.
void SelDevFacePicForm::setupUi(QWidget* picker) {
  // A name the caller has already given is kept.
  if (picker->objectName().isEmpty()) picker->setObjectName(QStringLiteral("SelDevFacePicDialog"));
  picker->resize(kWidth, kHeight);
  picker->setMinimumSize(kWidth, kHeight);
  auto* top = new QHBoxLayout(picker);
  top->setSpacing(4);
  top->setContentsMargins(2, 2, 2, 2);

  m_pListGrp = pickerNamed(new QListWidget, "m_pListGrp");
  top->addWidget(m_pListGrp, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(3);
  m_pRightStack = pickerNamed(new QStackedWidget, "m_pRightStack");
  // The fixed height keeps the filter row at its own size, so spare height goes to the picture
  // grid.
  m_pRightStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  m_pGrpFacePage = pickerNamed(new QWidget, "m_pGrpFacePage");
  auto* nameRow = new QHBoxLayout(m_pGrpFacePage);
  nameRow->setSpacing(4);
  nameRow->setContentsMargins(20, 0, 0, 0);
  m_pLabName = pickerNamed(new QLabel, "m_pLabName");
  m_pLabName->setMinimumWidth(80);
  m_pEditName = pickerNamed(new QLineEdit, "m_pEditName");
  m_pEditName->setMinimumHeight(25);
  m_pEditName->setMaximumSize(200, 200);
  nameRow->addWidget(m_pLabName);
  nameRow->addWidget(m_pEditName);
  nameRow->addItem(pickerSpacer());
  // Added first, this page has index 0 in the stack; the dialog switches pages by index, so the
  // order must stay.
  m_pRightStack->addWidget(m_pGrpFacePage);

  m_pCaptureFacePage = pickerNamed(new QWidget, "m_pCaptureFacePage");
  auto* spanRow = new QHBoxLayout(m_pCaptureFacePage);
  spanRow->setSpacing(2);
  spanRow->setContentsMargins(0, 0, 0, 0);
  m_pLabStartTime = pickerNamed(new QLabel, "m_pLabStartTime");
  m_pDateStart = pickerDateEdit("m_pDateStart");
  m_pLabEndTime = pickerNamed(new QLabel, "m_pLabEndTime");
  m_pDateEnd = pickerDateEdit("m_pDateEnd");
  m_pBtnPrevDay = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnPrevDay");
  m_pComDay = pickerNamed(new QComboBox, "m_pComDay");
  m_pComDay->setMinimumHeight(25);
  m_pBtnNextDay = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnNextDay");
  m_pBtnChannels = pickerNamed(new QPushButton, "m_pBtnChannels");
  m_pBtnChannels->setMinimumSize(110, 28);
  m_pBtnSearch = pickerNamed(new QPushButton, "m_pBtnSearch");
  m_pBtnSearch->setMinimumHeight(28);
  // The widgets are of different classes, so the list needs its element type spelled out; a bare
  // brace list would not compile. The order here is the order on screen.
  for (QWidget* w : std::initializer_list<QWidget*>{m_pLabStartTime, m_pDateStart, m_pLabEndTime, m_pDateEnd,
                                                    m_pBtnPrevDay, m_pComDay, m_pBtnNextDay, m_pBtnChannels,
                                                    m_pBtnSearch})
    spanRow->addWidget(w);
  spanRow->addItem(pickerSpacer());
  m_pRightStack->addWidget(m_pCaptureFacePage);
  // Only the starting page; each search started from the source list sets the page that fits the
  // current row.
  m_pRightStack->setCurrentIndex(1);
  right->addWidget(m_pRightStack);

  scrollArea_2 = pickerNamed(new QScrollArea, "scrollArea_2");
  // The grid follows the width of the scroll area instead of keeping its own size.
  scrollArea_2->setWidgetResizable(true);
  m_pSearchPic = pickerNamed(new QVSearchPicWidget, "m_pSearchPic");
  m_pSearchPic->setStyleSheet(QString());
  scrollArea_2->setWidget(m_pSearchPic);
  // The only part of the column with a stretch factor, so it grows with the window.
  right->addWidget(scrollArea_2, 1);

  auto* paging = new QHBoxLayout;
  m_pChkAll = pickerNamed(new QCheckBox, "m_pChkAll");
  m_pBtnFirst = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnFirst");
  m_pBtnPrev = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnPrev");
  m_pEditPage = pickerNamed(new QLineEdit, "m_pEditPage");
  m_pEditPage->setMinimumHeight(23);
  m_pEditPage->setFixedWidth(100);
  m_pLabPage = pickerNamed(new QLabel, "m_pLabPage");
  m_pLabPage->setMinimumHeight(25);
  m_pBtnNext = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnNext");
  m_pBtnLast = pickerNamed(new SSToolButton(nullptr, false), "m_pBtnLast");
  paging->addWidget(m_pChkAll);
  paging->addItem(pickerSpacer());
  for (QWidget* w : std::initializer_list<QWidget*>{m_pBtnFirst, m_pBtnPrev, m_pEditPage, m_pLabPage, m_pBtnNext,
                                                    m_pBtnLast})
    paging->addWidget(w);
  right->addLayout(paging);

  auto* buttons = new QHBoxLayout;
  buttons->addItem(pickerSpacer());
  m_pBtnOK = pickerNamed(new QPushButton, "m_pBtnOK");
  m_pBtnCancel = pickerNamed(new QPushButton, "m_pBtnCancel");
  for (QPushButton* b : {m_pBtnOK, m_pBtnCancel}) {
    b->setMinimumSize(100, 30);
    buttons->addWidget(b);
  }
  right->addLayout(buttons);
  // With the list's factor of 1 this shares the width 1 to 4: of 1024 pixels about 203 go to the
  // list and 813 to this column, as far as minimum sizes allow.
  top->addLayout(right, 4);
}
