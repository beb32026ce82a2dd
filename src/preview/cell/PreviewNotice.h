// The live view's pop-up notices, through the notice service when one is
// registered.
#pragma once

class QString;

void previewNotice(const QString& text);
// The one-at-a-time information toast (relay limit).
void previewInfoNotice(const QString& text);
