/*
 * Builds a fixed-width picture tile from plain Qt widgets and adapts it to a display type. The
 * constructor creates the whole form, sets the picture, hides what rulesOf names and connects the
 * check box last. Afterwards the type matters for presses: mousePressEvent asks rulesOf again
 * whether to toggle. The check box holds the selection itself; there is no second flag, so isSel,
 * setChkState and a press work on the same state.
 */
#include "face/widgets/QVFaceImageWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "widgets/picture/QVFacePicWidget.h"

namespace {
constexpr int kBarMinHeight = 30;
}  // namespace

// Starts from the defaults of TypeRules and changes one of them per known type, so a new type
// needs a case just when it differs. Types 0 and 3 hide the whole bottom bar, and with it both of
// its labels.
QVFaceImageWidget::TypeRules QVFaceImageWidget::rulesOf(int type) {
  TypeRules rules;
  switch (type) {
    case 0:
    case 3: rules.hideBottom = true; break;
    case 1:
    case 4: rules.pressToggles = false; break;
    case 2: rules.hideSimilarity = true; break;
    case 5: rules.hideCheckBox = true; break;
    default: break;
  }
  return rules;
}

QVFaceImageWidget::QVFaceImageWidget(const QByteArray& picture, int type, QWidget* parent)
    : QFrame(parent), m_nType(type) {
  // Must run first, since the lines below use the child widgets it creates.
  buildForm();
  // Decoded once here; painting draws the kept picture.
  m_pWidgetPic->setPicture(picture);
  m_pWidgetPic->update();
  const TypeRules rules = rulesOf(type);
  if (rules.hideBottom) m_pFrameBottom->hide();
  if (rules.hideSimilarity) m_pLabSimilarity->hide();
  if (rules.hideCheckBox) m_pChkSel->hide();
  connect(m_pChkSel, &QCheckBox::stateChanged, this, &QVFaceImageWidget::sendChkStatus);
}

void QVFaceImageWidget::buildForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QVFaceImageWidget"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(kWidth, kHeight);
  // The resize gives a starting size; under a layout that follows size hints the fixed policy
  // makes the tile shorter when its bottom bar is hidden.
  setMinimumSize(kWidth, 0);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  m_pFrameTitle = new QFrame(this);
  m_pFrameTitle->setObjectName(QStringLiteral("m_pFrameTitle"));
  m_pFrameTitle->setFrameShape(QFrame::StyledPanel);
  m_pFrameTitle->setFrameShadow(QFrame::Raised);
  auto* title = new QHBoxLayout(m_pFrameTitle);
  title->setObjectName(QStringLiteral("horizontalLayout"));
  title->setContentsMargins(2, 2, 2, 2);
  m_pLabTime = new QLabel(m_pFrameTitle);
  m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
  m_pLabTime->setMinimumHeight(kBarMinHeight);
  // Device texts (names) show as plain text.
  m_pLabTime->setTextFormat(Qt::PlainText);
  // The stretch of 4 against 0 for the check box gives the title the spare width.
  title->addWidget(m_pLabTime, 4);
  m_pChkSel = new QCheckBox(m_pFrameTitle);
  m_pChkSel->setObjectName(QStringLiteral("m_pChkSel"));
  m_pChkSel->setLayoutDirection(Qt::RightToLeft);
  title->addWidget(m_pChkSel);
  layout->addWidget(m_pFrameTitle);

  m_pWidgetPic = new QVFacePicWidget(this);
  m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
  // Equal minimum and maximum pin the area to 154 x 150 whatever the picture's size.
  m_pWidgetPic->setMinimumSize(kWidth, kPictureHeight);
  m_pWidgetPic->setMaximumSize(kWidth, kPictureHeight);
  layout->addWidget(m_pWidgetPic);

  m_pFrameBottom = new QFrame(this);
  m_pFrameBottom->setObjectName(QStringLiteral("m_pFrameBottom"));
  m_pFrameBottom->setFrameShape(QFrame::StyledPanel);
  m_pFrameBottom->setFrameShadow(QFrame::Raised);
  auto* bottom = new QHBoxLayout(m_pFrameBottom);
  bottom->setObjectName(QStringLiteral("horizontalLayout_2"));
  bottom->setSpacing(0);
  bottom->setContentsMargins(2, 0, 2, 2);
  m_pLabCh = new QLabel(m_pFrameBottom);
  m_pLabCh->setObjectName(QStringLiteral("m_pLabCh"));
  m_pLabCh->setMinimumHeight(kBarMinHeight);
  m_pLabCh->setAlignment(Qt::AlignCenter);
  m_pLabCh->setTextFormat(Qt::PlainText);
  bottom->addWidget(m_pLabCh);
  m_pLabSimilarity = new QLabel(m_pFrameBottom);
  m_pLabSimilarity->setObjectName(QStringLiteral("m_pLabSimilarity"));
  m_pLabSimilarity->setMinimumHeight(kBarMinHeight);
  m_pLabSimilarity->setAlignment(Qt::AlignCenter);
  m_pLabSimilarity->setLayoutDirection(Qt::LeftToRight);
  m_pLabSimilarity->setTextFormat(Qt::PlainText);
  bottom->addWidget(m_pLabSimilarity);
  layout->addWidget(m_pFrameBottom);

  setWindowTitle(QStringLiteral("Form"));
}

void QVFaceImageWidget::setTitleText(const QString& text) { m_pLabTime->setText(text); }
void QVFaceImageWidget::setChNameText(const QString& text) { m_pLabCh->setText(text); }
void QVFaceImageWidget::setSimilarityText(const QString& text) { m_pLabSimilarity->setText(text); }
QString QVFaceImageWidget::getTitleText() const { return m_pLabTime->text(); }
bool QVFaceImageWidget::isSel() const { return m_pChkSel->isChecked(); }
// Setting the state the box already has emits nothing.
void QVFaceImageWidget::setChkState(bool checked) { m_pChkSel->setChecked(checked); }

void QVFaceImageWidget::mousePressEvent(QMouseEvent* event) {
  // Other buttons do nothing, not even the frame's own handling.
  if (event->button() != Qt::LeftButton) return;
  // Toggles before emitting, so a slot on picIsClick already sees the new isSel. For an unticked
  // tile of type 0 the order is sendChkStatus(2), then picIsClick. A press the check box takes
  // itself does not arrive here and emits no picIsClick.
  if (rulesOf(m_nType).pressToggles) m_pChkSel->setChecked(!m_pChkSel->isChecked());
  emit picIsClick(m_nPicId);
}
