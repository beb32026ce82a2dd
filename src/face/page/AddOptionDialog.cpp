/*
 * Shows two buttons under each other and reports which one was clicked. A click stores its option
 * in the body and asks the surrounding frame to finish as accepted; ask runs that frame modally
 * and then reads the option back from the body.
 */
#include "face/page/AddOptionDialog.h"

#include <QGridLayout>
#include <QPushButton>

#include "core/services/QVTextSource.h"
#include "face/page/FacePageTexts.h"
#include "widgets/dialogs/Dialog_Base.h"

AddOptionDialog::AddOptionDialog(QWidget* parent) : Widget_DialogBase(parent) {
  setObjectName(QStringLiteral("AddOptionDialog"));
  resize(250, 117);
  auto* layout = new QGridLayout(this);
  layout->setObjectName(QStringLiteral("gridLayout"));
  m_pBtnLocal = new QPushButton(coreText(FacePageTexts::kLocalPictures), this);
  m_pBtnLocal->setObjectName(QStringLiteral("m_pBtnLocal"));
  m_pBtnLocal->setMinimumSize(150, 30);
  // Return takes local files, as before the device's pictures were offered.
  m_pBtnLocal->setDefault(true);
  m_pBtnCaptrue = new QPushButton(coreText(FacePageTexts::kDevicePictures), this);
  m_pBtnCaptrue->setObjectName(QStringLiteral("m_pBtnCaptrue"));
  m_pBtnCaptrue->setMinimumHeight(30);
  // Expanding spacers above, below, left and right of the middle column keep both buttons centred
  // when the frame makes the body larger.
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
  layout->addWidget(m_pBtnLocal, 1, 1);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
  layout->addWidget(m_pBtnCaptrue, 2, 1);
  layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
  connect(m_pBtnLocal, &QPushButton::clicked, this, [this] { choose(LocalFiles); });
  connect(m_pBtnCaptrue, &QPushButton::clicked, this, [this] { choose(DevicePictures); });
}

void AddOptionDialog::choose(int option) {
  // The option is stored before the signal goes out, because ask reads it as soon as the frame's
  // loop has ended.
  m_nOption = option;
  emit doneRequest(ResultAccepted, nullptr);
}

int AddOptionDialog::ask(const QString& title) {
  auto* options = new AddOptionDialog;
  Dialog_Base frame(options, title, nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  // The option counts only for an accepted frame; any other result gives None. The body is read
  // while the frame is still in scope.
  return frame.exec() == ResultAccepted ? options->m_nOption : None;
}
