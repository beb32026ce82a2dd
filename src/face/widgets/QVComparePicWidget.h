// The grid of compare pictures (the face page's compare list, the face
// record dialog's compare grid): one tile per compare picture record,
// titled by its place from 1, its picture the record's "Image1".
#pragma once

#include <QJsonObject>
#include <QList>

#include "face/widgets/FacePicGrid.h"

class QVComparePicWidget : public FacePicGrid {
  Q_OBJECT

 public:
  explicit QVComparePicWidget(QWidget* parent = nullptr);

  // Replaces every tile by one tile per record; emits addPicFinish, also
  // for an empty list.
  void AddPicWidget(const QList<QJsonObject>& pics);
  // Deletes the ticked tiles and appends their records to out (display
  // order); the other tiles keep their titles.
  void delSelPic(QList<QJsonObject>& out);
  // The display type of the tiles made from now on; existing tiles keep
  // theirs.
  void setType(int type) { m_nType = type; }
  int type() const { return m_nType; }

 private:
  int m_nType = 0;
};
