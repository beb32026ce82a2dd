// The common widgets' services for the registry: the notice service
// (Model_MsgHelper, reached as QVNoticeApi, made with the user services and
// kept for the process) and the busy dialogs (QVWaitingDialogMakerApi).
#pragma once

class ServiceRegistry;

void registerWidgetServices(ServiceRegistry& registry);
