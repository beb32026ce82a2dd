/*
 * Public C interface of the device network SDK.
 *
 * Callers (the device SDK wrapper, the device parameter pages and the start-up
 * code) reach the SDK only through these functions. The interface is C so that
 * it can be used from any language binding; it compiles as C11 and as C++.
 *
 * Results:
 *   - functions returning int give 1 for success and 0 for failure; the binary
 *     parameter and command calls give 1 done, 2 refused for lack of rights,
 *     0 failed;
 *   - asynchronous calls return the request id (the message's sequence
 *     number, never 0) or 0 for failure;
 *   - start calls return a handle (the object's address) or NULL.
 * Every stop call takes the address of the caller's handle variable, does
 * nothing when that address or the handle is NULL, and sets the variable to
 * NULL after freeing the object.
 *
 * Callbacks run on SDK tasks, never on the caller's thread. Data handed to a
 * callback is valid only during the call. A callback must not stop the object
 * that calls it.
 *
 * Records are packed with explicit reserved fields so that every offset is the
 * one documented beside it; the static assertions at the end pin them down.
 * Pointers are 8 bytes: the SDK supports 64-bit hosts only.
 */
#ifndef QV_SDK_NET_QVNET_H
#define QV_SDK_NET_QVNET_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include "sdk/net/QVNetDateTime.h"
#include "sdk/net/QVNetRecordDetail.h"

#ifdef __cplusplus
#define QVNET_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define QVNET_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ======================================================================== */
/* Handles: opaque; each is the address of the SDK object behind it.        */
/* ======================================================================== */

typedef struct QVNetConnection_s* QVNetConnHandle;          /* device connection (also push-mode connections) */
typedef struct QVNetPreview_s* QVNetPreviewHandle;          /* one stream entry of a live preview session */
typedef struct QVNetRecordPlay_s* QVNetRecordPlayHandle;    /* remote playback or key-frame capture session */
typedef struct QVNetDualtalk_s* QVNetDualtalkHandle;        /* two-way talk session */
typedef struct QVNetDownloadRecord_s* QVNetDownloadRecordHandle; /* older record/picture download session */
typedef struct QVNetDownload_s* QVNetDownloadHandle;        /* download by file or by time */
typedef struct QVNetUpgrade_s* QVNetUpgradeHandle;          /* firmware upgrade session */
typedef struct QVNetThumbnails_s* QVNetThumbnailsHandle;    /* playback thumbnails session */
typedef struct QVNetChannelThumbnails_s* QVNetChannelThumbnailsHandle; /* channel thumbnails session */
typedef struct QVNetCapture_s* QVNetCaptureHandle;          /* asynchronous device snapshot */
typedef struct QVNetTiming_s* QVNetTimingHandle;            /* time sync exchange */
typedef struct QVNetPicture_s* QVNetPictureHandle;          /* device picture stream */
typedef struct QVNetAlarmInfo_s* QVNetAlarmInfoHandle;      /* alarm information session */
typedef struct QVNetAlarmParam_s* QVNetAlarmParamHandle;    /* alarm parameter (JSON) session */

#pragma pack(push, 1)

/* ======================================================================== */
/* Shared records                                                           */
/* ======================================================================== */

/* A device's date and time (8 bytes): DateTime, in QVNetDateTime.h. */

/* Begin and end of a time span (16 bytes), as the reposition calls take it. */
typedef struct QVNetTimeSpan {
  DateTime begin;
  DateTime end;
} QVNetTimeSpan;

/*
 * Status callback of connections and sessions. The code (see QVNetStatus.h
 * for the table and names) travels in a pointer-sized unsigned argument; the
 * talk-busy code 0xE1010001 arrives as that unsigned value. Sessions without a
 * status callback of their own report to their connection's, so one type
 * serves both.
 */
typedef void (*QVNetStatusCallback)(uintptr_t code, void* user);

/* A reply or data block and its length (log query, export, JSON query replies). */
typedef void (*QVNetDataCallback)(const void* data, uint32_t length, void* user);

/* One complete media frame: 40-byte QVFrameHead followed by FrameSize payload bytes. */
typedef void (*QVNetStreamDataCallback)(const void* frame, uint32_t length, void* user);

/* ======================================================================== */
/* Initialisation, release, log and process-wide settings                   */
/* ======================================================================== */

/* Indexes of the 13 log switches in QVNetLogParam.switches. */
enum {
  QVNetLogNetErr = 0,
  QVNetLogBroadcastStatus = 1,
  QVNetLogConnStatus = 2,
  QVNetLogLoginStatus = 3,
  QVNetLogMsgStatus = 4,
  QVNetLogPreviewStatus = 5,
  QVNetLogFrameData = 6,
  QVNetLogRecordPlayStatus = 7,
  QVNetLogDualtalkStatus = 8,
  QVNetLogDownloadRecordStatus = 9,
  QVNetLogRemoteUpgradeStatus = 10,
  QVNetLogRemoteParamImportStatus = 11,
  QVNetLogP2PStatus = 12,
  QVNetLogSwitchCount = 13
};

/* Argument of QVNetInitLog (344 bytes). */
typedef struct QVNetLogParam {
  char logPath[256];        /* 0: log file path, NUL-terminated */
  uint8_t switches[13];     /* 256: non-zero = on, indexed by QVNetLog* above */
  uint8_t reserved[67];     /* 269 */
  const char* logDirectory; /* 336: log folder text, may be NULL */
} QVNetLogParam;

/* Clears the stored P2P path, P2P server information and log folder, reads the
 * log settings file if there is one. Returns 1. Call once at start-up. */
int QVNetInit(void);
/* Stops the P2P broker if it was created and closes the log file. Call once at exit. */
void QVNetRelease(void);
/* Sets the log switches and opens the log file; only while no log file is open. */
void QVNetInitLog(const QVNetLogParam* param);
/* The calling thread's errno when it carries any of the SDK's bits 0xE1010000, else 0. */
uint32_t QVNetGetLastError(void);
/* Non-zero: every connection uses the scrambled message coding (coding bits 2)
 * from its next login. This is an obfuscation the devices speak, not encryption. */
void QVNetSetEncription(int flag);
/* Stores the path of an external P2P program (at most 259 characters). */
void QVNetInitZQ2PPath(const char* path);
/* Stores a 520-byte opaque P2P server information block. */
void QVNetInitP2PServerInfo(const void* info);
/* Always -1. */
int QVNetCheckP2POnlineStatus(void);
/* No effect. */
void QVNetP2PEnterBackgroundDestroy(void);
/* No effect. */
void QVNetHttpReqDev(void);
/* No effect. */
void QVNetHttpReqDevStop(void);
/* Always NULL. */
void* QVNetHttpReqDevStart(void);

/* ======================================================================== */
/* Device connection                                                        */
/* ======================================================================== */

/* Pushed alarm reports and login notices: (MsgSubType, payload, length, user). */
typedef void (*QVNetAlarmCallback)(uint16_t msgSubType, const void* payload, uint32_t length, void* user);

/* Argument of QVNetConnectionStartEx (112 bytes; copied, texts included). NULL texts are empty. */
typedef struct QVNetConnectionParam {
  const char* address;                /* 0: IP or host name; device identifier for P2P types other than 0 */
  uint32_t port;                      /* 8: above 65535 the start is refused */
  uint8_t reserved0[4];               /* 12 */
  const char* userName;               /* 16 */
  const char* password;               /* 24 */
  void* reservedPtr;                  /* 32: kept, not used (the wrapper passes NULL) */
  uint32_t reservedWord;              /* 40: kept, not used (0) */
  uint8_t reserved1[4];               /* 44 */
  void* user;                         /* 48: passed to both callbacks */
  uint8_t autoReconnect;              /* 56 */
  uint8_t reserved2[7];               /* 57 */
  QVNetAlarmCallback alarmCallback;   /* 64 */
  uint8_t alarmSubscribe;             /* 72 */
  uint8_t reserved3[7];               /* 73 */
  QVNetStatusCallback statusCallback; /* 80 */
  uint32_t p2pType;                   /* 88: 0 direct; 1, 11 ID server; 10 DDNS; 23 redirect; 2, 4, 5, 7, 12-14 P2P tunnel */
  uint8_t reserved4[4];               /* 92 */
  const char* lookupServer;           /* 96: ID or DDNS server, may be NULL */
  uint8_t loginFlag;                  /* 104: sent in bits 24-31 of the login flags */
  uint8_t reserved5;                  /* 105 */
  uint8_t oemType;                    /* 106: 0-7, selects the login message */
  uint8_t reserved6[5];               /* 107 */
} QVNetConnectionParam;

/* The older 88-byte form (the first 88 bytes of QVNetConnectionParam). */
typedef struct QVNetConnectionParamLegacy {
  const char* address;                /* 0 */
  uint32_t port;                      /* 8 */
  uint8_t reserved0[4];               /* 12 */
  const char* userName;               /* 16 */
  const char* password;               /* 24 */
  void* reservedPtr;                  /* 32 */
  uint32_t reservedWord;              /* 40 */
  uint8_t reserved1[4];               /* 44 */
  void* user;                         /* 48 */
  uint8_t autoReconnect;              /* 56 */
  uint8_t reserved2[7];               /* 57 */
  QVNetAlarmCallback alarmCallback;   /* 64 */
  uint8_t alarmSubscribe;             /* 72 */
  uint8_t reserved3[7];               /* 73 */
  QVNetStatusCallback statusCallback; /* 80 */
} QVNetConnectionParamLegacy;

QVNetConnHandle QVNetConnectionStartEx(const QVNetConnectionParam* param);
QVNetConnHandle QVNetConnectionStart(const QVNetConnectionParamLegacy* param);
void QVNetConnectionStop(QVNetConnHandle* handle);
/* Ends the waits of the callers waiting for a reply on the connection (they
   fail) and fails every later request that waits for one, until the
   connection starts again; the connection itself stays, for the stop that
   follows. A logout calls it first, so that it never waits out a request's
   time-out. */
