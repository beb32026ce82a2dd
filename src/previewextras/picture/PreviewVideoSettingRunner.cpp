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
  Dialog_Base frame(dialog, coreText(kTextTitle));
  // Bound inside its frame, so that the frame's close button hears that
  // the first answers are awaited.
  dialog->setChannel(device, channel);
  frame.activateWindow();
  frame.raise();
  frame.exec();
}
