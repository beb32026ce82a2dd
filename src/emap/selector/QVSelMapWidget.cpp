/*
 * Shows a flow of map tiles behind an add tile and keeps them in step with the model. m_tiles
 * links each tile to its QVEmap, and clicks, edits and deletions find their map through it.
 * Adding, modifying and deleting each run a modal dialog first and change the model and the tiles
 * only after it was accepted. Init rebuilds the map tiles from the model, while the other
 * operations touch single tiles.
 */
#include "emap/selector/QVSelMapWidget.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmap.h"
#include "emap/selector/EmapSelectorLog.h"
#include "emap/selector/QVAddEmapWidget.h"
#include "emap/selector/QVEmapMapTile.h"
#include "emap/selector/QVEmapPictureFile.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/flow/QVFlowlayout.h"

namespace {

constexpr int kTextAddTitle = 1203;
constexpr int kTextModifyTitle = 1204;
constexpr int kTextDeleteQuestion = 1205;
constexpr int kTextPrompt = 312;
// For a map tile this includes the 30-pixel bar, which leaves a height of 180 for the picture; the
// add tile gives the full size to its picture.
const QSize kTileSize(235, 210);

}  // namespace

QVSelMapWidget::QVSelMapWidget(QWidget* parent, QVEMapsModel* model, const QString& folder)
    : QFrame(parent), m_model(model ? model : Model_ServiceLocator::service<QVEMapsModel>()), m_folder(folder) {
  setObjectName(QStringLiteral("QVSelMapWidget"));
  m_layout = new QVFlowlayout(this, 27, 20, 27);
  m_addTile = new QVEmapMapTile(pngResUrl(QStringLiteral("emap/AddMap")), false, this);
  m_addTile->setObjectName(QStringLiteral("m_pAddMapTile"));
  m_addTile->setWidgetSize(kTileSize, false);
  m_addTile->installEventFilter(this);
  m_layout->addWidget(m_addTile);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Runs after the add tile entered the layout, so the map tiles follow it.
  Init();
  // deleteMap can run inside the clicked signal of a button on the very tile it removes. The
  // queued connection puts the deletion off until control is back in the event loop; a direct call
  // would destroy the button while its signal is still being delivered.
  connect(
      this, &QVSelMapWidget::removeMapWidget, this,
      [](QWidget* widget) {
        widget->setParent(nullptr);
        delete widget;
      },
      Qt::QueuedConnection);
}

QVSelMapWidget::~QVSelMapWidget() = default;

QVEmapMapTile* QVSelMapWidget::makeTile(QVEmap* map) {
  auto* tile = new QVEmapMapTile(map->Path, true, this);
  tile->setWidgetSize(kTileSize, true);
  tile->setNameText(map->Name);
  tile->installEventFilter(this);
  connect(tile, &QVEmapMapTile::ModifyOrDelReq, this, &QVSelMapWidget::ModifyOrDelRsp);
  m_layout->addWidget(tile);
  // The tile only refers to the map: neither Init nor deleteMap frees the record itself when the
  // tile goes.
  m_tiles.insert(tile, map);
  return tile;
}

// Deletes the old tiles at once, so it must not be called from a tile's own signal or event
// handler. Without a model only the add tile remains.
void QVSelMapWidget::Init() {
  for (QVEmapMapTile* tile : m_tiles.keys()) {
    m_layout->removeWidget(tile);
    tile->setParent(nullptr);
    delete tile;
  }
  m_tiles.clear();
  if (!m_model) return;
  for (QVEmap* map : m_model->toList()) makeTile(map);
}

QVEmapMapTile* QVSelMapWidget::tileOf(const QVEmap* map) const {
  // Compares addresses, so a copy of a record finds no tile even if its ID is the same.
  for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it)
    if (it.value() == map) return it.key();
  return nullptr;
}

