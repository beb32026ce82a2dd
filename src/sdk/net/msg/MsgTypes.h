// The catalogue of the device protocol: the message types (MsgType), the
// sub-types (MsgSubType) that carry a meaning of their own, and the reply codes
// (AckFlag) that the SDK and the device simulator act on. The values are the
// devices'; every part of the network SDK and the simulator names them from
// here.
#pragma once

#include <cstdint>

namespace qvnet {

// ---- message types ----
constexpr uint16_t kMsgTypeUserLogin = 31;   // login body (80 bytes, or 520 in the hashed form)
// The login message of OEM types 1, 3, 4, 6 and 7; every other OEM type logs
// in with kMsgTypeUserLogin.
constexpr uint16_t kMsgTypeUserLoginOem1 = 617;
constexpr uint16_t kMsgTypeUserLoginOem3 = 619;
constexpr uint16_t kMsgTypeUserLoginOem4 = 622;
constexpr uint16_t kMsgTypeUserLoginOem6 = 624;
constexpr uint16_t kMsgTypeUserLoginOem7 = 627;
constexpr uint16_t kMsgTypeHeartbeat = 32;
constexpr uint16_t kMsgTypeOpenLive = 71;    // open a live stream on a session socket
constexpr uint16_t kMsgTypeUdpToken = 81;    // datagram announcing a UDP stream's token
constexpr uint16_t kMsgTypeUdpBind = 82;     // bind a live stream to UDP
constexpr uint16_t kMsgTypeUdpClose = 83;    // close a UDP stream
constexpr uint16_t kMsgTypeForceIFrame = 87;
constexpr uint16_t kMsgTypeSetNetworkOld = 12;     // LAN: network settings, the older 116-byte body
constexpr uint16_t kMsgTypeSetNetwork = 13;        // LAN: network settings, 744-byte body
constexpr uint16_t kMsgTypePtz = 101;
constexpr uint16_t kMsgTypeRecordSearch = 111;     // record files as 28-byte items
constexpr uint16_t kMsgTypeRecordSearchNew = 112;  // record files as 48-byte items
constexpr uint16_t kMsgTypeRecordPlayOpen = 121;   // remote playback on a session socket
constexpr uint16_t kMsgTypeRecordPlayData = 122;   // flow control: send more / stop sending
constexpr uint16_t kMsgTypeRecordPlayRepos = 123;  // reposition a playback
constexpr uint16_t kMsgTypeRecordPlayControl = 124;  // speed and reverse codes
constexpr uint16_t kMsgTypeDownloadRecord = 131;
constexpr uint16_t kMsgTypeDualtalkOld = 141;
constexpr uint16_t kMsgTypeDualtalkHalfDuplex = 142;
constexpr uint16_t kMsgTypeDualtalkFullDuplex = 143;
constexpr uint16_t kMsgTypeDualtalkAnalog = 145;
constexpr uint16_t kMsgTypeParamQuery = 211;       // binary parameter block, current values
constexpr uint16_t kMsgTypeParamSave = 216;
constexpr uint16_t kMsgTypeParamDefaults = 217;    // binary parameter block, factory values
constexpr uint16_t kMsgTypeAlarmParamOpen = 282;   // alarm parameter channel on a session socket
constexpr uint16_t kMsgTypeAlarmParamText = 283;
constexpr uint16_t kMsgTypeQueryLog = 328;         // device log on a session socket
constexpr uint16_t kMsgTypePicture = 277;          // stored device pictures on a session socket
constexpr uint16_t kMsgTypeCapture = 306;          // device snapshot on a session socket
constexpr uint16_t kMsgTypePushParam = 335;        // one-shot push of a parameter block
constexpr uint16_t kMsgTypeStatusBlock = 367;
constexpr uint16_t kMsgTypeIFrameOpen = 404;       // key-frame capture of recordings
constexpr uint16_t kMsgTypeIFrameRepos = 405;
constexpr uint16_t kMsgTypeDownloadPicture = 406;
constexpr uint16_t kMsgTypeParamImport = 414;      // parameter file import on a session socket
constexpr uint16_t kMsgTypeParamExport = 415;      // parameter file export on a session socket
constexpr uint16_t kMsgTypeSavePassword = 416;     // one-shot push of a password block
constexpr uint16_t kMsgTypeJson = 429;             // JSON parameters
constexpr uint16_t kMsgTypeTiming = 721;           // time sync on a session socket
constexpr uint16_t kMsgTypeUpgradeFirmware98c = 729;  // firmware upgrade, parts the device asks for
constexpr uint16_t kMsgTypeUpgradeRawStream = 730;    // firmware upgrade, the file as bare bytes
constexpr uint16_t kMsgTypePlaybackThumbnails = 811;  // one picture per recording
constexpr uint16_t kMsgTypeChannelThumbnails = 812;   // one snapshot per channel
constexpr uint16_t kMsgTypeAlarmReport = 890;      // requested status reports, and status requests
constexpr uint16_t kMsgTypeAlarmPushed = 891;      // alarms the device raises by itself
constexpr uint16_t kMsgTypeSubscribe = 896;        // alarm subscription on or off
constexpr uint16_t kMsgTypeUpgradeFirmware = 5139;    // firmware upgrade, parts the device asks for
constexpr uint16_t kMsgTypeUpgradeCameras = 5140;     // firmware upgrade of the IP cameras, whole file
constexpr uint16_t kMsgTypeLogin = 10000;          // the SRP-6 handshake messages
constexpr uint16_t kMsgTypeEnvelope = 10003;       // sealed envelope around another message

// Request types whose replies only asynchronous requests take.
constexpr uint16_t kAsyncOnlyMsgTypes[] = {301, 302, 303, 309, 321, 323, 327, 331, 333, 336, 337, 338, 339,
                                           365, 366, 367, 369, 403, 412, 413, 419, 420, 421, 422, 425, 427,
                                           436, 438, 626, 710};
// Asynchronous request types whose entry stays registered after each reply;
// registering one again under the same Seq replaces it.
constexpr uint16_t kStandingAsyncMsgTypes[] = {309, 331};

constexpr bool IsAsyncOnlyMsgType(uint16_t msgType) {
  for (uint16_t t : kAsyncOnlyMsgTypes)
    if (t == msgType) return true;
  return false;
}

constexpr bool IsStandingAsyncMsgType(uint16_t msgType) {
  for (uint16_t t : kStandingAsyncMsgTypes)
    if (t == msgType) return true;
  return false;
}

// Every form of the login message (kMsgTypeUserLogin and its OEM variants).
constexpr bool IsUserLoginMsgType(uint16_t msgType) {
  return msgType == kMsgTypeUserLogin || msgType == kMsgTypeUserLoginOem1 || msgType == kMsgTypeUserLoginOem3 ||
         msgType == kMsgTypeUserLoginOem4 || msgType == kMsgTypeUserLoginOem6 ||
         msgType == kMsgTypeUserLoginOem7;
}

// ---- sub-types ----
constexpr uint16_t kMsgSubTypeHashedLogin = 621;   // the 520-byte login body of OEM type 5
constexpr uint16_t kMsgSubTypeClientHello = 10001; // handshake: the client's A and identity
constexpr uint16_t kMsgSubTypeClientProof = 10002; // handshake: the client's proof M1
constexpr uint16_t kMsgSubTypeSubscribeOn = 196;
constexpr uint16_t kMsgSubTypeSubscribeOff = 198;
// Flow control of a playback (kMsgTypeRecordPlayData).
constexpr uint16_t kMsgSubTypeSendMore = 121;
constexpr uint16_t kMsgSubTypeStopSending = 122;
// Replies handed to asynchronous requests by their sub-type.
constexpr uint16_t kMsgSubTypeDetailItems = 101;
constexpr uint16_t kMsgSubTypeOutlineItems = 102;
constexpr uint16_t kMsgSubTypePictureList = 104;  // also: the stored-picture query (kMsgTypeRecordSearch)
constexpr uint16_t kMsgSubTypeResult = 105;       // also: the stored-picture delete (kMsgTypeRecordSearch)
constexpr uint16_t kMsgSubTypeUnpackedBlocks = 723;
// Status reports and alarms (kMsgTypeAlarmReport, kMsgTypeAlarmPushed).
constexpr uint16_t kMsgSubTypeAlarmPir = 187;
constexpr uint16_t kMsgSubTypeAlarmVideoLoss = 189;
constexpr uint16_t kMsgSubTypeDevState = 190;
constexpr uint16_t kMsgSubTypeAlarmMotion = 191;
constexpr uint16_t kMsgSubTypeAlarmIo = 192;
constexpr uint16_t kMsgSubTypeAllStatus = 610;
constexpr uint16_t kMsgSubTypeChannelStatus = 611;

// ---- reply codes (AckFlag) ----
constexpr uint16_t kAckUnsupported = 1;           // refused: the request is not served
constexpr uint16_t kAckAdminLoggedIn = 3;
constexpr uint16_t kAckUserLoggedIn = 10;
constexpr uint16_t kAckNoUserName = 11;
constexpr uint16_t kAckPasswordError = 12;
constexpr uint16_t kAckIpFiltered = 13;
constexpr uint16_t kAckUserDisabled = 14;
constexpr uint16_t kAckForceChangePassword = 15;
constexpr uint16_t kAckForceCloseBrowser = 16;
constexpr uint16_t kAckForbiddenIp = 18;
constexpr uint16_t kAckDualtalkBusy = 20;
constexpr uint16_t kAckNoRight = 50;
constexpr uint16_t kAckUpgrading = 60;
constexpr uint16_t kAckVersionError = 61;
constexpr uint16_t kAckVersionSame = 63;
constexpr uint16_t kAckLanguageError = 64;
constexpr uint16_t kAckTooManyStreams = 65;     // the device's preview limit
constexpr uint16_t kAckTooManyUsers = 66;
constexpr uint16_t kAckInUserInterface = 67;    // an upgrade refused while someone uses the device's menus
constexpr uint16_t kAckNoBandwidth = 68;
constexpr uint16_t kAckDevicePlayback = 322;     // the device is playing back recordings itself
constexpr uint16_t kAckHddFormat = 325;          // the disk is being formatted
constexpr uint16_t kAckModifyHdd = 360;          // the disks are being changed
constexpr uint16_t kAckNoRightAlt = 407;         // no right (older devices)
constexpr uint16_t kAckBadSession = 408;         // no valid login behind a session socket
constexpr uint16_t kAckActivateFailed = 409;     // a UDP stream's token is unknown or used
constexpr uint16_t kAckSrpRequired = 10000;       // the device wants the handshake
constexpr uint16_t kAckSrpHelloFailed = 10001;    // the handshake failed at the hello
constexpr uint16_t kAckBadServerProof = 10002;    // the device's proof did not match
constexpr uint16_t kAckSrpNoUserName = 10004;     // 11 on the handshake path
constexpr uint16_t kAckSrpPasswordError = 10005;  // 12 on the handshake path

// ---- pack types (PackHead.PackType) ----
constexpr uint8_t kPackTypeMedia = 0;
// Packs of a playback or download socket besides media.
constexpr uint8_t kPackTypeReposDone = 1;
constexpr uint8_t kPackTypeNoMoreData = 2;
constexpr uint8_t kPackTypeEndOfFile = 3;
constexpr uint8_t kPackTypeIFrameEnd = 4;
constexpr uint8_t kPackTypeReposDoneAlt = 7;
constexpr uint8_t kPackTypeDualtalkHeartbeat = 6;
// Ends the pictures of a picture or thumbnail session.
constexpr uint8_t kPackTypePicturesEnd = 3;

}  // namespace qvnet
