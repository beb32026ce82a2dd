// The message vocabulary the pages share with the client, and the plug-in
// object that sends the pages' calls. Every number in these tables crosses
// the bridge: the client's side holds the same numbers, and a test of the
// client compares the two, so a number changed here must change there.

// "msgID" of the client's messages on sendJsonToWeb.
var qtEventMsg = { qtLanguageEvent: 0, qtVideoEvent: 1, qtImageTimeEvent: 2 };

// "MainType" of the client's messages on sendToWebData.
var eventEnum = {
  MsgUserLoginEvent: 0,
  MsgStatusEvent: 3,
  MsgParamEvent: 5,
  MsgUpgradeEvent: 6,
  MsgRemoteTestEvent: 7,
  MsgAlarmParamLinkEvent: 17,
  MsgAlarmParamEvent: 18,
  MsgAsyncJsonEvent: 19,
  MsgParamBackupEvent: 54,
  MsgImExportEvent: 55,
  MsgExportExcelEvent: 56,
  // This client's own: the answer to MethodCheckPassword (below).
  MsgPasswordCheckEvent: 57
};

// "SubType" of the login event.
var eventSubMsg = { MsgUserLoginInfo: 0, MsgUserLoginRsp: 1 };

// "msgID" (and "MainType") of the pages' calls through recvJsonData.
var methodEnum = {
  MethodWebInit: 0,
  MethodWebLogin: 1,
  MethodVideoClose: 2,
  MethodOpenUrl: 3,
  MethodRemoteUpgrade: 36,
  MethodRemoteTest: 41,
  MethodParamBackup: 54,
  MethodAutoUpgrade: 105,
  MethodExportExcel: 109,
  MethodSimpleCmd: 125,
  MethodAlarmParam: 136,
  MethodJsonAsync: 138,
  MethodImExportParam: 139,
  // This client's own: {"msgID": 900, "Data": {"Password": TEXT, "Tag": N}}
  // asks the client whether TEXT is the password it logged in to the
  // device with. The page never holds that password. The client compares
  // in constant time, answers later and later after wrong tries, and
  // answers with MainType MsgPasswordCheckEvent, SubType 0, Data
  // {"Code": errCodeEnum, "Tag": N}: ErrSuccess when it matches,
  // ErrParam when it does not, ErrNotInit without a device password,
  // ErrUnknown while an earlier check still waits for its answer.
  MethodCheckPassword: 900
};

// Status numbers in status and login answers ("SubType" of the login event
// for the device's link states).
var retEnum = {
  RetConnectFail: 2,
  RetReconnecting: 3,
  RetUserPwdError: 104,
  RetUserNoRight: 106,
  RetIpFilter: 107,
  RetMaxUser: 108,
  RetUserDisabled: 110,
  RetForceChangePwd: 111,
  RetForceCloseBrowser: 112,
  RetForbiddenIp: 113,
  RetLoginSuccess: 101
};

// "SubType" of the status messages (MainType 3).
var alarmEnum = { MsgChannelState: 190, MsgAllStatus: 610, MsgChannelStatus: 611 };

// "Code" of direct answers.
var errCodeEnum = { ErrSuccess: 0, ErrParam: 1, ErrNotInit: 2, ErrUnknown: 3, ErrNoPermission: 4 };

// Device type of the login information.
var devTypeEnum = { DevDVR: 0, DevMVR: 1, DevINTEL: 2, DevNVR: 3, DevIPC: 4, DevHDVR: 6 };

