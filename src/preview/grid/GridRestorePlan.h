// The decisions of restoring a saved grid, apart from the widgets: the
// result of one saved channel, when the repeated restore step is done, and
// the bounds of the saved indexes read back from the window-state file.
#pragma once

#include <QList>

enum RestoreResult { RestoreImpossible = -1, RestorePending = 0, Restored = 1 };

// One saved channel: gone (no node, or no device) or refused is impossible;
// offline (0) or sleeping (6) waits; otherwise it is restored.
RestoreResult restoreRecordResult(bool channelFound, bool hasDevice, int previewStatus, bool permitted);
// The step is the last when every record was restored or none can be.
bool restoreFinished(const QList<int>& results);
// A window index from the file, kept within the largest layout, so that a
// damaged file cannot make the grid create cells without end.
int clampRestoreIndex(int index);
// A page start from the file, kept so that the page of shownCount windows
// from it ends within the largest layout (beyond, the last whole page that
// does).
int clampRestorePageStart(int start, int shownCount);