void QVNetConnectionCancelRequests(QVNetConnHandle handle);
int QVNetResetConnection(QVNetConnHandle handle);
int QVNetSetIPAndPort(QVNetConnHandle* handle, const char* ip, uint32_t port);
int QVNetGetDevInfo(QVNetConnHandle handle, void* buffer, uint32_t length);
int QVNetGetDevInfoEx(QVNetConnHandle handle, void* buffer, uint32_t length);
int QVNetSetAutoReconect(QVNetConnHandle handle, int flag);

/* ======================================================================== */
/* LAN device search and network setup                                      */
/* ======================================================================== */

/* One device's answer to a search (448 bytes); texts are NUL-terminated. */
typedef struct SearchDevRsp {
  char ip[52];              /* 0 */
  char netmask[16];         /* 52 */
  char gateway[16];         /* 68 */
  char dns1[16];            /* 84 */
  char dns2[16];            /* 100 */
  uint32_t mediaPort;       /* 116 */
  uint32_t webPort;         /* 120 */
  uint32_t netMode;         /* 124: 0 DHCP, 1 PPPoE, 2 static */
  char devTypeText[28];     /* 128 */
  uint64_t devType;         /* 156 */
  char version[40];         /* 164 */
  char name[36];            /* 204 */
  char mac[36];             /* 240: duplicate key of a search */
  uint32_t channelNum;      /* 276 */
  uint8_t reserved0[2];     /* 280 */
  char p2pId[72];           /* 282 */
  int8_t analogChannelNum;  /* 354 */
  uint8_t reserved1[93];    /* 355 */
} SearchDevRsp;

/* Called once per distinct device, then once with NULL as the end mark. */
typedef void (*QVNetSearchCallback)(const SearchDevRsp* dev, void* user);

/* Argument of QVNetSearchDev (24 bytes). */
typedef struct QVNetSearchParam {
  QVNetSearchCallback callback; /* 0 */
  void* user;                   /* 8 */
  uint8_t devType;              /* 16: selects the search message type */
  uint8_t reserved[7];          /* 17 */
} QVNetSearchParam;

/* Argument of QVNetSearchDevPoint2Point (148 bytes). */
typedef struct QVNetSearchRangeParam {
  QVNetSearchCallback callback; /* 0 */
  void* user;                   /* 8 */
  uint8_t devType;              /* 16 */
  uint8_t reserved[3];          /* 17 */
  char startIp[64];             /* 20: dotted text */
  char endIp[64];               /* 84: dotted text, inclusive */
} QVNetSearchRangeParam;

/* New network settings of a device (744 bytes; sent whole). Addresses are one byte per octet. */
typedef struct QVNetNewDevInfo {
  char matchText[16];      /* 0: a reply counts only when its body begins with this text */
  char userName[64];       /* 16 */
  char password[64];       /* 80 */
  uint8_t currentIp[4];    /* 144 */
  uint8_t newIp[4];        /* 148 */
  uint8_t netmask[4];      /* 152 */
  uint8_t gateway[4];      /* 156 */
  uint8_t dns1[4];         /* 160 */
  uint8_t dns2[4];         /* 164 */
  char mac[40];            /* 168 */
  uint64_t devType;        /* 208 */
  uint32_t mediaPort;      /* 216 */
  uint32_t webPort;        /* 220 */
  uint8_t netMode;         /* 224: 0 DHCP, 1 PPPoE, 2 static */
  uint8_t flag225;         /* 225: device-defined (the wrapper sets 1) */
  uint8_t flag226;         /* 226: device-defined (the wrapper sets 0) */
  uint8_t pointToPoint;    /* 227: send to currentIp instead of broadcasting */
  uint8_t reserved[516];   /* 228 */
} QVNetNewDevInfo;

/* The older 116-byte settings record. */
typedef struct QVNetNewDevInfoLegacy {
  char matchText[16];      /* 0 */
  char userName[10];       /* 16 */
  char password[14];       /* 26 */
  uint8_t currentIp[4];    /* 40 */
  uint8_t newIp[4];        /* 44 */
  uint8_t netmask[4];      /* 48 */
  uint8_t gateway[4];      /* 52 */
  uint8_t dns1[4];         /* 56 */
  uint8_t dns2[4];         /* 60 */
  uint16_t mediaPort;      /* 64 */
  uint16_t webPort;        /* 66 */
  uint8_t netMode;         /* 68 */
  uint8_t flag225;         /* 69 */
  uint8_t flag226;         /* 70 */
  uint8_t reserved;        /* 71 */
  uint64_t devType;        /* 72 */
  char mac[36];            /* 80 */
} QVNetNewDevInfoLegacy;

void QVNetSearchDev(const QVNetSearchParam* param);
void QVNetSearchDevPoint2Point(const QVNetSearchRangeParam* param);
int QVNetSetNewDevInfoEx(const QVNetNewDevInfo* info);
int QVNetSetNewDevInfo(const QVNetNewDevInfoLegacy* info);
int QVNetSetDevInfo(void);

/* ======================================================================== */
/* Live preview                                                             */
/* ======================================================================== */

/* Argument of QVNetStartPreview (56 bytes; copied). */
typedef struct QVNetPreviewParam {
  uint32_t channel;                     /* 0 */
  uint8_t streamType;                   /* 4: 0 main, 1 sub, 2 mobile */
  uint8_t content;                      /* 5: sent to the device */
  uint8_t timepos;                      /* 6: sent to the device */
  uint8_t reserved0;                    /* 7 */
  uint32_t protocol;                    /* 8: 0 TCP, 1 UDP with activation */
  uint8_t autoReconnect;                /* 12 */
  uint8_t reserved1[3];                 /* 13 */
  QVNetStreamDataCallback dataCallback; /* 16 */
  void* user;                           /* 24 */
  void* statusMute;                     /* 32: non-NULL = no status codes for this entry */
  uint32_t reserved2;                   /* 40 */
  uint8_t reserved3[4];                 /* 44 */
  QVNetStatusCallback statusCallback;   /* 48: may be NULL (the connection's is used) */
} QVNetPreviewParam;

QVNetPreviewHandle QVNetStartPreview(QVNetConnHandle conn, const QVNetPreviewParam* param);
void QVNetStopPreview(QVNetConnHandle conn, QVNetPreviewHandle* handle);
/* Bits per second since the previous call; restarts the count. */
uint64_t QVNetGetPreviewBitRate(QVNetConnHandle conn, QVNetPreviewHandle handle);
int QVNetForceIFrame(QVNetConnHandle conn, int channel, uint8_t streamType);

/* ======================================================================== */
/* Record search                                                            */
/* ======================================================================== */

/* One record file of a detail search (28 bytes): RecordDetailRsp, in
 * QVNetRecordDetail.h. */

/* The newer 48-byte form; the last 20 bytes are kept for a download by file. */
typedef struct NewRecordDetailRsp {
  uint32_t StructSize;    /* 0 */
  DateTime begin;         /* 4 */
  DateTime end;           /* 12 */
  uint32_t recordType;    /* 20 */
  uint32_t fileSize;      /* 24 */
  uint8_t deviceData[20]; /* 28 */
} NewRecordDetailRsp;

/* One day of a month that has recordings (12 bytes). */
typedef struct RecordDayOutlineRsp {
  uint32_t StructSize; /* 0 */
  DateTime day;        /* 4 */
} RecordDayOutlineRsp;

/* Status of an asynchronous search (256 bytes). */
typedef struct QueryStatusCallbackInfo {
  uint8_t noRight;        /* 0: non-zero = refused for lack of rights */
  uint8_t reserved[255];  /* 1 */
} QueryStatusCallbackInfo;

/* The 136-byte search body sent to the device. */
typedef struct QVNetRecordSearchBody {
  uint32_t channel;            /* 0: detail: channel; outline: channel bits 0-31 */
  DateTime begin;              /* 4 */
  DateTime end;                /* 12 */
  uint32_t recordType;         /* 20 */
  uint32_t channelBitsHigh[7]; /* 24: outline: channels 32-255 */
  uint8_t reserved0[4];        /* 52 */
  uint8_t streamType;          /* 56: 0 main, 1 sub, 2 mobile */
  uint8_t passByte;            /* 57: device-defined */
  uint8_t reserved1[2];        /* 58 */
  uint32_t passWord;           /* 60: device-defined */
  uint8_t passData[72];        /* 64: device-defined */
} QVNetRecordSearchBody;

/* One item (RecordDetailRsp, NewRecordDetailRsp or RecordDayOutlineRsp), then NULL as the end mark. */
typedef void (*QVNetRecordItemCallback)(const void* item, void* user);
/* All items at once, in the device's stride; (NULL, 0) when there are none. */
typedef void (*QVNetRecordArrayCallback)(const void* items, uint32_t count, void* user);
/* Refusal notice of an asynchronous search. */
typedef void (*QVNetQueryStatusCallback)(const QueryStatusCallbackInfo* info, void* user);

/* Month outline request. */
typedef struct QVNetRecordMonthReq {
  uint32_t channelMask[8];                  /* 0: 256 channel bits */
  uint32_t recordType;                      /* 32 */
  uint8_t streamType;                       /* 36 */
  uint8_t reserved0[6];                     /* 37 */
  uint8_t passByte;                         /* 43: to body offset 57 */
  uint8_t passData[72];                     /* 44: to body offset 64 */
  DateTime begin;                           /* 116 */
  DateTime end;                             /* 124 */
  uint8_t reserved1[4];                     /* 132 */
  QVNetRecordItemCallback itemCallback;     /* 136: RecordDayOutlineRsp items */
  void* user;                               /* 144 */
  QVNetRecordArrayCallback arrayCallback;   /* 152 */
  QVNetQueryStatusCallback statusCallback;  /* 160 */
  uint32_t passWord;                        /* 168: to body offset 60 */
} QVNetRecordMonthReq;

