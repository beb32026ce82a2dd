/*
 * Keeps a list of tiles with their records in step with a flow layout, so that selection, lookup
 * and deletion work from the list alone. addTile and removeTile change both together; whatever
 * else alters m_tiles must do the same, or the layout keeps a tile the list has lost.
 */
#include "face/widgets/FacePicGrid.h"

#include "face/widgets/QVFaceImageWidget.h"
#include "widgets/flow/QVFlowlayout.h"

FacePicGrid::FacePicGrid(QWidget* parent) : QFrame(parent) {
  m_pFlowLayout = new QVFlowlayout(this, -1, -1, -1);
  setLayout(m_pFlowLayout);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FacePicGrid::getSelPic(QList<QJsonObject>& out, bool onlyChecked) const {
  for (const Tile& t : m_tiles)
    if (!onlyChecked || t.tile->isSel()) out.append(t.record);
}

void FacePicGrid::setAllPicChkStates(bool checked) {
  for (const Tile& t : m_tiles) t.tile->setChkState(checked);
}

QList<QVFaceImageWidget*> FacePicGrid::tiles() const {
  QList<QVFaceImageWidget*> out;
  for (const Tile& t : m_tiles) out.append(t.tile);
  return out;
}

// A tile the grid does not hold gives an empty object.
QJsonObject FacePicGrid::recordOf(const QVFaceImageWidget* tile) const {
  for (const Tile& t : m_tiles)
    if (t.tile == tile) return t.record;
  return {};
}

// Works from the back, so takeAt shifts no later entries.
void FacePicGrid::clearTiles() {
  while (!m_tiles.isEmpty()) removeTile(m_tiles.size() - 1);
}

void FacePicGrid::addTile(QVFaceImageWidget* tile, const QJsonObject& record) {
  connect(tile, &QVFaceImageWidget::sendChkStatus, this, &FacePicGrid::picSelReq);
  m_pFlowLayout->addWidget(tile);
  m_tiles.append({tile, record});
}

void FacePicGrid::removeTile(int index) {
  QVFaceImageWidget* tile = m_tiles.takeAt(index).tile;
  m_pFlowLayout->removeWidget(tile);
  // A ticked tile goes without a picSelReq: whoever counts ticks recounts
  // after a deletion.
  delete tile;
}
