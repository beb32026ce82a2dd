/*
 * Puts a dialogs implementation into the service registry, so that callers reach the fisheye
 * window and the picture settings through the core interface. A fisheye run is modal: the stored
 * button selection goes into the window, the dialog loop runs, and the selection is read back into
 * the same array.
 */
#include "preview/fisheye/FisheyeServices.h"

#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVPreviewDialogsApi.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/fisheye/FisheyeWidget.h"
#include "previewextras/picture/PreviewVideoSettingRunner.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

class FisheyeDialogs : public QVPreviewDialogsApi {
 public:
  void runFisheye(qvChannelData* channel, std::array<int, 5>& buttons) override {
    if (!channel || !channel->getDevice()) return;
    // The frame owns the window and destroys it with itself.
    auto* window = new FisheyeWidget(channel);
    // Done before exec, so that the stored mode is already chosen when the first show starts the
    // session.
    window->setBtnStatus(buttons);
    Dialog_Base frame(window, coreText(kTextFisheye));
    frame.setMaxOrMinEnable(true);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    // The window is still alive here because the frame dies at the end of the function; the
    // buttons must be read before that.
    window->stopPreview();
    window->getBtnStatus(buttons);
  }
  // The picture settings come with the live-view extras.
  void runPictureSettings(devBase* device, qvChannelData* channel) override {
    PreviewVideoSettingRunner::run(device, channel);
  }
};

}  // namespace

void registerFisheyeServices(ServiceRegistry& registry) {
  registry.install<QVPreviewDialogsApi>(std::make_shared<FisheyeDialogs>());
}
