// The face cache folder and its files: live face alarms are written there
// one file per entry, so the folder and its files are private to the user
// (0700 and 0600). A file is written under a temporary name and renamed, so
// that a reader never sees half an entry. Emptying takes the folder's files
// only, and removal takes the folder itself and never a parent.
#pragma once

#include <QByteArray>
#include <QString>

namespace FaceCacheFolder {

// Makes the folder (and its parents) when missing and sets it to 0700.
// False when it cannot be made or is not a folder.
bool prepare(const QString& folder);

// Writes bytes to path through a temporary file in the same folder (mode
// 0600), renamed over path when complete. False, with nothing left behind,
// when any step fails.
bool writePrivate(const QString& path, const QByteArray& bytes);

// Removes the regular files directly inside folder (sub-folders stay);
// nothing when folder is empty text or missing. The number removed.
int emptyFiles(const QString& folder);

// Empties the folder and removes it when nothing is left in it; its parents
// are never touched.
void removeFolder(const QString& folder);

}  // namespace FaceCacheFolder
