// The toasts of local recording: a text at the bottom right of the desktop,
// with the failure look when success is false (nothing without the notice
// service).
#pragma once

class QString;

void localRecordNotice(const QString& text, bool success = true);
