#include "device/groups/GroupPageBoxes.h"

#include "core/services/QVTextSource.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

bool askGroupPage(int textId, int titleId) {
  Dialog_Base frame(new Widget_ConfirmBox(coreText(textId)), coreText(titleId), nullptr, true, 0);
  return frame.exec() == ResultConfirmed;
}

void tellGroupPage(int textId, int titleId) {
  auto* box = new Widget_ConfirmBox(coreText(textId));
  box->hideCancelBtn();
  Dialog_Base frame(box, coreText(titleId), nullptr, true, 0);
  frame.exec();
}
