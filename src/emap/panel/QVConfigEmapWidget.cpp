/*
 * Puts the map canvas above a control bar and wires the two together. Button clicks go straight to
 * canvas slots, while the canvas reports back which object buttons should be visible. The mode
 * button sets the canvas's edit flag and swaps the visible buttons. Requests that concern other
 * panes, such as going back or opening a linked map, are passed on as signals.
 * initEditEmapWidget() has to be called to give the canvas its map and size.
 */
#include "emap/panel/QVConfigEmapWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "emap/canvas/QVEditEmapWidget.h"
#include "widgets/SSToolButton.h"

namespace {

constexpr int kTextEditMode = 1201;  // shown while in preview: back to editing
constexpr int kTextPreviewMode = 1202;

}  // namespace

QVConfigEmapWidget::QVConfigEmapWidget(QWidget* parent, DataBaseWrap* db) : QWidget(parent) {
  setObjectName(QStringLiteral("QVConfigEmapWidget"));
  resize(966, 705);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* canvasRow = new QHBoxLayout();
  canvasRow->setObjectName(QStringLiteral("horizontalLayout"));
  m_canvas = new QVEditEmapWidget(this, db);
  m_canvas->setObjectName(QStringLiteral("m_pPaintMapWidget"));
  canvasRow->addWidget(m_canvas, 1);
  // Only the canvas row has a stretch factor, so extra height goes to the map and the bar keeps
  // its own.
  layout->addLayout(canvasRow, 1);
  m_ctrFrame = new QFrame(this);
  m_ctrFrame->setObjectName(QStringLiteral("m_pCtrFrame"));
  m_ctrFrame->setFrameShape(QFrame::StyledPanel);
  m_ctrFrame->setFrameShadow(QFrame::Raised);
  auto* bar = new QHBoxLayout(m_ctrFrame);
  bar->setObjectName(QStringLiteral("horizontalLayout_3"));
  bar->setContentsMargins(30, 20, 30, 20);
  // makeButton() uses m_ctrFrame as the parent, so the frame has to be created before the first
  // button.
  m_back = makeButton("m_pBtnBack", "emap/back");
  m_back->setIconSize(QSize(48, 48));
  bar->addWidget(m_back);
  // This stretch and the one after the object buttons keep that group centred between Back and the
  // mode button.
  bar->addStretch();
  auto* objects = new QHBoxLayout();
  objects->setObjectName(QStringLiteral("horizontalLayout_2"));
  objects->setSpacing(20);
  m_addMap = makeButton("m_pBtnAddMap", "emap/emap-hot-region-add");
  m_editMap = makeButton("m_pBtnEditMap", "emap/emap-hot-region-modify");
  m_delMap = makeButton("m_pBtnDelMap", "emap/emap-hot-region-del");
  m_editCh = makeButton("m_pBtnEditCh", "emap/emap-hotspot-modify");
  m_delCh = makeButton("m_pBtnDelCh", "emap/emap-hotspot-del");
  m_clearAlarm = makeButton("m_pBtnClearAlarm", "emap/clear-alarm");
  for (SSToolButton* button : {m_addMap, m_editMap, m_delMap, m_editCh, m_delCh, m_clearAlarm})
    objects->addWidget(button);
  bar->addLayout(objects);
  bar->addStretch();
  m_preview = new QPushButton(QStringLiteral("Preview"), m_ctrFrame);
  m_preview->setObjectName(QStringLiteral("m_pBtnPreview"));
  // Being checkable makes clicked carry the new state, which OnPreviewBtnClick() takes as its
  // mode: checked means preview.
  m_preview->setCheckable(true);
  m_preview->setMinimumSize(110, 40);
  m_preview->setMaximumHeight(48);
  bar->addWidget(m_preview);
  layout->addWidget(m_ctrFrame);

  // m_pPrevWidget is read at the click, not here, so it can be set after the panel is built.
  connect(m_back, &SSToolButton::clicked, this, [this] { emit onBackReq(m_pPrevWidget); });
  connect(m_addMap, &SSToolButton::clicked, m_canvas, &QVEditEmapWidget::addHotRegion);
  // Both edit buttons share one slot, as do both delete buttons; the slot is not told which of the
  // two was clicked.
  connect(m_editMap, &SSToolButton::clicked, m_canvas, &QVEditEmapWidget::modifyEmapObject);
  connect(m_editCh, &SSToolButton::clicked, m_canvas, &QVEditEmapWidget::modifyEmapObject);
  // The empty QOverload picks the overload without arguments, so the checked flag of clicked is
  // dropped.
  connect(m_delMap, &SSToolButton::clicked, m_canvas, QOverload<>::of(&QVEditEmapWidget::deleteEmapObject));
  connect(m_delCh, &SSToolButton::clicked, m_canvas, QOverload<>::of(&QVEditEmapWidget::deleteEmapObject));
  connect(m_clearAlarm, &SSToolButton::clicked, m_canvas, &QVEditEmapWidget::clearAllAlarm);
  connect(m_preview, &QPushButton::clicked, this, &QVConfigEmapWidget::OnPreviewBtnClick);
  connect(m_canvas, &QVEditEmapWidget::showEditEmapObjectButton, this,
          &QVConfigEmapWidget::showEditEmapObjectButtonResp);
  // The panel adds itself to the request, so the receiver knows which widget it came from.
  connect(m_canvas, &QVEditEmapWidget::onDbClickRegion, this,
          [this](QVEmap* map) { emit openRegionReq(map, this); });
  connect(m_canvas, &QVEditEmapWidget::pressEmaoObjectReq, this, &QVConfigEmapWidget::pressEmapObjSig);
}

