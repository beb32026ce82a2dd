/*
 * Builds the whole widget tree of the dialog's body once and leaves the pointers to it in the
 * struct's members. The small helpers make a named widget, and setupUi places the results in two
 * columns whose widgets belong to the body through their parents and layouts. It fills in captions
 * only: values, pictures and the choice of which buttons a mode shows are left to the user of the
 * form. The member pointers are null until setupUi has run, so it must come before any other use,
 * editors() included.
 */
#include "face/record/FaceItemInfoForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "face/record/FaceRecordTexts.h"
#include "face/widgets/QVComparePicWidget.h"

namespace {

// Returns the widget with its own type, so creation, naming and assignment to a typed member fit
// in one expression. The object name makes the widget reachable by findChild and by style sheet
// selectors, so renaming one can break code or styles that look it up.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = QString()) {
  return named(new QLabel(text, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  return named(new QPushButton(text, parent), name);
}

// The dash stands in until a pixmap is set, which replaces the text. Scaled contents stretch the
// pixmap to the label's size without keeping its proportions, so the fixed size given by the
// caller decides how a face or scene looks.
QLabel* picture(QWidget* parent, const char* name) {
  QLabel* area = label(parent, name);
  area->setScaledContents(true);
  area->setAlignment(Qt::AlignCenter);
  area->setText(QStringLiteral("-"));
  return area;
}

}  // namespace

// Expects a body without a layout: Qt refuses to install a second one on the same widget.
void FaceItemInfoForm::setupUi(QWidget* body) {
  body->resize(1012, 508);
  auto* whole = new QHBoxLayout(body);

  // ---- The alarm ----
  m_LeftWidget = named(new QWidget(body), "m_LeftWidget");
  auto* left = new QVBoxLayout(m_LeftWidget);
  m_pSnapInfoLab = label(m_LeftWidget, "m_pSnapInfoLab", coreText(FaceRecordTexts::kSnapshot));
  left->addWidget(m_pSnapInfoLab);
  auto* facts = new QGridLayout;
  m_LabSnapPic = picture(m_LeftWidget, "m_LabSnapPic");
  m_LabSnapPic->setFixedSize(150, 130);
  // Spans rows 0 to 4, one for each of the five caption and value pairs beside it.
  facts->addWidget(m_LabSnapPic, 0, 0, 5, 1);
  // The pointers come in by reference because the lambda assigns the members themselves; passed by
  // value, they would stay null.
  const auto pair = [&](int row, QLabel*& caption, const char* captionName, const QString& captionText, QLabel*& value,
                        const char* valueName) {
    caption = label(m_LeftWidget, captionName, captionText);
    value = label(m_LeftWidget, valueName);
    // A QLabel guesses the format by default and would render a name with tags in it as rich text.
    // Plain text shows device and policy names exactly as they are.
    value->setTextFormat(Qt::PlainText);
    facts->addWidget(caption, row, 1);
    facts->addWidget(value, row, 2);
  };
  pair(0, m_pSnapDevLab, "m_pSnapDevLab", coreText(FaceRecordTexts::kDevice), m_LabSnapDev, "m_LabSnapDev");
  pair(1, m_pSnapChLab, "m_pSnapChLab", coreText(FaceRecordTexts::kChannel), m_LabSnapCh, "m_LabSnapCh");
  pair(2, m_pSnapTimeLab, "m_pSnapTimeLab", coreText(FaceRecordTexts::kTime), m_LabSnapTime, "m_LabSnapTime");
  pair(3, m_AlarmPolicyLab, "m_AlarmPolicyLab", coreText(FaceRecordTexts::kPolicy), m_LabAlarmPolicy, "m_LabAlarmPolicy");
  pair(4, m_SimilarityLab, "m_SimilarityLab", coreText(FaceRecordTexts::kSimilarity), m_LabSimilarity, "m_LabSimilarity");
  left->addLayout(facts);
  m_LabBackPic = picture(m_LeftWidget, "m_LabBackPic");
  m_LabBackPic->setFixedSize(450, 230);
  left->addWidget(m_LabBackPic);
  // Takes the spare height, so the facts stay at the top and the buttons at the bottom.
  left->addStretch(1);
  auto* leftButtons = new QHBoxLayout;
  leftButtons->addStretch(1);
  m_BtnAddTo = button(m_LeftWidget, "m_BtnAddTo", coreText(FaceRecordTexts::kAddTo));
  m_BtnExitAdd = button(m_LeftWidget, "m_BtnExitAdd", coreText(FaceRecordTexts::kExit));
  leftButtons->addWidget(m_BtnAddTo);
  leftButtons->addWidget(m_BtnExitAdd);
  left->addLayout(leftButtons);
  whole->addWidget(m_LeftWidget);

  // ---- The person ----
  m_RightWidget = named(new QWidget(body), "m_RightWidget");
  m_RightWidget->setMinimumWidth(520);
  auto* right = new QVBoxLayout(m_RightWidget);
  m_LabTitleTip = label(m_RightWidget, "m_LabTitleTip", coreText(FaceRecordTexts::kPerson));
  right->addWidget(m_LabTitleTip);
  auto* groupRow = new QHBoxLayout;
  m_Labgrp = label(m_RightWidget, "m_Labgrp", coreText(FaceRecordTexts::kGroup));
  m_LabGroup = label(m_RightWidget, "m_LabGroup");
  m_LabGroup->setTextFormat(Qt::PlainText);
  groupRow->addWidget(m_Labgrp);
  groupRow->addWidget(m_LabGroup, 1);
  right->addLayout(groupRow);

  auto* fields = new QGridLayout;
  const auto edit = [&](const char* name) { return named(new QLineEdit(m_RightWidget), name); };
  // The caption goes into the given column and the editor into the next. Name at (0, 0) has its
  // editor in column 1, sex at (0, 2) in column 3; a span of 3, as for the id code, stretches the
  // editor over columns 1 to 3. No member keeps these captions, so they can be found only by
  // object name.
  const auto field = [&](int row, int column, const char* captionName, const QString& captionText, QWidget* editor,
                         int span = 1) {
    fields->addWidget(label(m_RightWidget, captionName, captionText), row, column);
    fields->addWidget(editor, row, column + 1, 1, span);
  };
  // Qt's default tab order is the order of creation. Creating the editors here row by row, left
  // before right, makes Tab follow the grid; moving a line changes the keyboard order too.
  m_EdtName = edit("m_EdtName");
  m_ComSex = named(new QComboBox(m_RightWidget), "m_ComSex");
  m_EdtAge = edit("m_EdtAge");
  m_EdtCountry = edit("m_EdtCountry");
  m_EdtNation = edit("m_EdtNation");
  m_EdtNativePlace = edit("m_EdtNativePlace");
  m_EdtPhoneNum = edit("m_EdtPhoneNum");
  m_EdtEmail = edit("m_EdtEmail");
  m_EdtIdCode = edit("m_EdtIdCode");
  m_EdtOccupation = edit("m_EdtOccupation");
  m_EdtDomicile = edit("m_EdtDomicile");
  m_EdtRemark = edit("m_EdtRemark");
  field(0, 0, "m_pNameLab", coreText(FaceRecordTexts::kName), m_EdtName);
  field(0, 2, "m_pSexLab", coreText(FaceRecordTexts::kSex), m_ComSex);
  field(1, 0, "m_pAgeLab", coreText(FaceRecordTexts::kAge), m_EdtAge);
  field(1, 2, "m_pCountryLab", coreText(FaceRecordTexts::kCountry), m_EdtCountry);
  field(2, 0, "m_pNationLab", coreText(FaceRecordTexts::kNation), m_EdtNation);
  field(2, 2, "m_pNativeLab", coreText(FaceRecordTexts::kNativePlace), m_EdtNativePlace);
  field(3, 0, "m_pPhoneLab", coreText(FaceRecordTexts::kPhone), m_EdtPhoneNum);
  field(3, 2, "m_pEmailLab", coreText(FaceRecordTexts::kEmail), m_EdtEmail);
  field(4, 0, "m_pIDCodeLab", coreText(FaceRecordTexts::kIdCode), m_EdtIdCode, 3);
  field(5, 0, "m_pOccuLab", coreText(FaceRecordTexts::kOccupation), m_EdtOccupation, 3);
  field(6, 0, "m_pDomiLab", coreText(FaceRecordTexts::kDomicile), m_EdtDomicile, 3);
  field(7, 0, "m_pRemarkLab", coreText(FaceRecordTexts::kRemark), m_EdtRemark, 3);
  auto* pictureColumn = new QVBoxLayout;
  m_LabMatchedPic = picture(m_RightWidget, "m_LabMatchedPic");
  m_LabMatchedPic->setFixedSize(130, 120);
  m_BtnBroswer = button(m_RightWidget, "m_BtnBroswer", coreText(FaceRecordTexts::kBrowse));
  pictureColumn->addWidget(m_LabMatchedPic);
  pictureColumn->addWidget(m_BtnBroswer);
  pictureColumn->addStretch(1);
  // Column 4 is the first one free beside the two caption and editor pairs; the picture and its
  // button span rows 1 to 6.
  fields->addLayout(pictureColumn, 1, 4, 6, 1);
  right->addLayout(fields);

  m_AddImgLab = label(m_RightWidget, "m_AddImgLab", coreText(FaceRecordTexts::kExtraPictures));
  right->addWidget(m_AddImgLab);
  auto* strip = new QHBoxLayout;
  m_BtnAddImg = button(m_RightWidget, "m_BtnAddImg", coreText(FaceRecordTexts::kAdd));
  m_BtnAddImg->setMinimumSize(120, 150);
  scrollArea = named(new QScrollArea(m_RightWidget), "scrollArea");
  scrollArea->setMinimumHeight(152);
  scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scrollArea->setWidgetResizable(true);
  // Made without a parent, since setWidget below hands it to the scroll area, which then owns and
  // deletes it. As the area is widget-resizable, the strip follows the viewport's size but not
  // below its minimum height of 150.
  m_WidgetImage = named(new QVComparePicWidget, "m_WidgetImage");
  m_WidgetImage->setMinimumHeight(150);
  m_WidgetImage->setContentsMargins(0, 0, 0, 0);
  scrollArea->setWidget(m_WidgetImage);
  strip->addWidget(m_BtnAddImg);
  strip->addWidget(scrollArea, 1);
  right->addLayout(strip);
  auto* rightButtons = new QHBoxLayout;
  rightButtons->addStretch(1);
  m_BtnRemove = button(m_RightWidget, "m_BtnRemove", coreText(FaceRecordTexts::kRemove));
  m_BtnOK = button(m_RightWidget, "m_BtnOK", coreText(FaceRecordTexts::kOk));
  m_BtnModify = button(m_RightWidget, "m_BtnModify", coreText(FaceRecordTexts::kModifyButton));
  m_BtnExitModify = button(m_RightWidget, "m_BtnExitModify", coreText(FaceRecordTexts::kExit));
  for (QPushButton* b : {m_BtnRemove, m_BtnOK, m_BtnModify, m_BtnExitModify}) rightButtons->addWidget(b);
  right->addLayout(rightButtons);
  // Only this column has a stretch factor, so extra width of the dialog goes to the person's
  // fields and not to the alarm.
  whole->addWidget(m_RightWidget, 1);
}

// The order differs from the one on screen, and callers that go by position depend on it. Index 8
// is the sex combo box and the others are line edits, hence the common QWidget type: check the
// type before reading a text.
QList<QWidget*> FaceItemInfoForm::editors() const {
  return {m_EdtName, m_EdtAge,      m_EdtNation, m_EdtPhoneNum,  m_EdtIdCode,      m_EdtOccupation,
          m_EdtDomicile, m_EdtRemark, m_ComSex, m_EdtCountry, m_EdtNativePlace, m_EdtEmail};
}
