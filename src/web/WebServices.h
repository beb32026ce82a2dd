// The web client's setup: the remote setting (QVRemoteSettingApi) in the
// service registry, and what the web engine needs before the QApplication.
#pragma once

class ServiceRegistry;

void registerWebServices(ServiceRegistry& registry);
// Before the QApplication is made.
void prepareWebBeforeApplication();
