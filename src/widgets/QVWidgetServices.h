// The services the widgets subsystem offers to the service registry: the
// notice service (Model_MsgHelper, reached as QVNoticeApi, made with the
// user services and kept for the process), the style-sheet service
// (QVStyleSheet, reached by its class) and the busy dialogs
// (QVWaitingDialogMakerApi).
#pragma once

class QObject;
class QVStyleSheet;
class ServiceRegistry;

// The widgets' setup function: registers the makers above.
void registerWidgetServices(ServiceRegistry& registry);

// The maker of the style-sheet service.
QVStyleSheet* makeStyleSheetService(QObject* parent);
