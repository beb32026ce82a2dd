/*
 * Wraps a Widget_ConfirmBox in a Dialog_Base and blocks in exec() until it closes; askGroupPage
 * counts every result but ResultConfirmed as a no.
 */
#include "device/groups/GroupPageBoxes.h"

#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

bool askGroupPage(const QString& text, const QString& title) {
  Dialog_Base frame(new Widget_ConfirmBox(text), title, nullptr, true, 0);
  return frame.exec() == ResultConfirmed;
}

void tellGroupPage(const QString& text, const QString& title) {
  auto* box = new Widget_ConfirmBox(text);
  box->hideCancelBtn();
  Dialog_Base frame(box, title, nullptr, true, 0);
  frame.exec();
}
