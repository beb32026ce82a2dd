// The live view's pop-up notices: the text of an id through the notice
// service, when one is registered.
#pragma once

void previewNotice(int textId);
// The one-at-a-time information toast (relay limit).
void previewInfoNotice(int textId);
