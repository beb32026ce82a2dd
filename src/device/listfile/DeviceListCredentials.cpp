/*
 * Converts the user names and passwords of a device list between plain text and their form in the
 * file. Sealing derives a key from the passphrase and a new salt, and stores a sealed known text
 * beside the credentials. Opening derives the key again and tries that text first, which separates
 * a wrong passphrase from a damaged credential. A failure in either direction clears the
 * credentials of all devices.
 */
#include "device/listfile/DeviceListCredentials.h"

#include "core/crypto/PassphraseSeal.h"
#include "core/crypto/PasswordCipher.h"

namespace {

// What a sealed value is bound to: which field of which device, so that a
// value copied to another place does not open.
QByteArray context(const char* field, quint64 deviceId) {
  // The user name of device 42 is bound to "UserName/42", its password to "Password/42".
  return QByteArray(field) + '/' + QByteArray::number(deviceId);
}
const QByteArray kCheckContext("check");
const QByteArray kCheckText("Device.xml");

void clearCredentials(DeviceListFile* file) {
  for (DeviceListDevice& d : file->devices) {
    d.user.clear();
    d.password.clear();
  }
}

}  // namespace

bool sealDeviceListCredentials(DeviceListFile* file, const QString& passphrase, int iterations) {
  const QByteArray salt = PassphraseSeal::newSalt();
  const auto seal = PassphraseSeal::derive(passphrase, salt, iterations);
  if (!seal) {
    clearCredentials(file);
    return false;
  }
  file->credentials = DeviceListFile::CredentialsSealed;
  file->salt = salt;
  file->iterations = iterations;
  file->check = seal->seal(kCheckText, kCheckContext);
  // An empty sealed value means failure. The loop still runs to its end, and a single failure
  // clears every device.
  bool ok = !file->check.isEmpty();
  for (DeviceListDevice& d : file->devices) {
    d.encode = DeviceListFile::EncodeSealed;
    d.user = seal->seal(d.user.toUtf8(), context("UserName", d.id));
    d.password = seal->seal(d.password.toUtf8(), context("Password", d.id));
    ok = ok && !d.user.isEmpty() && !d.password.isEmpty();
  }
  if (!ok) clearCredentials(file);
  return ok;
}

void dropDeviceListCredentials(DeviceListFile* file) {
  file->credentials = DeviceListFile::CredentialsNone;
  file->salt.clear();
  file->check.clear();
  // The marks must match the cleared fields, so no device is still labelled as sealed.
  for (DeviceListDevice& d : file->devices) d.encode = DeviceListFile::EncodePlain;
  clearCredentials(file);
}

// Call it once per file: credentials and encode keep their values, so a second call would treat
// plain text as still sealed or enciphered.
DeviceListOpenResult openDeviceListCredentials(DeviceListFile* file, const QString& passphrase) {
  switch (file->credentials) {
    case DeviceListFile::CredentialsNone:
      clearCredentials(file);
      return DeviceListOpenResult::Opened;
    case DeviceListFile::CredentialsAsWritten:
      for (DeviceListDevice& d : file->devices) {
        // Only entries marked with the old cipher are decrypted; the others keep their text.
        if (d.encode != DeviceListFile::EncodeLegacyCipher) continue;
        d.user = MDecrypt(d.user);
        d.password = MDecrypt(d.password);
      }
      return DeviceListOpenResult::Opened;
    case DeviceListFile::CredentialsSealed:
      break;
  }
  const auto seal = PassphraseSeal::derive(passphrase, file->salt, file->iterations);
  QByteArray check;
  // The opened text is compared as well, not just the success of opening.
  if (!seal || !seal->open(file->check, kCheckContext, &check) || check != kCheckText) {
    clearCredentials(file);
    return DeviceListOpenResult::WrongPassphrase;
  }
  // Works on a copy: if the third device fails, the two already opened never reach *file.
  QList<DeviceListDevice> opened = file->devices;
  for (DeviceListDevice& d : opened) {
    QByteArray user, password;
    if (!seal->open(d.user, context("UserName", d.id), &user) ||
        !seal->open(d.password, context("Password", d.id), &password)) {
      clearCredentials(file);
      return DeviceListOpenResult::Damaged;
    }
    d.user = QString::fromUtf8(user);
    d.password = QString::fromUtf8(password);
  }
  file->devices = opened;
  return DeviceListOpenResult::Opened;
}
