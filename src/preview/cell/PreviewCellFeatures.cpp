/*
 * Both entry points only write a debug line with the cell's pointer.
 */
#include "preview/cell/PreviewCellFeatures.h"

#include <QDebug>

void PreviewCellFeatures::zoom(PreviewVideo* cell) { qDebug() << "zoom of cell" << cell << "not offered yet"; }

void PreviewCellFeatures::openFisheye(PreviewVideo* cell) {
  qDebug() << "fisheye of cell" << cell << "not offered yet";
}
