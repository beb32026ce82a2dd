/*
 * Builds a page of picture tiles from JSON objects and opens a menu on them. The three public
 * fills differ only in the Fill value they hand to refill, which clears the grid, makes one tile
 * per object and ends with addPicFinish, even for an empty list. Every tile gets this widget as
 * its event filter; a right press there stores the tile in m_pCurPic, from which the menu's action
 * later takes the id to emit.
 */
#include "face/widgets/QVSearchPicWidget.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include "core/services/QVTextSource.h"
#include "face/widgets/FaceWidgetTexts.h"
#include "face/service/FaceOperateObj.h"
#include "face/widgets/FacePicTexts.h"
#include "face/widgets/FaceSearchMode.h"
#include "face/widgets/QVFaceImageWidget.h"

namespace {
constexpr int kMenuOffset = 2;
}  // namespace

QVSearchPicWidget::QVSearchPicWidget(QWidget* parent) : FacePicGrid(parent) {
  m_pMenu = new QMenu(this);
  m_pQuickCmpAction = new QAction(coreText(FaceWidgetTexts::kQuickCompare), m_pMenu);
  m_pMenu->addAction(m_pQuickCmpAction);
  connect(m_pQuickCmpAction, &QAction::triggered, this, &QVSearchPicWidget::onQuickCompare);
}

void QVSearchPicWidget::AddPicWidget(const QList<QJsonObject>& objects) { refill(Fill::SnappedFaces, objects); }
void QVSearchPicWidget::AddGrpFacePic(const QList<QJsonObject>& objects) { refill(Fill::GroupFaces, objects); }
void QVSearchPicWidget::AddHVPicWidget(const QList<QJsonObject>& objects) { refill(Fill::Objects, objects); }

void QVSearchPicWidget::refill(Fill fill, const QList<QJsonObject>& objects) {
  clearTiles();
  // The menu's tile went with the old page: a late choice finds none.
  m_pCurPic = nullptr;
  // These starting values are the group-face case, which therefore has no branch of its own below.
  int kind = 3;
  const char* pictureKey = "Image1";
  if (fill == Fill::SnappedFaces) {
    kind = FaceOperateObj::s_EngineType != 0 ? 2 : 1;
    pictureKey = "FaceImage";
  } else if (fill == Fill::Objects) {
    kind = 4;
    pictureKey = "ObjectImage";
  }
  for (const QJsonObject& object : objects) {
    auto* tile = new QVFaceImageWidget(FacePicTexts::picture(object, pictureKey), kind, this);
    tile->installEventFilter(this);
    if (fill == Fill::GroupFaces) {
      tile->setTitleText(object.value(QLatin1String("Name")).toString());
    } else {
      connect(tile, &QVFaceImageWidget::picIsClick, this, &QVSearchPicWidget::picClickReq);
      // Going through QVariant accepts the id as a JSON number or as a string of digits; a missing
      // key gives 0.
      tile->m_nPicId = object.value(QLatin1String("UUId")).toVariant().toLongLong();
      tile->setTitleText(FacePicTexts::snapTime(object));
      const bool face = fill == Fill::SnappedFaces;
      tile->setChNameText(FacePicTexts::channel(object, face ? QStringLiteral("Ch") : QStringLiteral("CH")));
      if (face) tile->setSimilarityText(FacePicTexts::similarity(object));
    }
    addTile(tile, object);
  }
  emit addPicFinish();
}

void QVSearchPicWidget::compareName(const QString& text) {
  for (const Tile& t : m_tiles) t.tile->setVisible(t.tile->getTitleText().contains(text, Qt::CaseInsensitive));
  update();
}

// Each path returns false, so the tile still receives the press itself.
bool QVSearchPicWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !FaceSearchMode::s_bFaceSearch) return false;
  auto* press = static_cast<QMouseEvent*>(event);
  auto* tile = qobject_cast<QVFaceImageWidget*>(watched);
  if (press->button() != Qt::RightButton || !tile) return false;
  m_pCurPic = tile;
  // localPos counts from the tile's corner: a press at (10, 20) opens the menu at (12, 22) of the
  // tile.
  const QPoint at = press->localPos().toPoint() + QPoint(kMenuOffset, kMenuOffset);
  // popup returns at once and the choice comes later through triggered, by which time the tile may
  // be deleted; hence the guarded pointer.
  m_pMenu->popup(tile->mapToGlobal(at));
  return false;
}

void QVSearchPicWidget::onQuickCompare() {
  if (m_pCurPic) emit quickCompareReq(m_pCurPic->m_nPicId);
}
