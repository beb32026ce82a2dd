// The notices of the playback windows (remote and local playback): a short
// toast through the notice service, the one-at-a-time information toast,
// and the toast that shows a saved file's path as a link (kind 1 picture,
// 2 record). Without the toast service the last two fall back to a plain
// notice.
#pragma once

class QString;

void playbackNotice(const QString& text);
void playbackInfoNotice(const QString& text);
void playbackFileToast(const QString& path, int kind, bool success);
