// The credentials of a device list file: sealed under the operator's
// passphrase on export (or left out), opened again on import. Files of
// older programs (no format version) hold them in the stored-password form
// or as plain text and are read as they are.
#pragma once

#include <QString>

#include "devicelist/DeviceListFile.h"

enum class DeviceListOpenResult { Opened, WrongPassphrase, Damaged };

// Seals every device's user name and password (set in the file as plain
// text) under the passphrase with a new salt, and the file's check value.
// False when the random source or the cipher fails.
bool sealDeviceListCredentials(DeviceListFile* file, const QString& passphrase, int iterations);

// Leaves every user name and password out.
void dropDeviceListCredentials(DeviceListFile* file);

// Replaces the written credentials by their plain text. A sealed file needs
// the passphrase: a wrong one gives WrongPassphrase, a value that does not
// open (changed, moved, cut) gives Damaged; either way *file keeps no plain
// credential.
DeviceListOpenResult openDeviceListCredentials(DeviceListFile* file, const QString& passphrase);
