/* Status codes carried by the network SDK's status callbacks. C and C++
 * include this header: the device SDK wrapper turns the codes into its own
 * texts, tools and tests compare against the names instead of numbers. The
 * names the SDK writes into its log next to the codes are in
 * sdk/net/msg/NetLog.h. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
enum QVNetStatus : uint32_t {
#else
enum QVNetStatus {
#endif
  /* Connection */
  QVNetMsgConnectStart = 0,
  QVNetMsgConnectSuccess = 1,
  QVNetMsgConnectFail = 2,
  QVNetMsgConnectClosed = 3,
  QVNetMsgConnectStop = 4,  /* log only: a stop silences callbacks */
  QVNetMsgLoginRequest = 100,
  QVNetMsgLoginSuccess = 101,
  QVNetMsgLoginUserLogined = 102,
  QVNetMsgLoginNoUserName = 103,
  QVNetMsgLoginPasswordError = 104,
  QVNetMsgLoginFail = 105,
  QVNetMsgLoginNoRight = 106,
  QVNetMsgIpFilter = 107,
  QVNetMsgOverMaxUser = 108,
  QVNetMsgLoginUserDisable = 110,
  QVNetMsgLoginForceChangePWD = 111,
  QVNetMsgLoginForceCloseBrowser = 112,
  QVNetTypeP2P = 121,
  QVNetTypeP2PRelay = 122,
  /* Results of the one-shot push connections; their log text is "MsgInfo". */
  QVNetMsgPushParamSent = 123,
  QVNetMsgPushParamFail = 124,
  QVNetMsgSavePasswordSent = 125,
  QVNetMsgSavePasswordFail = 126,
  QVNetMsgAdminIsLogin = 150,
  /* Live preview */
  QVNetMsgPreviewWaitLogin = 200,
  QVNetMsgPreviewOpenStream = 201,
  QVNetMsgPreviewOpenStreamSuccess = 202,
  QVNetMsgPreviewOpenStreamFail = 203,
  QVNetMsgPreviewStreamClosed = 204,
  QVNetMsgPreviewMaxPrevNumErr = 208,
  QVNetMsgPreviewNetworkFrameArrive = 209,
  /* Downloads */
  QVNetMsgDownloadRecordClosed = 290,
  QVNetMsgDownloadRecordOK = 291,
  QVNetMsgDownloadRecordNoFile = 292,
  QVNetMsgDownloadRecordFail = 293,
  QVNetMsgDownloadRecordStoreFail = 294,
  QVNetMsgDownloadRecordPercent = 295,
  /* Remote playback, device pictures and shared refusals */
  QVNetMsgRecordPlayClosed = 300,
  QVNetMsgRecordPlayNoData = 301,
  QVNetMsgRecordPlayWaitLogin = 302,
  QVNetMsgRecordPlayOpenStream = 303,
  QVNetMsgRecordPlayOpenStreamSuccess = 304,
  QVNetMsgRecordPlayOpenStreamFail = 305,
  QVNetMsgRecordPlayDevicePlayback = 306,
  QVNetMsgRecordPlayHDDFormat = 307,
  QVNetMsgNoBandWidth = 308,
  QVNetMsgNoPreviewAuth = 309,        /* 309 from a live preview */
  QVNetMsgRecordPlayIFrameEnd = 309,  /* 309 from a playback or device pictures */
  QVNetMsgNoPlaybackAuth = 310,
  QVNetMsgIsModifyHdd = 311,
  QVMetMsgPreviewActivateFaile = 323,
  QVNetMsgRecordPlayNetworkFrameArrive = 324,
  /* Talk */
  QVNetMsgDualtalkClosed = 350,
  /* Firmware upgrade */
  QVNetMsgRemoteUpgradeClosed = 390,
  QVNetMsgRemoteUpgradeOK = 391,
  QVNetMsgRemoteUpgradeReadFileFail = 392,
  QVNetMsgRemoteUpgradeInvalidFile = 393,
  QVNetMsgRemoteUpgradePercent = 394,
  QVNetMsgRemoteUpgradeVerError = 395,
  QVNetMsgRemoteUpgrading = 396,
  QVNetMsgRemoteUpgradeVerSame = 397,
  QVNetMsgRemoteUpgradeLanguageError = 398,
  QVNetMsgRemoteInUserInterface = 399,
  QVNetMsgRemoteUpgradeIPCPercent = 402,
  MsgRemoteUpgradeWriteFlashInProgress = 764,
  /* Talk refused because the device is busy (also the errno-style SDK error). */
  QVNetEDualtalkBusy = 0xE1010001u  /* C compilers make the enum unsigned */
};

/* The alarm callback, not the status callback, carries a login refused for the
 * client's address: MsgSubType 113 (the wrapper's "QVNetMsgLoginForbidIP"). */
static const uint16_t kQVNetAlarmLoginForbidIP = 113;
