#include "localrecord/LocalRecordServices.h"

#include "core/services/QVPageRegistry.h"

void registerLocalRecordPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalRecord, QStringLiteral("Local_Record"), 1152, {}, QStringLiteral("home/Header/RecordTab"), {}});
}
