// The grid of one page of pictures a device returned: snapped faces,
// persons of a face group or snapped human and vehicle objects, one tile
// each, the tile kept beside the very JSON object it shows. The operator
// ticks tiles, filters them by title, and in face search mode opens the
// quick-compare menu on a tile with the right button.
//
//   fill             kind       picture        title         channel   similarity
//   AddPicWidget     1, 2 (*)   "FaceImage"    snap time     "Ch"n     "Similarity"
//   AddGrpFacePic    3          "Image1"       "Name"        -         -
//   AddHVPicWidget   4          "ObjectImage"  snap time     "CH"n     -
//   (*) 2 while FaceOperateObj::s_EngineType is not 0.
// Snapped faces and objects carry "UUId" as the tile id and forward the
// tile's press as picClickReq; group faces do neither.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "face/widgets/FacePicGrid.h"
#include "face/widgets/QVFaceImageWidget.h"

class QAction;
class QMenu;

class QVSearchPicWidget : public FacePicGrid {
  Q_OBJECT

 public:
  explicit QVSearchPicWidget(QWidget* parent = nullptr);

  void AddPicWidget(const QList<QJsonObject>& objects);
  void AddGrpFacePic(const QList<QJsonObject>& objects);
  void AddHVPicWidget(const QList<QJsonObject>& objects);
  // Shows the tiles whose title contains the text (case-insensitive), hides
  // the others; an empty text shows all.
  void compareName(const QString& text);

  QMenu* menu() const { return m_pMenu; }
  QAction* quickCompareAction() const { return m_pQuickCmpAction; }
  // The tile the menu was opened on; null after a refill.
  QVFaceImageWidget* menuTile() const { return m_pCurPic; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void picClickReq(qint64 id);
  void quickCompareReq(qint64 id);

 private:
  enum class Fill { SnappedFaces, GroupFaces, Objects };
  void refill(Fill fill, const QList<QJsonObject>& objects);
  void onQuickCompare();

  QMenu* m_pMenu = nullptr;
  QAction* m_pQuickCmpAction = nullptr;
  QPointer<QVFaceImageWidget> m_pCurPic;
};