/* Search kinds of QVNetRecordDayReq. */
enum {
  QVNetRecordDayItems28 = 1, /* per item, RecordDetailRsp */
  QVNetRecordDayItems48 = 2, /* per item, NewRecordDetailRsp */
  QVNetRecordDayArray28 = 3, /* array of RecordDetailRsp */
  QVNetRecordDayArray48 = 4  /* array of NewRecordDetailRsp */
};

/* Day detail request. */
typedef struct QVNetRecordDayReq {
  uint32_t channel;                         /* 0 */
  uint32_t recordType;                      /* 4 */
  uint8_t streamType;                       /* 8 */
  uint8_t reserved0[6];                     /* 9 */
  uint8_t passByte;                         /* 15: to body offset 57 */
  uint8_t passData[72];                     /* 16: to body offset 64 */
  DateTime begin;                           /* 88 */
  DateTime end;                             /* 96 */
  uint32_t searchKind;                      /* 104: QVNetRecordDay* */
  uint8_t reserved1[4];                     /* 108 */
  union {                                   /* 112 */
    QVNetRecordItemCallback itemCallback;   /* kinds 1, 2 */
    QVNetRecordArrayCallback arrayCallback; /* kinds 3, 4 */
  };
  void* user;                               /* 120 */
  QVNetQueryStatusCallback statusCallback;  /* 128 */
  uint32_t passWord;                        /* 136: to body offset 60 */
} QVNetRecordDayReq;

/* The older search record (searchType 101 detail, 102 outline). */
typedef struct QVNetQueryRecordReq {
  uint32_t searchType;                     /* 0: sent as MsgSubType */
  QVNetRecordSearchBody body;              /* 4 */
  uint8_t reserved0[4];                    /* 140 */
  QVNetRecordItemCallback detailCallback;  /* 144 */
  QVNetRecordItemCallback outlineCallback; /* 152 */
  void* user;                              /* 160 */
  uint8_t streamType;                      /* 168: Ex calls: replaces body byte 56 */
  uint8_t reserved1[7];                    /* 169 */
  QVNetQueryStatusCallback statusCallback; /* 176: asynchronous Ex call */
  uint32_t passWord;                       /* 184: Ex calls: replaces body offset 60 */
} QVNetQueryRecordReq;

int QVNetSyncQueryRecordFileByMonth(QVNetConnHandle conn, const QVNetRecordMonthReq* req);
uint32_t QVNetAsyncQueryRecordFileByMonth(QVNetConnHandle conn, const QVNetRecordMonthReq* req);
int QVNetSyncQueryRecordFileByDay(QVNetConnHandle conn, const QVNetRecordDayReq* req);
uint32_t QVNetAsyncQueryRecordFileByDay(QVNetConnHandle conn, const QVNetRecordDayReq* req);
void QVNetAsyncQueryRecordFileStop(QVNetConnHandle conn, uint32_t requestId);
int QVNetQueryRecord(QVNetConnHandle conn, const QVNetQueryRecordReq* req);
int QVNetQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req);
int QVNetNewQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req);
uint32_t QVNetAsyncQueryRecord(QVNetConnHandle conn, const QVNetQueryRecordReq* req);
uint32_t QVNetAsyncQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req);
void QVNetAsyncQueryRecordStop(QVNetConnHandle conn, uint32_t requestId);

/* ======================================================================== */
/* Remote playback and key-frame capture                                    */
/* ======================================================================== */

/* Returns true when the frame was taken. Also called with (NULL, 0) at the end
 * of data and with (40-byte header, 0) for the header notice. */
typedef bool (*QVNetRecordPlayDataCallback)(const void* frame, uint32_t length, void* user);

/* Argument of QVNetStartRecordPlayEx (80 bytes; copied). */
typedef struct QVNetRecordPlayParam {
  uint32_t channel;                         /* 0 */
  uint32_t recordType;                      /* 4 */
  DateTime begin;                           /* 8 */
  DateTime end;                             /* 16 */
  QVNetRecordPlayDataCallback dataCallback; /* 24 */
  QVNetStatusCallback statusCallback;       /* 32: may be NULL */
  void* user;                               /* 40 */
  void* statusMute;                         /* 48: non-NULL = status only while stopping */
  uint8_t reserved0[4];                     /* 56 */
  uint8_t streamType;                       /* 60 */
  uint8_t playControl;                      /* 61: 1-9 speed, 20-26 reverse, else none */
  uint8_t headerNotice;                     /* 62 */
  uint8_t reserved1;                        /* 63 */
  uint32_t extra;                           /* 64: to the open body at offset 64 */
  uint8_t reserved2[12];                    /* 68 */
} QVNetRecordPlayParam;

/* The older 64-byte form (the first 64 bytes of QVNetRecordPlayParam). */
typedef struct QVNetRecordPlayParamLegacy {
  uint32_t channel;                         /* 0 */
  uint32_t recordType;                      /* 4 */
  DateTime begin;                           /* 8 */
  DateTime end;                             /* 16 */
  QVNetRecordPlayDataCallback dataCallback; /* 24 */
  QVNetStatusCallback statusCallback;       /* 32 */
  void* user;                               /* 40 */
  void* statusMute;                         /* 48 */
  uint8_t reserved0[4];                     /* 56 */
  uint8_t streamType;                       /* 60 */
  uint8_t playControl;                      /* 61 */
  uint8_t headerNotice;                     /* 62 */
  uint8_t reserved1;                        /* 63 */
} QVNetRecordPlayParamLegacy;

QVNetRecordPlayHandle QVNetStartRecordPlayEx(QVNetConnHandle conn, const QVNetRecordPlayParam* param);
QVNetRecordPlayHandle QVNetStartRecordPlay(QVNetConnHandle conn, const QVNetRecordPlayParamLegacy* param);
void QVNetStopRecordPlay(QVNetRecordPlayHandle* handle);
/* Flow control: ask for more data; never blocks. */
void QVNetReqRecordData(QVNetRecordPlayHandle handle);
/* Blocks until the device confirms or the stream closes; must not be called from the data callback. */
void QVNetReposRecordData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span);
/* code 20-26: reposition with reverse play; other codes do nothing. */
void QVNetReverseRecordData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span, uint32_t code);
void QVNetReplayRecordData(QVNetRecordPlayHandle handle);
/* 1 when the play-control message was queued, else 0. */
int QVNetReqRecordPlayCtrol(QVNetRecordPlayHandle handle, uint32_t code);
QVNetRecordPlayHandle QVNetStartCaptureIFrame(QVNetConnHandle conn, const QVNetRecordPlayParamLegacy* param);
void QVNetStopCaptureIFrame(QVNetRecordPlayHandle* handle);
void QVNetReposIFrameData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span);
void QVNetReplayIFrameData(QVNetRecordPlayHandle handle);

/* ======================================================================== */
/* Two-way talk                                                             */
/* ======================================================================== */

/* Argument of QVNetStartDualtalk (72 bytes; copied). */
typedef struct QVNetDualtalkParam {
  QVNetStreamDataCallback dataCallback; /* 0: frames from the device */
  void* user;                           /* 8 */
  void* reservedPtr;                    /* 16: NULL */
  uint32_t reservedWord;                /* 24: 0 */
  uint8_t newProtocol;                  /* 28: 1 for half and full duplex */
  uint8_t fullDuplex;                   /* 29 */
  uint8_t analogAudio;                  /* 30 */
  uint8_t reserved0;                    /* 31 */
  uint32_t channel;                     /* 32 */
  uint8_t reserved1[4];                 /* 36 */
  QVNetStatusCallback statusCallback;   /* 40 */
  uint8_t reserved2[24];                /* 48 */
} QVNetDualtalkParam;

QVNetDualtalkHandle QVNetStartDualtalk(QVNetConnHandle conn, const QVNetDualtalkParam* param);
/* frame: one QVFrameHead followed by FrameSize payload bytes; copied and queued. */
void QVNetSendDualtalkData(QVNetDualtalkHandle handle, const void* frame);
void QVNetStopDualtalk(QVNetDualtalkHandle* handle);

/* ======================================================================== */
/* Parameter transactions                                                   */
/* ======================================================================== */

/* One parameter block (item or list element), padded or cut to the caller's
 * size; its first u32 holds that size. */
typedef void (*QVNetParamCallback)(const void* block, void* user);
/* Asynchronous JSON save reply: ok = 1 when the device accepted it. */
typedef void (*QVNetJsonSetCallback)(int ok, const void* body, uint32_t length, void* user);

/* Argument of QVNetQueryParam and QVNetQueryDefaultParam (60 bytes). */
typedef struct QVNetQueryParamReq {
  uint32_t paramType;               /* 0: sent as MsgSubType (low 16 bits) */
  uint8_t reserved0[4];             /* 4 */
  const void* payload;              /* 8: request block or NULL */
  uint32_t itemSize;                /* 16 */
  uint8_t reserved1[4];             /* 20 */
  QVNetParamCallback itemCallback;  /* 24 */
  uint32_t listElementSize;         /* 32 */
  uint8_t reserved2[4];             /* 36 */
  QVNetParamCallback listCallback;  /* 40 */
  void* user;                       /* 48 */
  uint32_t timeoutMs;               /* 56: 0 = 25000 */
} QVNetQueryParamReq;

