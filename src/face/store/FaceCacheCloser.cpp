#include "face/store/FaceCacheCloser.h"

#include "face/store/DiskThreadWrap.h"
#include "settings/QVAppSettings.h"

void FaceCacheCloser::deleteFaceCache() {
  DiskThreadWrap* store = DiskThreadWrap::getDkWrap();
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!store || !store->isThreadWork()) return;
  store->delDisk(settings ? settings->m_facePicCacheFolder : QString());
}

bool FaceCacheCloser::storeRunning() const {
  DiskThreadWrap* store = DiskThreadWrap::getDkWrap();
  return store && store->isThreadWork();
}
