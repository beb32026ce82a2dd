/*
 * Shows one page of pictures as tiles on a flow layout. Each fill destroys the old tiles, builds
 * new ones from the picture objects and then signals that it has finished. The layout holds the
 * page order, while the map ties each tile to its picture object.
 */
#include "playback/picture/QVPicPlayBackWidget.h"

#include <QJsonArray>

#include "playback/picture/DevicePicture.h"
#include "playback/picture/QVPlayBackImageWidget.h"
#include "widgets/flow/QVFlowlayout.h"

QVPicPlayBackWidget::QVPicPlayBackWidget(QWidget* parent) : QWidget(parent) {
  m_pFlowLayout = new QVFlowlayout(this, -1, -1, -1);
  setLayout(m_pFlowLayout);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QVPicPlayBackWidget::AddPlayBackPicWidget(QList<QJsonObject> pictures) {
  // The keys dangle once deleted, but the loop only walks the map's nodes, and the map is cleared
  // before new tiles go in.
  for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
    m_pFlowLayout->removeWidget(it.key());
    // The selection is a guarded pointer: it clears itself with its tile.
    delete it.key();
  }
  m_tiles.clear();
  for (int i = 0; i < pictures.size(); ++i) {
    const QJsonObject& picture = pictures.at(i);
    auto* tile = new QVPlayBackImageWidget(DevicePicture::decodeImage(picture.value(QStringLiteral("Image"))),
                                           picture.value(QStringLiteral("Channel")).toInt(),
                                           picture.value(QStringLiteral("Time")).toArray(), this);
    if (i == 0) tile->DrawColorRect();
    m_pFlowLayout->addWidget(tile);
    m_tiles.insert(tile, picture);
  }
  emit addPicPlayBackFinish();
}

// Read from the layout because the map is sorted by pointer, which says nothing about the page
// order.
QList<QVPlayBackImageWidget*> QVPicPlayBackWidget::tiles() const {
  QList<QVPlayBackImageWidget*> out;
  for (int i = 0; i < m_pFlowLayout->count(); ++i)
    if (auto* tile = qobject_cast<QVPlayBackImageWidget*>(m_pFlowLayout->itemAt(i)->widget())) out.append(tile);
  return out;
}