/* Argument of QVNetQueryParamEx and QVNetQueryDefaultParamEx (52 bytes): copies into the caller's records. */
typedef struct QVNetQueryParamExReq {
  uint32_t paramType;       /* 0 */
  uint8_t reserved0[4];     /* 4 */
  const void* payload;      /* 8 */
  void* item;               /* 16: item destination or NULL */
  uint32_t itemSize;        /* 24 */
  uint8_t reserved1[4];     /* 28 */
  void* list;               /* 32: element array or NULL */
  uint32_t listElementSize; /* 40 */
  uint32_t listCapacity;    /* 44: elements the array holds */
  uint32_t timeoutMs;       /* 48: 0 = 25000 */
} QVNetQueryParamExReq;

/* Argument of QVNetSetParam (32 bytes). */
typedef struct QVNetSetParamReq {
  uint32_t paramType;   /* 0 */
  uint8_t reserved[4];  /* 4 */
  const void* header;   /* 8: header block or NULL */
  const void* items;    /* 16: item array or NULL */
  int32_t itemCount;    /* 24 */
  int32_t timeoutMs;    /* 28: 0 = 25000 */
} QVNetSetParamReq;

/* Argument of QVNetSetParamEx (40 bytes). */
typedef struct QVNetSetParamExReq {
  uint16_t msgType;     /* 0 */
  uint8_t reserved0[2]; /* 2 */
  uint16_t msgSubType;  /* 4 */
  uint8_t reserved1[2]; /* 6 */
  const void* header;   /* 8: header block, or the raw body */
  uint32_t msgSize;     /* 16: raw mode only */
  uint8_t reserved2[4]; /* 20 */
  const void* items;    /* 24 */
  int32_t itemCount;    /* 32 */
  uint8_t build;        /* 36: non-zero = build a save body, 0 = send header as the raw body */
  uint8_t reserved3[3]; /* 37 */
} QVNetSetParamExReq;

/* Argument of QVNetQueryTemporaryParam (64 bytes). */
typedef struct QVNetTemporaryParamReq {
  uint32_t msgType;                /* 0: low 16 bits sent */
  uint32_t msgSubType;             /* 4: low 16 bits sent */
  const void* body;                /* 8: sent as is, or NULL */
  void* item;                      /* 16: item destination or NULL */
  uint32_t bodyLength;             /* 24 */
  uint32_t itemSize;               /* 28 */
  QVNetParamCallback itemCallback; /* 32 */
  uint32_t listElementSize;        /* 40 */
  uint8_t reserved[4];             /* 44 */
  QVNetParamCallback listCallback; /* 48 */
  void* user;                      /* 56 */
} QVNetTemporaryParamReq;

/* Argument of the JSON parameter calls (48 bytes). */
typedef struct QVNetJsonParamReq {
  uint16_t msgType;                   /* 0: the pages use 429 */
  uint8_t reserved0[6];               /* 2 */
  const char* text;                   /* 8 */
  uint32_t textLength;                /* 16: MsgSize */
  uint8_t reserved1[4];               /* 20 */
  union {                             /* 24 */
    QVNetDataCallback queryCallback;  /* query calls: (reply body, length, user) */
    QVNetJsonSetCallback setCallback; /* asynchronous save */
  };
  void* user;                         /* 32 */
  uint8_t oneShot;                    /* 40: asynchronous calls: forget after the first reply */
  uint8_t reserved2[7];               /* 41 */
} QVNetJsonParamReq;

int QVNetQueryParam(QVNetConnHandle conn, const QVNetQueryParamReq* req);
int QVNetQueryDefaultParam(QVNetConnHandle conn, const QVNetQueryParamReq* req, uint16_t msgType);
int QVNetQueryParamEx(QVNetConnHandle conn, const QVNetQueryParamExReq* req);
int QVNetQueryDefaultParamEx(QVNetConnHandle conn, const QVNetQueryParamExReq* req, uint16_t msgType);
int QVNetQueryTemporaryParam(QVNetConnHandle conn, const QVNetTemporaryParamReq* req);
int QVNetSetParam(QVNetConnHandle conn, const QVNetSetParamReq* req);
int QVNetSetParamEx(QVNetConnHandle conn, const QVNetSetParamExReq* req);
int QVNetQueryParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req);
int QVNetSetParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req);
uint32_t QVNetAsyncStartQueryParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req);
uint32_t QVNetAsyncStartSetParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req);
void QVNetAsyncStopQueryParamJson(QVNetConnHandle conn, uint32_t requestId);
void QVNetAsyncStopSetParamJson(QVNetConnHandle conn, uint32_t requestId);

/* ======================================================================== */
/* Device commands                                                          */
/* ======================================================================== */

/* PTZ body (44 bytes); the command-specific fields are the wrapper's. */
typedef struct QVNetPTZBody {
  uint32_t channel;   /* 0 */
  uint32_t flag;      /* 4 */
  uint8_t fields[36]; /* 8: command 52 receives up to 32 reply bytes at offset 4 of the body */
} QVNetPTZBody;

/* Remote test reply: (MsgType, data, length, user). */
typedef void (*QVNetRemoteTestCallback)(uint32_t type, const void* data, uint32_t length, void* user);

/* Argument of the remote test calls (40 bytes). */
typedef struct QVNetRemoteTestReq {
  uint16_t msgType;                 /* 0: 723 goes as 211 / 723 */
  uint8_t reserved0[6];             /* 2 */
  const void* body;                 /* 8 */
  uint32_t bodyLength;              /* 16 */
  uint8_t reserved1[4];             /* 20 */
  void* user;                       /* 24 */
  QVNetRemoteTestCallback callback; /* 32 */
} QVNetRemoteTestReq;

/* Argument of QVNetSimpleCmd (16 bytes). */
typedef struct QVNetSimpleCmdReq {
  uint32_t msgType;    /* 0 */
  uint32_t msgSubType; /* 4 */
  const void* block;   /* 8: length-prefixed body, or NULL */
} QVNetSimpleCmdReq;

/* Argument of QVNetReqControl (40 bytes). */
typedef struct QVNetReqControlReq {
  uint32_t msgType;         /* 0 */
  uint32_t msgSubType;      /* 4 */
  const void* body;         /* 8: or NULL */
  uint32_t bodyLength;      /* 16 */
  uint8_t reserved[4];      /* 20 */
  void* replyBuffer;        /* 24 */
  uint32_t replyBufferSize; /* 32 */
  uint32_t timeoutMs;       /* 36: 0 = 25000 */
} QVNetReqControlReq;

/* A time of the device log condition (8 bytes, in this reversed order). */
typedef struct QVNetLogTime {
  uint8_t reserved; /* 0 */
  uint8_t second;   /* 1 */
  uint8_t minute;   /* 2 */
  uint8_t hour;     /* 3 */
  uint8_t day;      /* 4 */
  uint8_t month;    /* 5 */
  uint16_t year;    /* 6 */
} QVNetLogTime;

/* Device log condition (24 bytes, passed to the device unchanged). */
typedef struct QVNetLogCondition {
  QVNetLogTime begin;   /* 0 */
  QVNetLogTime end;     /* 8 */
  uint32_t mainType;    /* 16 */
  uint16_t subType;     /* 20 */
  uint8_t reserved[2];  /* 22 */
} QVNetLogCondition;

/* Argument of QVNetQueryLog (24 bytes). */
typedef struct QVNetQueryLogReq {
  const QVNetLogCondition* condition; /* 0 */
  QVNetDataCallback callback;         /* 8 */
  void* user;                         /* 16 */
} QVNetQueryLogReq;

/* Argument of QVNetExportBackupNew (16 bytes). */
typedef struct QVNetExportReq {
  QVNetDataCallback callback; /* 0 */
  void* user;                 /* 8 */
} QVNetExportReq;

/* Argument of QVNetStartSendPushParam and QVNetStartSavePasword (52 bytes). */
typedef struct QVNetPushParamReq {
  const char* address;                /* 0 */
  uint32_t port;                      /* 8 */
  uint32_t p2pType;                   /* 12 */
  const char* p2pId;                  /* 16 */
  void* user;                         /* 24 */
  QVNetStatusCallback statusCallback; /* 32 */
  const void* payload;                /* 40 */
  uint32_t payloadLength;             /* 48 */
} QVNetPushParamReq;

/* command is sent as MsgSubType (low 16 bits). */
int QVNetPTZControl(QVNetConnHandle conn, uint32_t command, QVNetPTZBody* body);
int QVNetRemoteTest(QVNetConnHandle conn, const QVNetRemoteTestReq* req);
uint32_t QVNetRemoteTestEx(QVNetConnHandle conn, const QVNetRemoteTestReq* req);
/* Forgets request requestId; sends stopReq's message when stopReq is not NULL. */
void QVNetRemoteTestStopEx(QVNetConnHandle conn, const QVNetRemoteTestReq* stopReq, uint32_t requestId);
void QVNetAlarmSubscribe(QVNetConnHandle conn, int on);
int QVNetSimpleCmd(QVNetConnHandle conn, const QVNetSimpleCmdReq* req);
int QVNetReqControl(QVNetConnHandle conn, const QVNetReqControlReq* req);
int QVNetQueryLog(QVNetConnHandle conn, const QVNetQueryLogReq* req);
/* importBlock: a 40-byte head whose second u32 is the length L of the file data that follows. */
int QVNetRemoteParamImportNew(QVNetConnHandle conn, const void* importBlock);
int QVNetExportBackupNew(QVNetConnHandle conn, const QVNetExportReq* req);
int QVNetRemoteParamImport(void);
int QVNetExportBackup(void);
QVNetConnHandle QVNetStartSendPushParam(const QVNetPushParamReq* req);
void QVNetStopSendPushParam(QVNetConnHandle* handle);
QVNetConnHandle QVNetStartSavePasword(const QVNetPushParamReq* req);
void QVNetStopSavePasword(QVNetConnHandle* handle);

/* ======================================================================== */
/* Record download (older session: list of files, or pictures)              */
/* ======================================================================== */

