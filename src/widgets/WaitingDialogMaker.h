// Makes the busy dialogs a device object shows while it waits for an answer
// (WaitingDialog without close button); none without a widget application
// (headless), where nothing can be shown.
#pragma once

#include <memory>

#include "core/services/QVServiceApis.h"

class WaitingDialogMaker : public QVWaitingDialogMakerApi {
 public:
  std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget* parent) override;
};
