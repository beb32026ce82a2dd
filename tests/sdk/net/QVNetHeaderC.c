/* A C translation unit that uses the public headers: they must compile as
 * C11, link against the C++ implementation and build the records from C. */
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"

#include <errno.h>
#include <string.h>

#define QVNET_SAME_TYPE(expr, type) \
  _Static_assert(__builtin_types_compatible_p(__typeof__(expr), type), #expr " type")

/* Signatures callers depend on. */
QVNET_SAME_TYPE(&QVNetInit, int (*)(void));
QVNET_SAME_TYPE(&QVNetInitLog, void (*)(const QVNetLogParam*));
QVNET_SAME_TYPE(&QVNetGetLastError, uint32_t (*)(void));
QVNET_SAME_TYPE(&QVNetConnectionStop, void (*)(QVNetConnHandle*));
QVNET_SAME_TYPE(&QVNetStartPreview, QVNetPreviewHandle (*)(QVNetConnHandle, const QVNetPreviewParam*));
QVNET_SAME_TYPE(&QVNetStopPreview, void (*)(QVNetConnHandle, QVNetPreviewHandle*));
QVNET_SAME_TYPE(&QVNetQueryParam, int (*)(QVNetConnHandle, const QVNetQueryParamReq*));
QVNET_SAME_TYPE(&QVNetAsyncQueryRecordFileByDay, uint32_t (*)(QVNetConnHandle, const QVNetRecordDayReq*));
QVNET_SAME_TYPE(((QVNetRecordPlayParam*)0)->dataCallback, bool (*)(const void*, uint32_t, void*));
QVNET_SAME_TYPE(((QVNetConnectionParam*)0)->statusCallback, void (*)(uintptr_t, void*));

static int g_items;
static void CountItem(const void* item, void* user) {
  (void)item;
  (void)user;
  ++g_items;
}

/* Builds records with designated initialisers (anonymous unions included) and
 * calls the implemented functions. Returns 0 when everything held. */
int qvnet_header_c_check(void) {
  QVNetRecordDayReq day = {.channel = 3, .searchKind = QVNetRecordDayItems28, .itemCallback = CountItem};
  if ((const void*)((const char*)&day + 112) != (const void*)&day.itemCallback) return 1;
  day.itemCallback(NULL, NULL);
  if (g_items != 1) return 2;

  QVNetLogParam log;
  memset(&log, 0, sizeof log);
  log.switches[QVNetLogP2PStatus] = 1;
  if ((const char*)&log.switches[QVNetLogP2PStatus] - (const char*)&log != 268) return 3;

  if (QVNetInit() != 1) return 4;
  if (QVNetCheckP2POnlineStatus() != -1) return 5;
  if (QVNetHttpReqDevStart() != NULL) return 6;
  errno = (int)QVNetEDualtalkBusy;
  if (QVNetGetLastError() != QVNetEDualtalkBusy) return 7;
  if (QVNetMsgLoginSuccess != 101 || QVNetMsgPreviewStreamClosed != 204 || kQVNetAlarmLoginForbidIP != 113) return 9;
  errno = EPIPE;
  if (QVNetGetLastError() != 0) return 8;
  QVNetInitLog(&log); /* empty path: no file */
  QVNetRelease();
  return 0;
}
