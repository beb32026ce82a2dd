/*
 * Connects remote playback to the rest of the program through two registries, so that callers need
 * only the interfaces and not the playback classes. One function adds the page's row with the
 * function that builds the page; the other installs two small adapters and a maker for the picture
 * service. The adapters hold no state and pass each call straight on.
 */
#include "playback/PlaybackServices.h"

#include <memory>

#include "core/services/QVEventPlayerApi.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/ServiceRegistry.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/page/Widget_Playback.h"
#include "playback/picture/QVPicOperateObj.h"

namespace {

// Forwards the shell's calls to the playback page behind the widget.
class PlaybackPageCalls : public QVPlaybackPageApi {
 public:
  void openOrCloseSoundForPageChange(QWidget* page, bool leaving) override {
    // The cast gives null for a null page or one of another class, so the shell may pass any page
    // and the call is then dropped.
    if (auto* playback = qobject_cast<Widget_Playback*>(page)) playback->openOrCloseSoundForPageChange(leaving);
  }
  void stopAllPlayBack(QWidget* page, bool clearSegments) override {
    if (auto* playback = qobject_cast<Widget_Playback*>(page)) playback->stopAllPlayBack(clearSegments);
  }
};

// The one-channel window in the face page's mode, searching around the
// event.
class EventPlayerMaker : public QVEventPlayerApi {
 public:
  QWidget* makeEventPlayer(qvChannelData* channel, const QDateTime& time) override {
    // Nothing here keeps the pointer, so the window's lifetime is up to the caller, who receives
    // it with the search already requested.
    auto* player = new Widget_Playback_Fisheye(nullptr, 1);
    player->searchRecFile(channel, 0, time);
    return player;
  }
};

}  // namespace

void registerPlaybackPages(QVPageRegistry& pages) {
  pages.addRow({kPageRemotePlayBack, QStringLiteral("Remote_PlayBack"), 216, {}, QStringLiteral("home/Header/RemotePBTab"),
                [](QWidget* parent) {
                  auto* page = new Widget_Playback(parent);
                  page->setObjectName(QStringLiteral("Remote_PlayBack"));
                  return page;
                }});
}

void registerPlaybackServices(ServiceRegistry& registry) {
  registry.install<QVPlaybackPageApi>(std::make_shared<PlaybackPageCalls>());
  registry.install<QVEventPlayerApi>(std::make_shared<EventPlayerMaker>());
  // Registered as a maker, not an instance, because the object takes the parent that is handed
  // over when it is made.
  registry.addMaker<QVPictureReplyApi>(ServiceStage::Services,
                                       [](QObject* parent) { return new QVPicOperateObj(parent); });
}
