// What both download dialogs do with their download folder: the folder of
// the settings they start in, the free-space labels, the folder picker, and
// their pop-up notices.
#pragma once

#include <QString>
#include <QtGlobal>

class QLabel;

namespace DownloadFolder {

// The record folder of the settings ("file-device/video" in device-login
// mode, else "file/video").
QString initial();
// Reads the free space of the folder's volume (MiB) and shows it in value;
// both labels are hidden when it cannot be read (0).
quint64 showFreeSpace(const QString& folder, QLabel* title, QLabel* value);
// Runs the folder picker starting in folder; true with the chosen folder in
// folder, false (folder unchanged) when cancelled.
bool pick(QString& folder);
// A run may start: the folder is a directory (else notice 1168) and the free
// space exceeds the size by more than 10 MiB (else notice 1169); then the
// folder is shared as the download folder of the local file names.
bool publish(const QString& folder, quint64 freeMiB, double sizeMiB);

}  // namespace DownloadFolder
