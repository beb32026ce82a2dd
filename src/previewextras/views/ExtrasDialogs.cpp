/*
 * Runs each question in a frame on the stack, so the call blocks until the operator answers and
 * the frame goes on return.
 */
#include "previewextras/views/ExtrasDialogs.h"

#include "core/services/QVTextSource.h"
#include "previewextras/views/QVModifyNameDialog.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
constexpr int kTextPrompt = 312;
}  // namespace

QString askExtrasName(const QString& title, const QList<QString>& names, const QString& current) {
  auto* body = new QVModifyNameDialog();
  body->setNameList(names, current);
  Dialog_Base frame(body, title, nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  if (frame.exec() != ResultAccepted) return QString();
  // Null is reserved for cancelling, so a null text from the edit must not be passed on as it is.
  const QString name = body->getName();
  return name.isNull() ? QString(QLatin1String("")) : name;
}

bool confirmExtras(const QString& message) {
  Dialog_Base frame(new Widget_ConfirmBox(message), coreText(kTextPrompt), nullptr, true, 0);
  frame.activateWindow();
  frame.raise();
  return frame.exec() == ResultConfirmed;
}