// Parameter keys, sent as "message" of parameter requests.
var paramPage = {
  MsgJsonTypeMsg: 429, MsgParamSystemBase: 502, MsgParamHdd: 503, MsgParamUser: 505, MsgParamColor: 508,
  MsgParamVideoCover: 509, MsgParamPtz: 510, MsgParamNetworkBase: 511, MsgParamDDNS: 512, MsgParamEmail: 514,
  MsgParamMotion: 516, MsgParamAbnormal: 517, MsgParamIOAlarm: 518, MsgParamRecord: 519, MsgParamSchedule: 520,
  MsgParamDefault: 521, MsgParamIntelligent: 522, MsgParamGeneral: 524, MsgParamMaintain: 525,
  MsgParamPlatform: 529, MsgParamIpc: 530, MsgParam3G: 533, MsgParamIPFilter: 547, MsgParamRtsp: 548,
  MsgParamFtp: 549, MsgParamFtpAutoUpgrade: 556, MsgParamSystemIDCtrl: 558, MsgParamNormalCloSto: 563,
  MsgParamNormalCloStoEm: 564, MsgParamPerimeterLine: 566, MsgParamGoodsLostLegacy: 568,
  MsgParamModifyMainStream: 570, MsgParamModifySubStream: 571, MsgParamModifyMobileStream: 572,
  MsgParamModifyLiving: 573, MsgParamModifyEmailSchedule: 578, MsgParamVoice: 581, MsgParamIDSet: 582,
  MsgParamIntelliRec: 585, MsgParamIPCImageSet: 587, MsgParamCustomProtocol: 589, MsgParamOD: 592,
  MsgParamAnalogCam: 597, MsgParamIPCROI: 591, MsgParamCaptureSet: 598, MsgParamCapSchedule: 599,
  MsgParamChnInfo: 701, MsgParamRecInfo: 702, MsgParamPerimeter: 703, MsgParamIntHD: 705, MsgParamIntFD: 706,
  MsgParamIntPCC: 707, MsgParamIntManage: 708, MsgParamElectricityGrid: 709, MsgParamZeroChn: 601,
  MsgParamFishEye: 711, MsgParamSwitch: 713, MsgParamIPCCameaFocusInfo: 714, MsgParamPreviewCtrl: 715,
  MsgParamAlarmOutScheduleset: 716, MsgParamKaldoWifi: 717, MsgParamGB28181: 722, MsgParamPir: 723,
  MsgParamMELKOMeterRecongition: 724, MsgParamMELKOIntrusionDetection: 725,
  MsgParamMELKORedMantleDetection: 726, MsgParamDemsaHttp: 804, MsgParamNewCloudestorage: 805,
  MsgParamOutPut: 807, MsgNewIOAlarm: 808, MsgParamNetFilter: 809, MsgParamVIRNReport: 810,
  MsgParamNewEmail: 813, MsgParamAlarmLinkagePTZ: 814, MsgParamModifyAlarmStream: 815,
  MsgParamTELBRIXFaceDetection: 817, MsgParamIOAlarmManage: 818, MsgParamIeee8021xParam: 819,
  MsgParamHttps: 822, MsgParamCertificates: 823, MsgParamSnmp: 825, MsgKWIntParam: 826,
  MsgHttpsFileParam: 827, MsgFloodLightParam: 838, MsgIPCNetInfoParam: 848, MsgIPCImpParam: 858,
  MsgSoundAlarmParam: 861, MsgNewIpFilterParam: 863, MsgFtpScheduleParam: 866, MsgPtzScheduleParam: 868,
  MsgParamVpnSet: 872, MsgDefaultFaceFrontalView: 873, MsgDefaultFaceMultiView: 874,
  MsgParamDevLog: 160608, MsgParamScheduleIPC: 160825, MsgParamExportIPC: 161121, MsgParamTour: 171109
};

// "type" of parameter requests: read the device's values, read its
// factory defaults, save all, change the administrator's password; a
// number from 0 to 254 reads or saves that channel alone.
var paramType = { ReadAll: 1000, ReadDefaults: 1200, SaveAll: 2000, ModifyPassword: 800 };
// "optType" of parameter requests.
var paramOpt = { Read: 0, Write: 1 };

// Page types, "SubType" of the change-page call.
var pageEnum = { PageLogin: 0, PagePreview: 1, PagePlayback: 2 };

// The plug-in object: every call leaves as text, numbered requests through
// recvJsonData, parameter requests through recvMsgFromWeb. No call has a
// direct answer; answers come back on sendToWebData.
function OcxClass(bridge) {
  this.bridge = bridge;
}
OcxClass.prototype.request = function (msgId, data) {
  var message = { msgID: msgId };
  if (data !== undefined) message.Data = data;
  this.bridge.recvJsonData(JSON.stringify(message));
};
OcxClass.prototype.call = function (mainType, subType, data) {
  this.bridge.recvJsonData(JSON.stringify({ msgID: mainType, MainType: mainType, SubType: subType, Data: data }));
};
OcxClass.prototype.param = function (key, type, data, optType) {
  this.bridge.recvMsgFromWeb(JSON.stringify({ message: key, type: type, data: data, optType: optType }));
};
