#include "previewextras/picture/PreviewVideoSettingRunner.h"

#include "core/services/QVTextSource.h"
#include "previewextras/picture/PreviewVideoSetting.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {
constexpr int kTextTitle = 311;
}  // namespace

void PreviewVideoSettingRunner::run(devBase* device, qvChannelData* channel) {
  // The frame owns the dialog and destroys it with itself, which ends the
  // dialog's own live session.
  auto* dialog = new PreviewVideoSetting();
  dialog->setChannel(device, channel);
  Dialog_Base frame(dialog, coreText(kTextTitle));
  frame.activateWindow();
  frame.raise();
  frame.exec();
}
