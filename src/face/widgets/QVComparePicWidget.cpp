/*
 * Fills the shared tile grid from compare records and takes ticked tiles out again; the inherited
 * tile list holds the records.
 */
#include "face/widgets/QVComparePicWidget.h"

#include "face/widgets/FacePicTexts.h"
#include "face/widgets/QVFaceImageWidget.h"

QVComparePicWidget::QVComparePicWidget(QWidget* parent) : FacePicGrid(parent) {}

void QVComparePicWidget::AddPicWidget(const QList<QJsonObject>& pics) {
  clearTiles();
  int place = 0;
  for (const QJsonObject& record : pics) {
    auto* tile = new QVFaceImageWidget(FacePicTexts::picture(record, "Image1"), m_nType, this);
    tile->setTitleText(QString::number(++place));
    addTile(tile, record);
  }
  emit addPicFinish();
}

void QVComparePicWidget::delSelPic(QList<QJsonObject>& out) {
  // The index moves on only past a tile that stays: after removing tile 0, the former tile 1 is
  // the new tile 0.
  for (int i = 0; i < m_tiles.size();) {
    if (!m_tiles.at(i).tile->isSel()) {
      ++i;
      continue;
    }
    out.append(m_tiles.at(i).record);
    removeTile(i);
  }
}
