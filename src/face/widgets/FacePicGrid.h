// What the face pages' grids of picture tiles share: a flow of tiles, each
// kept with the JSON record it shows in display order (so that ticked
// records come back in the order the operator sees them), the relay of
// every tile's check box as picSelReq, and the refill that deletes the old
// tiles. The compare grid and the result grid build on it.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>

class QVFaceImageWidget;
class QVFlowlayout;

class FacePicGrid : public QFrame {
  Q_OBJECT

 public:
  explicit FacePicGrid(QWidget* parent = nullptr);

  // Appends the records of the ticked tiles (of every tile when onlyChecked
  // is false) in display order; out keeps what it held.
  void getSelPic(QList<QJsonObject>& out, bool onlyChecked = true) const;
  // Ticks or unticks every tile, hidden ones too; each tile whose state
  // changes emits picSelReq once.
  void setAllPicChkStates(bool checked);

  // The tiles in display order.
  QList<QVFaceImageWidget*> tiles() const;
  QJsonObject recordOf(const QVFaceImageWidget* tile) const;
  int count() const { return m_tiles.size(); }

 signals:
  void addPicFinish();
  void picSelReq(int state);

 protected:
  // Removes every tile from the flow and deletes it.
  void clearTiles();
  // Adds the tile at the end of the flow with the record it shows.
  void addTile(QVFaceImageWidget* tile, const QJsonObject& record);
  // Takes the tile out of the flow and the grid and deletes it.
  void removeTile(int index);

  struct Tile {
    QVFaceImageWidget* tile = nullptr;
    QJsonObject record;
  };
  QList<Tile> m_tiles;
  QVFlowlayout* m_pFlowLayout = nullptr;
};
