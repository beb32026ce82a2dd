// The face record dialog's form: the alarm on the left (its picture, device,
// channel, time, the matched group's policy, the similarity, the scene),
// the person on the right (group, the twelve fields, the person's picture
// with Browse, the extra pictures strip with its Add and Remove) and the
// buttons of the four modes. Texts come from the text table.
#pragma once

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVComparePicWidget;
class QWidget;

struct FaceItemInfoForm {
  void setupUi(QWidget* body);
  // The twelve editors: name, age, nation, phone, id code, occupation,
  // domicile, remark, sex, country, native place, e-mail.
  QList<QWidget*> editors() const;

  QWidget* m_LeftWidget = nullptr;
  QLabel* m_pSnapInfoLab = nullptr;
  QLabel* m_LabSnapPic = nullptr;
  QLabel* m_pSnapDevLab = nullptr;
  QLabel* m_LabSnapDev = nullptr;
  QLabel* m_pSnapChLab = nullptr;
  QLabel* m_LabSnapCh = nullptr;
  QLabel* m_pSnapTimeLab = nullptr;
  QLabel* m_LabSnapTime = nullptr;
  QLabel* m_AlarmPolicyLab = nullptr;
  QLabel* m_LabAlarmPolicy = nullptr;
  QLabel* m_SimilarityLab = nullptr;
  QLabel* m_LabSimilarity = nullptr;
  QLabel* m_LabBackPic = nullptr;
  QPushButton* m_BtnAddTo = nullptr;
  QPushButton* m_BtnExitAdd = nullptr;

  QWidget* m_RightWidget = nullptr;
  QLabel* m_LabTitleTip = nullptr;
  QLabel* m_Labgrp = nullptr;
  QLabel* m_LabGroup = nullptr;
  QLineEdit* m_EdtName = nullptr;
  QComboBox* m_ComSex = nullptr;
  QLineEdit* m_EdtAge = nullptr;
  QLineEdit* m_EdtCountry = nullptr;
  QLineEdit* m_EdtNation = nullptr;
  QLineEdit* m_EdtNativePlace = nullptr;
  QLineEdit* m_EdtPhoneNum = nullptr;
  QLineEdit* m_EdtEmail = nullptr;
  QLineEdit* m_EdtIdCode = nullptr;
  QLineEdit* m_EdtOccupation = nullptr;
  QLineEdit* m_EdtDomicile = nullptr;
  QLineEdit* m_EdtRemark = nullptr;
  QLabel* m_LabMatchedPic = nullptr;
  QPushButton* m_BtnBroswer = nullptr;
  QLabel* m_AddImgLab = nullptr;
  QPushButton* m_BtnAddImg = nullptr;
  QScrollArea* scrollArea = nullptr;
  QVComparePicWidget* m_WidgetImage = nullptr;
  QPushButton* m_BtnRemove = nullptr;
  QPushButton* m_BtnOK = nullptr;
  QPushButton* m_BtnModify = nullptr;
  QPushButton* m_BtnExitModify = nullptr;
};