/* (code, value, index, user): value is the percentage with 295, index the file's position in the list. */
typedef void (*QVNetDownloadStatusCallback)(uint32_t code, uint32_t value, uint32_t index, void* user);
/* The single-file form's callback: (code, value, user). */
typedef void (*QVNetDownloadRecordStatusCallback)(uint32_t code, uint32_t value, void* user);

/* Output file of one record (264 bytes). */
typedef struct QVNetDownloadFileItem {
  char name[260];     /* 0: local path */
  uint32_t reserved;  /* 260 */
} QVNetDownloadFileItem;

/* Output file of one record, longer form (584 bytes). */
typedef struct QVNetDownloadFileItemEx {
  char name[260];         /* 0 */
  uint32_t reserved;      /* 260 */
  uint8_t password[320];  /* 264: handed to the record file's open call, which writing ignores */
} QVNetDownloadFileItemEx;

/* Form 1: one file (40 bytes). */
typedef struct QVNetDownloadRecordParam {
  uint32_t channel;                                 /* 0 */
  uint8_t reserved[4];                              /* 4 */
  const RecordDetailRsp* record;                    /* 8 */
  const QVNetDownloadFileItem* file;                /* 16 */
  QVNetDownloadRecordStatusCallback statusCallback; /* 24 */
  void* user;                                       /* 32 */
} QVNetDownloadRecordParam;

/* Form 2: a list of files (48 bytes). */
typedef struct QVNetDownloadRecordParamEx {
  uint32_t channel;                           /* 0 */
  uint8_t reserved0[4];                       /* 4 */
  const RecordDetailRsp* records;             /* 8: count items */
  const QVNetDownloadFileItem* files;         /* 16: count items */
  uint32_t count;                             /* 24 */
  uint8_t spanFlag;                           /* 28: one span from the current item's begin to the last item's end */
  uint8_t longHead;                           /* 29: use the 24-byte request head */
  uint8_t reserved1[2];                       /* 30 */
  QVNetDownloadStatusCallback statusCallback; /* 32 */
  void* user;                                 /* 40 */
} QVNetDownloadRecordParamEx;

/* Form 3 (304 bytes). */
typedef struct QVNetNewDownloadRecordParam {
  uint32_t channel;                           /* 0 */
  uint8_t reserved0[4];                       /* 4 */
  const RecordDetailRsp* records;             /* 8 */
  const QVNetDownloadFileItemEx* files;       /* 16 */
  uint32_t count;                             /* 24 */
  uint8_t spanFlag;                           /* 28 */
  uint8_t longHead;                           /* 29 */
  uint8_t reserved1[2];                       /* 30 */
  uint32_t headWord;                          /* 32: sent at offset 20 of the long head */
  uint8_t reserved2[252];                     /* 36 */
  QVNetDownloadStatusCallback statusCallback; /* 288 */
  void* user;                                 /* 296 */
} QVNetNewDownloadRecordParam;

QVNetDownloadRecordHandle QVNetStartDownloadRecord(QVNetConnHandle conn, const QVNetDownloadRecordParam* param);
QVNetDownloadRecordHandle QVNetStartDownloadRecordEx(QVNetConnHandle conn, const QVNetDownloadRecordParamEx* param);
QVNetDownloadRecordHandle QVNetStartNewDownloadRecordEx(QVNetConnHandle conn, const QVNetNewDownloadRecordParam* param);
QVNetDownloadRecordHandle QVNetStartDownloadPictureEx(QVNetConnHandle conn, const QVNetDownloadRecordParamEx* param);
void QVNetStopDownloadRecord(QVNetDownloadRecordHandle* handle);
void QVNetStopDownloadPicture(QVNetDownloadRecordHandle* handle);

/* ======================================================================== */
/* Record download by file and by time                                      */
/* ======================================================================== */

/* Argument of QVNetStartDownloadByFile (80 bytes; copied). */
typedef struct QVNetDownloadByFileParam {
  uint32_t channel;                           /* 0 */
  uint8_t streamType;                         /* 4 */
  uint8_t reserved0[3];                       /* 5 */
  uint32_t itemKind;                          /* 8: 1 RecordDetailRsp, 2 NewRecordDetailRsp */
  uint8_t reserved1[4];                       /* 12 */
  const void* items;                          /* 16: count items of itemKind */
  const char* fileNames;                      /* 24: count entries of 512 bytes, one NUL-terminated path each */
  int32_t count;                              /* 32 */
  uint8_t reserved2[4];                       /* 36 */
  QVNetDownloadStatusCallback statusCallback; /* 40 */
  void* user;                                 /* 48 */
  int32_t maxFileSizeMB;                      /* 56: 0 = no limit */
  uint8_t reserved3[4];                       /* 60 */
  const void* backupInfo;                     /* 64: 512-byte backup information block, or NULL */
  uint32_t reservedWord;                      /* 72: sent in the request */
  uint8_t reserved4[4];                       /* 76 */
} QVNetDownloadByFileParam;

/* Argument of QVNetStartDownloadByTime (344 bytes; copied). */
typedef struct QVNetDownloadByTimeParam {
  uint32_t channel;                           /* 0 */
  uint32_t recordType;                        /* 4 */
  uint8_t streamType;                         /* 8 */
  uint8_t reserved0[7];                       /* 9 */
  DateTime begin;                             /* 16 */
  DateTime end;                               /* 24 */
  char fileName[256];                         /* 32 */
  uint32_t endMarks;                          /* 288: end-of-file marks the device sends for the span */
  uint8_t reserved1[4];                       /* 292 */
  uint64_t totalSize;                         /* 296: base of the percentage; 0 is refused */
  QVNetDownloadStatusCallback statusCallback; /* 304 */
  void* user;                                 /* 312 */
  int32_t maxFileSizeMB;                      /* 320: 0 = no limit */
  uint8_t reserved2[4];                       /* 324 */
  const void* backupInfo;                     /* 328 */
  uint32_t reservedWord;                      /* 336 */
  uint8_t reserved3[4];                       /* 340 */
} QVNetDownloadByTimeParam;

QVNetDownloadHandle QVNetStartDownloadByFile(QVNetConnHandle conn, const QVNetDownloadByFileParam* param);
QVNetDownloadHandle QVNetStartDownloadByTime(QVNetConnHandle conn, const QVNetDownloadByTimeParam* param);
void QVNetStopDownloadFile(QVNetDownloadHandle* handle);

/* ======================================================================== */
/* Firmware upgrade                                                         */
/* ======================================================================== */

/* (code, value, user): value is the percentage for 394, a QVNetUpgradeChannelProgress* for 402, else 0. */
typedef void (*QVNetUpgradeStatusCallback)(uint32_t code, uintptr_t value, void* user);

/* Head of one channel progress record (modes 4 and 5); the rest of the record is the device's. */
typedef struct QVNetUpgradeChannelProgress {
  uint32_t length;  /* 0 */
  uint32_t channel; /* 4 */
  uint8_t finished; /* 8 */
} QVNetUpgradeChannelProgress;

/* Argument of QVNetStartRemoteUpgradeEx (72 bytes; copied). */
typedef struct QVNetRemoteUpgradeParam {
  const char* path;                          /* 0: firmware file, required */
  QVNetUpgradeStatusCallback statusCallback; /* 8 */
  void* user;                                /* 16 */
  uint32_t mode;                             /* 24: 3-7 */
  uint32_t channelMask0;                     /* 28: channels 0-31 */
  uint32_t pauseMs;                          /* 32: after each data block */
  uint8_t reserved[4];                       /* 36 */
  uint32_t channelMask[8];                   /* 40: words 1-8, channels 32-287 */
} QVNetRemoteUpgradeParam;

/* The older 32-byte form. */
typedef struct QVNetRemoteUpgradeParamLegacy {
  const char* path;                          /* 0 */
  QVNetUpgradeStatusCallback statusCallback; /* 8 */
  void* user;                                /* 16 */
  uint32_t mode;                             /* 24 */
  uint32_t channelMask0;                     /* 28 */
} QVNetRemoteUpgradeParamLegacy;

QVNetUpgradeHandle QVNetStartRemoteUpgradeEx(QVNetConnHandle conn, const QVNetRemoteUpgradeParam* param);
QVNetUpgradeHandle QVNetStartRemoteUpgrade(QVNetConnHandle conn, const QVNetRemoteUpgradeParamLegacy* param);
void QVNetStopRemoteUpgrade(QVNetUpgradeHandle* handle);

/* ======================================================================== */
/* Thumbnails                                                               */
/* ======================================================================== */

/* Answer record of a playback thumbnail (112 bytes kept). */
typedef struct QVNetPlaybackThumbnailAnswer {
  uint32_t recordSize;     /* 0 */
  uint32_t pictureSize;    /* 4: FrameSize + 40, 0 = no picture */
  uint8_t pictureFormat;   /* 8: 1 JPEG, 2 PNG */
  uint8_t reserved[55];    /* 9 */
  NewRecordDetailRsp item; /* 64: the item it answers */
} QVNetPlaybackThumbnailAnswer;

/* Answer record of a channel thumbnail (40 bytes kept). */
typedef struct QVNetChannelThumbnailAnswer {
  uint32_t recordSize;    /* 0 */
  uint8_t reserved0[8];   /* 4 */
  uint32_t pictureSize;   /* 12: FrameSize + 40, 0 = no picture */
  uint8_t reserved1;      /* 16 */
  uint8_t pictureFormat;  /* 17: 2 PNG, else JPEG */
  uint8_t reserved2[22];  /* 18 */
} QVNetChannelThumbnailAnswer;

/* Channel snapshot request item (56 bytes); the fields after the size are the device's. */
typedef struct SnapPicForP2PReq {
  uint32_t StructSize; /* 0 */
  uint8_t data[52];    /* 4 */
} SnapPicForP2PReq;

