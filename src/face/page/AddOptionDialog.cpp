#include "face/page/AddOptionDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/services/QVTextSource.h"
#include "face/page/FacePageTexts.h"

AddOptionDialog::AddOptionDialog(QWidget* parent) : Widget_DialogBase(parent) {
  setObjectName(QStringLiteral("AddOptionDialog"));
  setMinimumWidth(320);  // room for the frame's title
  auto* layout = new QVBoxLayout(this);
  m_pRadLocal = new QRadioButton(coreText(FacePageTexts::kLocalPictures), this);
  m_pRadLocal->setObjectName(QStringLiteral("m_pRadLocal"));
  m_pRadDevice = new QRadioButton(coreText(FacePageTexts::kDevicePictures), this);
  m_pRadDevice->setObjectName(QStringLiteral("m_pRadDevice"));
  m_pRadDevice->setEnabled(false);
  m_pRadLocal->setChecked(true);
  layout->addWidget(m_pRadLocal);
  layout->addWidget(m_pRadDevice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_pBtnOk = new QPushButton(coreText(FacePageTexts::kOk), this);
  m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
  m_pBtnOk->setDefault(true);
  m_pBtnCancel = new QPushButton(coreText(FacePageTexts::kCancel), this);
  m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
  buttons->addWidget(m_pBtnOk);
  buttons->addWidget(m_pBtnCancel);
  layout->addLayout(buttons);
  connect(m_pBtnOk, &QPushButton::clicked, this, [this] { emit doneRequest(ResultAccepted, this); });
  connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

int AddOptionDialog::option() const { return m_pRadDevice->isChecked() ? DevicePictures : LocalFiles; }
