#include "face/FaceServices.h"

#include "core/services/QVPageRegistry.h"

void registerFacePages(QVPageRegistry& pages) {
  pages.addRow({kPageFaceId, QStringLiteral("Face_ID"), 1153, {}, QStringLiteral("home/Header/FaceTab"), {}});
}