/* Results of a thumbnail. */
enum {
  QVNetThumbUnknownFormat = 1,
  QVNetThumbWriteFailed = 2,
  QVNetThumbNoPicture = 3,
  QVNetThumbJpegWritten = 5,
  QVNetThumbPngWritten = 6
};

/* Argument of the playback thumbnail callback (48 bytes). */
typedef struct ThumbnailsDecode {
  const QVNetPlaybackThumbnailAnswer* answer; /* 0 */
  const void* frame;                          /* 8: QVFrameHead + payload, when there is one */
  uint32_t result;                            /* 16: QVNetThumb* */
  uint8_t reserved0[4];                       /* 20 */
  const char* path;                           /* 24: results 5 and 6 */
  uint8_t reserved1[16];                      /* 32 */
} ThumbnailsDecode;

/* Argument of the channel thumbnail callback (40 bytes). */
typedef struct QVNetChannelThumbnailResult {
  const QVNetChannelThumbnailAnswer* answer; /* 0 */
  uint32_t result;                           /* 8 */
  uint8_t reserved0[4];                      /* 12 */
  const char* path;                          /* 16 */
  uint8_t reserved1[16];                     /* 24 */
} QVNetChannelThumbnailResult;

/* Called per item, then once with NULL when the session has finished. */
typedef void (*QVNetThumbnailsCallback)(const ThumbnailsDecode* result, void* user);
typedef void (*QVNetChannelThumbnailCallback)(const QVNetChannelThumbnailResult* result, void* user);

/* Argument of both thumbnail start calls (44 bytes; copied). */
typedef struct QVNetThumbnailsParam {
  const void* list_param;                          /* 0: items, each beginning with its u32 size */
  int32_t list_param_size;                         /* 8: item count */
  uint8_t reserved0[4];                            /* 12 */
  union {                                          /* 16 */
    QVNetThumbnailsCallback playbackCallback;      /* NewRecordDetailRsp items */
    QVNetChannelThumbnailCallback channelCallback; /* SnapPicForP2PReq items */
  };
  void* user;                                      /* 24 */
  const char* folder;                              /* 32 */
  uint32_t reserved1;                              /* 40 */
} QVNetThumbnailsParam;

QVNetThumbnailsHandle QVNetStartGetPlaybackThumbnails(QVNetConnHandle conn, const QVNetThumbnailsParam* param);
void QVNetStopGetPlaybackThumbnails(QVNetThumbnailsHandle* handle);
QVNetChannelThumbnailsHandle QVNetStartGetChannelThumbnails(QVNetConnHandle conn, const QVNetThumbnailsParam* param);
void QVNetStopGetChannelThumbnails(QVNetChannelThumbnailsHandle* handle);

/* ======================================================================== */
/* Snapshot, time sync and device pictures                                  */
/* ======================================================================== */

/* Argument of QVNetCapture and QVNetAsyncCapture (288 bytes). */
typedef struct QVNetCaptureParam {
  uint32_t channel;          /* 0 */
  uint8_t reserved0[12];     /* 4 */
  char path[260];            /* 16: picture file */
  uint32_t captureWords[2];  /* 276: sent as they are */
  uint8_t reserved1[4];      /* 284 */
} QVNetCaptureParam;

/* The device's answer, or NULL when the exchange did not succeed. */
typedef void (*QVNetTimingCallback)(const void* answer, void* user);

/* Argument of QVNetStartTiming (24 bytes). */
typedef struct QVNetTimingParam {
  QVNetTimingCallback callback; /* 0: required */
  void* user;                   /* 8 */
  const void* body;             /* 16: first u32 = whole length; NULL sends an empty body */
} QVNetTimingParam;

/* One device picture (64 bytes), valid during the callback. */
typedef struct QVNetPictureFrame {
  const uint8_t* data;    /* 0: payload after the 40-byte frame header */
  uint32_t length;        /* 8: FrameSize */
  uint32_t kind;          /* 12: 5 when EncodeType is 5, else 1 */
  uint64_t time;          /* 16: the frame's Time */
  uint8_t reserved[40];   /* 24 */
} QVNetPictureFrame;

/* (picture, user, 0, kind). */
typedef void (*QVNetPictureCallback)(const QVNetPictureFrame* picture, void* user, int reserved, int kind);

/* Argument of QVNetStartGetPicture (32 bytes). */
typedef struct QVNetGetPictureParam {
  const void* request;                  /* 0: first u32 = its length, at most 64 bytes */
  QVNetPictureCallback pictureCallback; /* 8 */
  QVNetStatusCallback statusCallback;   /* 16 */
  void* user;                           /* 24 */
} QVNetGetPictureParam;

/* Delete result: (AckFlag, reply payload, user). */
typedef void (*QVNetPictureDeleteCallback)(uint32_t ackFlag, const void* payload, void* user);

/* Argument of QVNetQueryOrDelPicture (168 bytes). */
typedef struct QVNetPictureQueryParam {
  uint32_t operation;                        /* 0: 104 query, 105 delete (sent as MsgSubType) */
  uint8_t body[136];                         /* 4: sent as it is */
  uint8_t reserved[4];                       /* 140 */
  QVNetRecordItemCallback itemCallback;      /* 144: 104: 28-byte records, then NULL */
  QVNetPictureDeleteCallback resultCallback; /* 152: 105 */
  void* user;                                /* 160 */
} QVNetPictureQueryParam;

/* 1 when the picture was received and written completely. Blocks the caller. */
int QVNetCapture(QVNetConnHandle conn, const QVNetCaptureParam* param);
QVNetCaptureHandle QVNetAsyncCapture(QVNetConnHandle conn, const QVNetCaptureParam* param);
void QVNetStopCapture(QVNetCaptureHandle* handle);
QVNetTimingHandle QVNetStartTiming(QVNetConnHandle conn, const QVNetTimingParam* param);
void QVNetStopTiming(QVNetTimingHandle* handle);
QVNetPictureHandle QVNetStartGetPicture(QVNetConnHandle conn, const QVNetGetPictureParam* param);
void QVNetStopGetPicture(QVNetPictureHandle* handle);
uint32_t QVNetQueryOrDelPicture(QVNetConnHandle conn, const QVNetPictureQueryParam* param);
void QVNetQueryOrDelPictureStop(QVNetConnHandle conn, uint32_t requestId);

/* ======================================================================== */
/* Alarm information and alarm parameter sessions                           */
/* ======================================================================== */

/* Per-type tail of a report frame's header (8 bytes). */
typedef struct QVReportHeadOut {
  uint8_t reportType;   /* 0 */
  uint8_t version;      /* 1 */
  uint8_t reserved[6];  /* 2 */
} QVReportHeadOut;

/* (report data, length, head, user). */
typedef void (*QVNetAlarmReportCallback)(const char* data, int length, const QVReportHeadOut* head, void* user);
/* (JSON text, length, user); the text is not NUL-terminated. */
typedef void (*QVNetAlarmParamCallback)(const char* text, int length, void* user);
/* 1 when the channel opens, 2 when it closes. */
typedef void (*QVNetAlarmParamStateCallback)(uintptr_t state, void* user);

/* Argument of QVNetStartAlarmRequestInfo (24 bytes read). */
typedef struct QVNetAlarmRequestInfoParam {
  QVNetAlarmReportCallback reportCallback; /* 0: required */
  void* reservedPtr;                       /* 8: never called */
  void* user;                              /* 16 */
} QVNetAlarmRequestInfoParam;

/* Argument of QVNetStartAlarmParamInfo (24 bytes read). */
typedef struct QVNetAlarmParamInfoParam {
  QVNetAlarmParamCallback textCallback;       /* 0: required */
  QVNetAlarmParamStateCallback stateCallback; /* 8: may be NULL */
  void* user;                                 /* 16 */
} QVNetAlarmParamInfoParam;

/* Argument of QVNetSendAlarmParamJson (272 bytes). */
typedef struct QVNetAlarmParamJsonInfo {
  const char* param;      /* 0: JSON text */
  uint32_t param_size;    /* 8: its length in bytes, no NUL needed */
  uint8_t reserved[260];  /* 12 */
} QVNetAlarmParamJsonInfo;

QVNetAlarmInfoHandle QVNetStartAlarmRequestInfo(QVNetConnHandle conn, const QVNetAlarmRequestInfoParam* param);
void QVNetStopAlarmRequestInfo(QVNetAlarmInfoHandle* handle);
QVNetAlarmParamHandle QVNetStartAlarmParamInfo(QVNetConnHandle conn, const QVNetAlarmParamInfoParam* param);
/* Queues the text while the channel is open; drops it otherwise. */
void QVNetSendAlarmParamJson(QVNetAlarmParamHandle handle, const QVNetAlarmParamJsonInfo* info);
void QVNetStopAlarmParamInfo(QVNetAlarmParamHandle* handle);

#pragma pack(pop)

/* ======================================================================== */
/* Layout checks                                                            */
/* ======================================================================== */

#define QVNET_CHECK_SIZE(type, size) QVNET_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define QVNET_CHECK_OFFSET(type, field, off) \
  QVNET_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field " offset")

QVNET_STATIC_ASSERT(sizeof(void*) == 8, "the SDK's records assume 64-bit pointers");

QVNET_CHECK_SIZE(DateTime, 8);
QVNET_CHECK_OFFSET(DateTime, month, 2);
QVNET_CHECK_OFFSET(DateTime, second, 6);
QVNET_CHECK_SIZE(QVNetTimeSpan, 16);

QVNET_CHECK_SIZE(QVNetLogParam, 344);
QVNET_CHECK_OFFSET(QVNetLogParam, switches, 256);
QVNET_CHECK_OFFSET(QVNetLogParam, reserved, 269);
QVNET_CHECK_OFFSET(QVNetLogParam, logDirectory, 336);

