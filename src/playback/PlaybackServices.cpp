#include "playback/PlaybackServices.h"

#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/ServiceRegistry.h"
#include "playback/page/Widget_Playback.h"
#include "playback/picture/QVPicOperateObj.h"

namespace {

// Forwards the shell's calls to the playback page behind the widget.
class PlaybackPageCalls : public QVPlaybackPageApi {
 public:
  void openOrCloseSoundForPageChange(QWidget* page, bool leaving) override {
    if (auto* playback = qobject_cast<Widget_Playback*>(page)) playback->openOrCloseSoundForPageChange(leaving);
  }
  void stopAllPlayBack(QWidget* page, bool clearSegments) override {
    if (auto* playback = qobject_cast<Widget_Playback*>(page)) playback->stopAllPlayBack(clearSegments);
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
  registry.addMaker<QVPictureReplyApi>(ServiceStage::Services,
                                       [](QObject* parent) { return new QVPicOperateObj(parent); });
}
