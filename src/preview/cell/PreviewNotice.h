// The live view's pop-up notices, through the notice service when one is
// registered.
#pragma once

class QString;

void previewNotice(const QString& text);
// The one-at-a-time information toast (relay limit).
void previewInfoNotice(const QString& text);
// The path toast of a file the operator asked for (kind 1 snapshot, 2
// recording), in the success or the failure style; closes after 3 s.
void previewFileToast(const QString& path, int kind, bool success);