QVNET_CHECK_SIZE(QVNetConnectionParam, 112);
QVNET_CHECK_OFFSET(QVNetConnectionParam, port, 8);
QVNET_CHECK_OFFSET(QVNetConnectionParam, userName, 16);
QVNET_CHECK_OFFSET(QVNetConnectionParam, password, 24);
QVNET_CHECK_OFFSET(QVNetConnectionParam, reservedPtr, 32);
QVNET_CHECK_OFFSET(QVNetConnectionParam, reservedWord, 40);
QVNET_CHECK_OFFSET(QVNetConnectionParam, user, 48);
QVNET_CHECK_OFFSET(QVNetConnectionParam, autoReconnect, 56);
QVNET_CHECK_OFFSET(QVNetConnectionParam, alarmCallback, 64);
QVNET_CHECK_OFFSET(QVNetConnectionParam, alarmSubscribe, 72);
QVNET_CHECK_OFFSET(QVNetConnectionParam, statusCallback, 80);
QVNET_CHECK_OFFSET(QVNetConnectionParam, p2pType, 88);
QVNET_CHECK_OFFSET(QVNetConnectionParam, lookupServer, 96);
QVNET_CHECK_OFFSET(QVNetConnectionParam, loginFlag, 104);
QVNET_CHECK_OFFSET(QVNetConnectionParam, oemType, 106);
QVNET_CHECK_SIZE(QVNetConnectionParamLegacy, 88);
QVNET_CHECK_OFFSET(QVNetConnectionParamLegacy, statusCallback, 80);

QVNET_CHECK_SIZE(SearchDevRsp, 448);
QVNET_CHECK_OFFSET(SearchDevRsp, netmask, 52);
QVNET_CHECK_OFFSET(SearchDevRsp, gateway, 68);
QVNET_CHECK_OFFSET(SearchDevRsp, dns1, 84);
QVNET_CHECK_OFFSET(SearchDevRsp, dns2, 100);
QVNET_CHECK_OFFSET(SearchDevRsp, mediaPort, 116);
QVNET_CHECK_OFFSET(SearchDevRsp, webPort, 120);
QVNET_CHECK_OFFSET(SearchDevRsp, netMode, 124);
QVNET_CHECK_OFFSET(SearchDevRsp, devTypeText, 128);
QVNET_CHECK_OFFSET(SearchDevRsp, devType, 156);
QVNET_CHECK_OFFSET(SearchDevRsp, version, 164);
QVNET_CHECK_OFFSET(SearchDevRsp, name, 204);
QVNET_CHECK_OFFSET(SearchDevRsp, mac, 240);
QVNET_CHECK_OFFSET(SearchDevRsp, channelNum, 276);
QVNET_CHECK_OFFSET(SearchDevRsp, p2pId, 282);
QVNET_CHECK_OFFSET(SearchDevRsp, analogChannelNum, 354);
QVNET_CHECK_SIZE(QVNetSearchParam, 24);
QVNET_CHECK_OFFSET(QVNetSearchParam, devType, 16);
QVNET_CHECK_SIZE(QVNetSearchRangeParam, 148);
QVNET_CHECK_OFFSET(QVNetSearchRangeParam, devType, 16);
QVNET_CHECK_OFFSET(QVNetSearchRangeParam, startIp, 20);
QVNET_CHECK_OFFSET(QVNetSearchRangeParam, endIp, 84);
QVNET_CHECK_SIZE(QVNetNewDevInfo, 744);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, userName, 16);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, password, 80);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, currentIp, 144);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, newIp, 148);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, netmask, 152);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, gateway, 156);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, dns1, 160);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, dns2, 164);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, mac, 168);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, devType, 208);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, mediaPort, 216);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, webPort, 220);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, netMode, 224);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, pointToPoint, 227);
QVNET_CHECK_OFFSET(QVNetNewDevInfo, reserved, 228);
QVNET_CHECK_SIZE(QVNetNewDevInfoLegacy, 116);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, userName, 16);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, password, 26);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, currentIp, 40);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, mediaPort, 64);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, netMode, 68);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, devType, 72);
QVNET_CHECK_OFFSET(QVNetNewDevInfoLegacy, mac, 80);

QVNET_CHECK_SIZE(QVNetPreviewParam, 56);
QVNET_CHECK_OFFSET(QVNetPreviewParam, streamType, 4);
QVNET_CHECK_OFFSET(QVNetPreviewParam, content, 5);
QVNET_CHECK_OFFSET(QVNetPreviewParam, timepos, 6);
QVNET_CHECK_OFFSET(QVNetPreviewParam, protocol, 8);
QVNET_CHECK_OFFSET(QVNetPreviewParam, autoReconnect, 12);
QVNET_CHECK_OFFSET(QVNetPreviewParam, dataCallback, 16);
QVNET_CHECK_OFFSET(QVNetPreviewParam, user, 24);
QVNET_CHECK_OFFSET(QVNetPreviewParam, statusMute, 32);
QVNET_CHECK_OFFSET(QVNetPreviewParam, reserved2, 40);
QVNET_CHECK_OFFSET(QVNetPreviewParam, statusCallback, 48);

QVNET_CHECK_SIZE(RecordDetailRsp, 28);
QVNET_CHECK_OFFSET(RecordDetailRsp, begin, 4);
QVNET_CHECK_OFFSET(RecordDetailRsp, end, 12);
QVNET_CHECK_OFFSET(RecordDetailRsp, recordType, 20);
QVNET_CHECK_OFFSET(RecordDetailRsp, fileSize, 24);
QVNET_CHECK_SIZE(NewRecordDetailRsp, 48);
QVNET_CHECK_OFFSET(NewRecordDetailRsp, deviceData, 28);
QVNET_CHECK_SIZE(RecordDayOutlineRsp, 12);
QVNET_CHECK_SIZE(QueryStatusCallbackInfo, 256);
QVNET_CHECK_SIZE(QVNetRecordSearchBody, 136);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, begin, 4);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, end, 12);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, recordType, 20);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, channelBitsHigh, 24);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, streamType, 56);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, passByte, 57);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, passWord, 60);
QVNET_CHECK_OFFSET(QVNetRecordSearchBody, passData, 64);
QVNET_CHECK_SIZE(QVNetRecordMonthReq, 172);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, recordType, 32);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, streamType, 36);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, passByte, 43);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, passData, 44);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, begin, 116);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, end, 124);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, itemCallback, 136);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, user, 144);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, arrayCallback, 152);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, statusCallback, 160);
QVNET_CHECK_OFFSET(QVNetRecordMonthReq, passWord, 168);
QVNET_CHECK_SIZE(QVNetRecordDayReq, 140);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, recordType, 4);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, streamType, 8);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, passByte, 15);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, passData, 16);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, begin, 88);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, end, 96);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, searchKind, 104);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, itemCallback, 112);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, arrayCallback, 112);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, user, 120);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, statusCallback, 128);
QVNET_CHECK_OFFSET(QVNetRecordDayReq, passWord, 136);
QVNET_CHECK_SIZE(QVNetQueryRecordReq, 188);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, body, 4);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, detailCallback, 144);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, outlineCallback, 152);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, user, 160);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, streamType, 168);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, statusCallback, 176);
QVNET_CHECK_OFFSET(QVNetQueryRecordReq, passWord, 184);

QVNET_CHECK_SIZE(QVNetRecordPlayParam, 80);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, recordType, 4);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, begin, 8);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, end, 16);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, dataCallback, 24);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, statusCallback, 32);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, user, 40);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, statusMute, 48);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, streamType, 60);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, playControl, 61);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, headerNotice, 62);
QVNET_CHECK_OFFSET(QVNetRecordPlayParam, extra, 64);
QVNET_CHECK_SIZE(QVNetRecordPlayParamLegacy, 64);
QVNET_CHECK_OFFSET(QVNetRecordPlayParamLegacy, headerNotice, 62);

QVNET_CHECK_SIZE(QVNetDualtalkParam, 72);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, user, 8);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, reservedPtr, 16);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, reservedWord, 24);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, newProtocol, 28);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, fullDuplex, 29);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, analogAudio, 30);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, channel, 32);
QVNET_CHECK_OFFSET(QVNetDualtalkParam, statusCallback, 40);

QVNET_CHECK_SIZE(QVNetQueryParamReq, 60);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, payload, 8);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, itemSize, 16);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, itemCallback, 24);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, listElementSize, 32);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, listCallback, 40);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, user, 48);
QVNET_CHECK_OFFSET(QVNetQueryParamReq, timeoutMs, 56);
QVNET_CHECK_SIZE(QVNetQueryParamExReq, 52);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, payload, 8);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, item, 16);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, itemSize, 24);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, list, 32);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, listElementSize, 40);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, listCapacity, 44);
QVNET_CHECK_OFFSET(QVNetQueryParamExReq, timeoutMs, 48);
QVNET_CHECK_SIZE(QVNetSetParamReq, 32);
QVNET_CHECK_OFFSET(QVNetSetParamReq, header, 8);
QVNET_CHECK_OFFSET(QVNetSetParamReq, items, 16);
QVNET_CHECK_OFFSET(QVNetSetParamReq, itemCount, 24);
QVNET_CHECK_OFFSET(QVNetSetParamReq, timeoutMs, 28);
QVNET_CHECK_SIZE(QVNetSetParamExReq, 40);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, msgSubType, 4);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, header, 8);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, msgSize, 16);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, items, 24);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, itemCount, 32);
QVNET_CHECK_OFFSET(QVNetSetParamExReq, build, 36);
QVNET_CHECK_SIZE(QVNetTemporaryParamReq, 64);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, msgSubType, 4);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, body, 8);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, item, 16);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, bodyLength, 24);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, itemSize, 28);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, itemCallback, 32);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, listElementSize, 40);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, listCallback, 48);
QVNET_CHECK_OFFSET(QVNetTemporaryParamReq, user, 56);
QVNET_CHECK_SIZE(QVNetJsonParamReq, 48);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, text, 8);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, textLength, 16);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, queryCallback, 24);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, setCallback, 24);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, user, 32);
QVNET_CHECK_OFFSET(QVNetJsonParamReq, oneShot, 40);