QVConfigEmapWidget::~QVConfigEmapWidget() = default;

SSToolButton* QVConfigEmapWidget::makeButton(const char* objectName, const char* picture) {
  auto* button = new SSToolButton(m_ctrFrame);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setFixedSize(48, 48);
  button->setText(QString());
  button->setBorderImage(pngResUrl(QString::fromLatin1(picture)), 3, 48, 6, 0);
  return button;
}

void QVConfigEmapWidget::initEditEmapWidget(QVEmap* pEmap, int width, int height) {
  m_map = pEmap;
  // The canvas gets the height left above the bar. The bar's hint is at least 88 (margins of 20 +
  // 20 around 48 pixel buttons), so a height of 705 leaves the canvas at most 617. The hint is
  // used because it does not depend on the frame having been laid out.
  m_canvas->init(pEmap, width, height - m_ctrFrame->sizeHint().height());
  // Edit and delete wait until the canvas reports a pressed object; clear alarms belongs to
  // preview mode.
  for (SSToolButton* button : {m_clearAlarm, m_delCh, m_editCh, m_delMap, m_editMap}) button->hide();
}

void QVConfigEmapWidget::OnPreviewBtnClick(bool bPreview) {
  if (bPreview) {
    m_canvas->m_bEditMode = false;
    m_preview->setText(coreText(kTextEditMode));
    for (SSToolButton* button : {m_back, m_addMap, m_editMap, m_delMap, m_editCh, m_delCh}) button->hide();
    m_clearAlarm->show();
  } else {
    m_canvas->m_bEditMode = true;
    m_preview->setText(coreText(kTextPreviewMode));
    // Only Back and add return with edit mode. The edit and delete buttons stay hidden until
    // showEditEmapObjectButtonResp() is told which kind of object was pressed.
    m_back->show();
    m_addMap->show();
    m_clearAlarm->hide();
  }
}

// With bEdit set, flag 0 shows the hot spot pair and flag 1 the hot region pair, each hiding the
// other so that one pair at most is visible. Any other flag hides both pairs and clear alarms.
// Without bEdit the flag is ignored and the add button goes too, while clear alarms keeps its
// state.
void QVConfigEmapWidget::showEditEmapObjectButtonResp(bool bEdit, int flag) {
  if (!bEdit) {
    for (SSToolButton* button : {m_addMap, m_editCh, m_delCh, m_editMap, m_delMap}) button->hide();
  } else if (flag == 0) {
    m_editCh->show();
    m_delCh->show();
    m_editMap->hide();
    m_delMap->hide();
  } else if (flag == 1) {
    m_editMap->show();
    m_delMap->show();
    m_editCh->hide();
    m_delCh->hide();
  } else {
    for (SSToolButton* button : {m_clearAlarm, m_editCh, m_delCh, m_editMap, m_delMap}) button->hide();
  }
}

void QVConfigEmapWidget::onTreeChannelClicked(quint64 chId) { m_canvas->onTreeChannelResp(chId); }
