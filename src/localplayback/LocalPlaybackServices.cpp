#include "localplayback/LocalPlaybackServices.h"

#include "core/services/QVPageRegistry.h"

void registerLocalPlaybackPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalPlayBack, QStringLiteral("Local_PlayBack"), 1148, {}, QStringLiteral("home/Header/LocalPBTab"), {}});
  pages.addRow({kPageFileManagement, QStringLiteral("File_Management"), 650, {}, QStringLiteral("home/Header/FileTab"), {}});
}