QVNET_CHECK_SIZE(QVNetPTZBody, 44);
QVNET_CHECK_SIZE(QVNetRemoteTestReq, 40);
QVNET_CHECK_OFFSET(QVNetRemoteTestReq, body, 8);
QVNET_CHECK_OFFSET(QVNetRemoteTestReq, bodyLength, 16);
QVNET_CHECK_OFFSET(QVNetRemoteTestReq, user, 24);
QVNET_CHECK_OFFSET(QVNetRemoteTestReq, callback, 32);
QVNET_CHECK_SIZE(QVNetSimpleCmdReq, 16);
QVNET_CHECK_OFFSET(QVNetSimpleCmdReq, block, 8);
QVNET_CHECK_SIZE(QVNetReqControlReq, 40);
QVNET_CHECK_OFFSET(QVNetReqControlReq, body, 8);
QVNET_CHECK_OFFSET(QVNetReqControlReq, bodyLength, 16);
QVNET_CHECK_OFFSET(QVNetReqControlReq, replyBuffer, 24);
QVNET_CHECK_OFFSET(QVNetReqControlReq, replyBufferSize, 32);
QVNET_CHECK_OFFSET(QVNetReqControlReq, timeoutMs, 36);
QVNET_CHECK_SIZE(QVNetLogTime, 8);
QVNET_CHECK_OFFSET(QVNetLogTime, second, 1);
QVNET_CHECK_OFFSET(QVNetLogTime, month, 5);
QVNET_CHECK_OFFSET(QVNetLogTime, year, 6);
QVNET_CHECK_SIZE(QVNetLogCondition, 24);
QVNET_CHECK_OFFSET(QVNetLogCondition, end, 8);
QVNET_CHECK_OFFSET(QVNetLogCondition, mainType, 16);
QVNET_CHECK_OFFSET(QVNetLogCondition, subType, 20);
QVNET_CHECK_SIZE(QVNetQueryLogReq, 24);
QVNET_CHECK_OFFSET(QVNetQueryLogReq, callback, 8);
QVNET_CHECK_OFFSET(QVNetQueryLogReq, user, 16);
QVNET_CHECK_SIZE(QVNetExportReq, 16);
QVNET_CHECK_SIZE(QVNetPushParamReq, 52);
QVNET_CHECK_OFFSET(QVNetPushParamReq, port, 8);
QVNET_CHECK_OFFSET(QVNetPushParamReq, p2pType, 12);
QVNET_CHECK_OFFSET(QVNetPushParamReq, p2pId, 16);
QVNET_CHECK_OFFSET(QVNetPushParamReq, user, 24);
QVNET_CHECK_OFFSET(QVNetPushParamReq, statusCallback, 32);
QVNET_CHECK_OFFSET(QVNetPushParamReq, payload, 40);
QVNET_CHECK_OFFSET(QVNetPushParamReq, payloadLength, 48);

QVNET_CHECK_SIZE(QVNetDownloadFileItem, 264);
QVNET_CHECK_SIZE(QVNetDownloadFileItemEx, 584);
QVNET_CHECK_OFFSET(QVNetDownloadFileItemEx, password, 264);
QVNET_CHECK_SIZE(QVNetDownloadRecordParam, 40);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParam, record, 8);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParam, file, 16);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParam, statusCallback, 24);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParam, user, 32);
QVNET_CHECK_SIZE(QVNetDownloadRecordParamEx, 48);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, records, 8);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, files, 16);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, count, 24);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, spanFlag, 28);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, longHead, 29);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, statusCallback, 32);
QVNET_CHECK_OFFSET(QVNetDownloadRecordParamEx, user, 40);
QVNET_CHECK_SIZE(QVNetNewDownloadRecordParam, 304);
QVNET_CHECK_OFFSET(QVNetNewDownloadRecordParam, headWord, 32);
QVNET_CHECK_OFFSET(QVNetNewDownloadRecordParam, statusCallback, 288);
QVNET_CHECK_OFFSET(QVNetNewDownloadRecordParam, user, 296);

QVNET_CHECK_SIZE(QVNetDownloadByFileParam, 80);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, streamType, 4);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, itemKind, 8);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, items, 16);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, fileNames, 24);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, count, 32);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, statusCallback, 40);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, user, 48);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, maxFileSizeMB, 56);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, backupInfo, 64);
QVNET_CHECK_OFFSET(QVNetDownloadByFileParam, reservedWord, 72);
QVNET_CHECK_SIZE(QVNetDownloadByTimeParam, 344);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, recordType, 4);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, streamType, 8);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, begin, 16);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, end, 24);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, fileName, 32);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, endMarks, 288);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, totalSize, 296);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, statusCallback, 304);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, user, 312);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, maxFileSizeMB, 320);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, backupInfo, 328);
QVNET_CHECK_OFFSET(QVNetDownloadByTimeParam, reservedWord, 336);

QVNET_CHECK_SIZE(QVNetUpgradeChannelProgress, 9);
QVNET_CHECK_SIZE(QVNetRemoteUpgradeParam, 72);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, statusCallback, 8);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, user, 16);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, mode, 24);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, channelMask0, 28);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, pauseMs, 32);
QVNET_CHECK_OFFSET(QVNetRemoteUpgradeParam, channelMask, 40);
QVNET_CHECK_SIZE(QVNetRemoteUpgradeParamLegacy, 32);

QVNET_CHECK_SIZE(QVNetPlaybackThumbnailAnswer, 112);
QVNET_CHECK_OFFSET(QVNetPlaybackThumbnailAnswer, pictureSize, 4);
QVNET_CHECK_OFFSET(QVNetPlaybackThumbnailAnswer, pictureFormat, 8);
QVNET_CHECK_OFFSET(QVNetPlaybackThumbnailAnswer, item, 64);
QVNET_CHECK_SIZE(QVNetChannelThumbnailAnswer, 40);
QVNET_CHECK_OFFSET(QVNetChannelThumbnailAnswer, pictureSize, 12);
QVNET_CHECK_OFFSET(QVNetChannelThumbnailAnswer, pictureFormat, 17);
QVNET_CHECK_SIZE(SnapPicForP2PReq, 56);
QVNET_CHECK_SIZE(ThumbnailsDecode, 48);
QVNET_CHECK_OFFSET(ThumbnailsDecode, frame, 8);
QVNET_CHECK_OFFSET(ThumbnailsDecode, result, 16);
QVNET_CHECK_OFFSET(ThumbnailsDecode, path, 24);
QVNET_CHECK_SIZE(QVNetChannelThumbnailResult, 40);
QVNET_CHECK_OFFSET(QVNetChannelThumbnailResult, result, 8);
QVNET_CHECK_OFFSET(QVNetChannelThumbnailResult, path, 16);
QVNET_CHECK_SIZE(QVNetThumbnailsParam, 44);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, list_param_size, 8);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, playbackCallback, 16);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, channelCallback, 16);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, user, 24);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, folder, 32);
QVNET_CHECK_OFFSET(QVNetThumbnailsParam, reserved1, 40);

QVNET_CHECK_SIZE(QVNetCaptureParam, 288);
QVNET_CHECK_OFFSET(QVNetCaptureParam, path, 16);
QVNET_CHECK_OFFSET(QVNetCaptureParam, captureWords, 276);
QVNET_CHECK_SIZE(QVNetTimingParam, 24);
QVNET_CHECK_OFFSET(QVNetTimingParam, body, 16);
QVNET_CHECK_SIZE(QVNetPictureFrame, 64);
QVNET_CHECK_OFFSET(QVNetPictureFrame, length, 8);
QVNET_CHECK_OFFSET(QVNetPictureFrame, kind, 12);
QVNET_CHECK_OFFSET(QVNetPictureFrame, time, 16);
QVNET_CHECK_SIZE(QVNetGetPictureParam, 32);
QVNET_CHECK_OFFSET(QVNetGetPictureParam, pictureCallback, 8);
QVNET_CHECK_OFFSET(QVNetGetPictureParam, statusCallback, 16);
QVNET_CHECK_OFFSET(QVNetGetPictureParam, user, 24);
QVNET_CHECK_SIZE(QVNetPictureQueryParam, 168);
QVNET_CHECK_OFFSET(QVNetPictureQueryParam, body, 4);
QVNET_CHECK_OFFSET(QVNetPictureQueryParam, itemCallback, 144);
QVNET_CHECK_OFFSET(QVNetPictureQueryParam, resultCallback, 152);
QVNET_CHECK_OFFSET(QVNetPictureQueryParam, user, 160);

QVNET_CHECK_SIZE(QVReportHeadOut, 8);
QVNET_CHECK_SIZE(QVNetAlarmRequestInfoParam, 24);
QVNET_CHECK_OFFSET(QVNetAlarmRequestInfoParam, user, 16);
QVNET_CHECK_SIZE(QVNetAlarmParamInfoParam, 24);
QVNET_CHECK_OFFSET(QVNetAlarmParamInfoParam, stateCallback, 8);
QVNET_CHECK_OFFSET(QVNetAlarmParamInfoParam, user, 16);
QVNET_CHECK_SIZE(QVNetAlarmParamJsonInfo, 272);
QVNET_CHECK_OFFSET(QVNetAlarmParamJsonInfo, param_size, 8);

#undef QVNET_CHECK_SIZE
#undef QVNET_CHECK_OFFSET

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_SDK_NET_QVNET_H */
