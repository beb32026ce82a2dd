/*
 * Fills two registries at setup: page rows, each with a function that builds the page under a
 * given parent, and the services of local playback. No page is built here; the lambdas run when a
 * registry calls them, whereas the QVDevLocalPlay object is created at once.
 */
#include "localplayback/LocalPlaybackServices.h"

#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/ServiceRegistry.h"
#include "localplayback/files/Widget_FileManagement.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "localplayback/playback/qvLocalTreeModel.h"
#include "localplayback/player/QVDevLocalPlay.h"
#include "localplayback/player/QVSingleFilePlayer.h"

void registerLocalPlaybackPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalPlayBack, QStringLiteral("Local_PlayBack"), 1148, {}, QStringLiteral("home/Header/LocalPBTab"),
                [](QWidget* parent) {
                  auto* page = new Widget_LocalPlayback(parent);
                  page->setObjectName(QStringLiteral("Local_PlayBack"));
                  return page;
                }});
  pages.addRow({kPageFileManagement, QStringLiteral("File_Management"), 650, {}, QStringLiteral("home/Header/FileTab"),
                [](QWidget* parent) {
                  auto* page = new Widget_FileManagement(parent);
                  page->setObjectName(QStringLiteral("File_Management"));
                  return page;
                }});
}

void registerLocalPlaybackServices(ServiceRegistry& registry) {
  registry.install<QVLocalPlayApi>(std::make_shared<QVDevLocalPlay>());
  // Unlike the shared instance above, this hands over a maker: a player comes into being only when
  // the maker is called, with the parent it is given.
  registry.addMaker<QVVideoPlayerApi>(ServiceStage::Services,
                                      [](QObject* parent) { return new QVSingleFilePlayer(parent); });
  registry.addObjectMaker<qvLocalTreeModel>(ServiceStage::Services,
                                            [](QObject* parent) { return new qvLocalTreeModel(parent); });
}
