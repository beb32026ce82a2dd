#include "face/store/FaceCacheCloser.h"

#include "face/store/DiskThreadWrap.h"
#include "settings/QVAppSettings.h"

// Neither makes the store: at the close a store nobody used has nothing to
// remove (the folder was emptied when the face service started).
void FaceCacheCloser::deleteFaceCache() {
  DiskThreadWrap* store = DiskThreadWrap::made();
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!store || !store->isThreadWork()) return;
  store->delDisk(settings ? settings->m_facePicCacheFolder : QString());
}

bool FaceCacheCloser::storeRunning() const {
  DiskThreadWrap* store = DiskThreadWrap::made();
  return store && store->isThreadWork();
}