bool QVSelMapWidget::eventFilter(QObject* watched, QEvent* event) {
  auto* tile = qobject_cast<QVEmapMapTile*>(watched);
  if (!tile) return false;
  if (event->type() == QEvent::MouseButtonPress && tile == m_addTile &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    addMaps();
  } else if (event->type() == QEvent::MouseButtonDblClick && tile != m_addTile &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_tiles.contains(tile)) {
    emit openEmapEdit(m_tiles.value(tile), nullptr);
  }
  // Returning false after handling too lets the tile process the event as usual.
  return false;
}

// Takes ownership of the records passed in. With three maps of which the second is refused, the
// first is kept and returned, while the second and third are deleted together with their staged
// files.
QList<QVEmap*> QVSelMapWidget::keepNewMaps(QList<QVEmap*> maps) {
  QList<QVEmap*> kept;
  const QVEmapPictureFile pictures(m_folder);
  while (!maps.isEmpty()) {
    QVEmap* map = maps.takeFirst();
    if (!m_model || !m_model->addEmap(map)) {
      qCWarning(lcEmapSelector) << "map not stored:" << map->Name;
      // Back to the front of the list, so the cleanup below covers it along with the maps not yet
      // tried.
      maps.prepend(map);
      break;
    }
    kept << map;
    // The staged picture takes the map's own name now the map has its ID.
    const QString settled = pictures.settle(map->Path, map->ID);
    if (settled.isEmpty()) continue;  // the staged file still serves the map
    QVEmap changed(*map);
    changed.Path = settled;
    if (!m_model->modifyEmap(&changed)) qCWarning(lcEmapSelector) << "map" << map->ID << "picture path not stored";
  }
  for (QVEmap* refused : qAsConst(maps)) {
    // The folder test keeps a picture that lies elsewhere, such as the operator's own source file,
    // from being deleted.
    if (pictures.isInFolder(refused->Path)) QFile::remove(refused->Path);
    delete refused;
  }
  return kept;
}

void QVSelMapWidget::addMaps() {
  auto* body = new QVAddEmapWidget(nullptr, nullptr, m_model, m_folder);
  Dialog_Base frame(body, coreText(kTextAddTitle), nullptr, true, 0);
  if (frame.exec() != ResultAccepted) return;
  QList<QVEmap*> created = body->m_result;
  // Emptying the dialog's list leaves the records with one holder, keepNewMaps, which deletes
  // those that are refused.
  body->m_result.clear();
  for (QVEmap* map : keepNewMaps(created)) makeTile(map);
}

void QVSelMapWidget::ModifyOrDelRsp(bool bMod) {
  auto* tile = qobject_cast<QVEmapMapTile*>(sender());
  // Called outside a signal, sender() is null and nothing happens. The lookup also turns away a
  // tile that was already removed from m_tiles.
  if (!tile || !m_tiles.contains(tile)) return;
  if (bMod)
    modifyMap(tile);
  else
    deleteMap(tile);
}

void QVSelMapWidget::modifyMap(QVEmapMapTile* tile) {
  QVEmap* map = m_tiles.value(tile);
  if (!map || !m_model) return;
  auto* body = new QVAddEmapWidget(this, map, m_model, m_folder);
  Dialog_Base frame(body, coreText(kTextModifyTitle), nullptr, true, 0);
  if (frame.exec() != ResultAccepted || !m_model->modifyEmap(map)) return;
  // Loads the file again even if the path is unchanged, since its content may differ.
  tile->setLabDrawPic(map->Path);
  tile->setNameText(map->Name);
}

void QVSelMapWidget::deleteMap(QVEmapMapTile* tile) {
  QVEmap* map = m_tiles.value(tile);
  if (!map || !m_model) return;
  Dialog_Base frame(new Widget_ConfirmBox(coreText(kTextDeleteQuestion)), coreText(kTextPrompt), nullptr, true, 0);
  if (frame.exec() != ResultConfirmed) return;
  m_model->removeEMap(map);
  // The tile lives on until the queued deletion, so it leaves m_tiles and is hidden first; a late
  // click then finds no map.
  m_tiles.remove(tile);
  m_layout->removeWidget(tile);
  tile->hide();
  emit removeMapWidget(tile);
}
