// The makers of the services the widgets subsystem offers to the service
// registry.
#pragma once

class Model_MsgHelper;
class QObject;
class QVNoticeApi;
class QVStyleSheet;

// REGISTRY HOOKUP: the maker of the style-sheet service reached through
// Model_ServiceLocator::getWidgetStyleSheet(). The widgets' setup function
// registers it with the service registry once the registry takes makers by
// subsystem; until then the registry's factory calls it from makeStyleSheet.
QVStyleSheet* makeStyleSheetService(QObject* parent);

// REGISTRY HOOKUP: the maker of the notice service reached through
// Model_ServiceLocator::getMsgHelper() (and Msg()), which the core reaches as
// its QVNoticeApi (api is set to the same object). No parent: the service
// lives as long as the process. The registry's factory calls it from
// makeMsgHelper until the registry takes makers by subsystem.
Model_MsgHelper* makeMsgHelperService(QVNoticeApi*& api);
