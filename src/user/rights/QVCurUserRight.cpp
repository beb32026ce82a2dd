/*
 * Answers what an operator may do by joining account flags with the rights the device grants.
 * Channel records are read once, in the constructor, and later questions use that copy, so rows
 * written to the table afterwards are not seen here. A channel question first passes ownFlag; live
 * view, PTZ control, playback and download must then pass deviceRight as well. Capture, record,
 * schedule and local playback are settled by the own flag alone.
 */
#include "user/rights/QVCurUserRight.h"

#include "core/accounts/QVUser.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVSessionState.h"
#include "user/rights/QVChannelRightTable.h"

namespace {

// The kinds of the device part, and the index of each own flag.
enum Kind { LiveKind = 0, PlaybackKind = 1, PtzKind = 2, DownloadKind = 3 };
// The values go unchanged into QVChannelRight::right as the flag index, so reordering them would
// make questions read the wrong flag.
enum Right { LiveView = 0, PTZControl, Capture, Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack };

bool isSuper(const QVUser* user) { return user && user->Type == 0; }

}  // namespace

QVCurUserRight::QVCurUserRight(QVUser* user, QObject* parent, DataBaseWrap* db) : QObject(parent), m_user(user) {
  // The list stays empty for a super user, whose own flags are never consulted, which spares the
  // wait for the database thread.
  if (user && user->Type != 0) {
    QVChannelRightTable table(nullptr, db);
    m_rights = table.getChannelRights(user);
  }
}

// The table hands the records over to this object, so a pointer got from searchChannleRight must
// not outlive it.
QVCurUserRight::~QVCurUserRight() { qDeleteAll(m_rights); }

bool QVCurUserRight::isPermissionAddUser() const {
  const QVUser* current = Model_ServiceLocator::getCurUser();
  // Only type 1 is turned away; type 0 and any other value pass, and no current user means no.
  return current && current->Type != 1;
}

bool QVCurUserRight::isPermissionDeleteUser() const { return isPermissionAddUser(); }

bool QVCurUserRight::isSuperUser() const { return isSuper(m_user); }

bool QVCurUserRight::isPermissionLogOP() const { return isSuper(m_user) || (m_user && m_user->LogOP); }

bool QVCurUserRight::isPermissionEmapOP() const { return isSuper(m_user) || (m_user && m_user->EmapOP); }

bool QVCurUserRight::isPermissionLocalRecordSchedule() const {
  return isSuper(m_user) || (m_user && m_user->LocalRecScheOP);
}

bool QVCurUserRight::isPermissionAlrmConfig() const { return isSuper(m_user) || (m_user && m_user->AlarmConfig); }

bool QVCurUserRight::isPermissionFaceOP() const { return isSuper(m_user) || (m_user && m_user->DeviceOP); }

QVChannelRight* QVCurUserRight::searchChannleRight(qvChannelData* channel) const {
  if (!channel) return nullptr;
  for (QVChannelRight* right : m_rights)
    if (right && static_cast<quint64>(right->GroupChannelID) == channel->m_ID) return right;
  return nullptr;
}

// Own flags count only for login type 0. Under another login type even a sub-user is judged by the
// device part alone.
bool QVCurUserRight::ownRightsApply() const {
  // A record without an account is held to its own (empty) rights.
  return QVSessionState::loginType() == 0 && !isSuper(m_user);
}

bool QVCurUserRight::ownFlag(qvChannelData* channel, int right) const {
  if (!ownRightsApply()) return true;
  // A channel without a record is refused, so a sub-user sees a new channel only once its row
  // exists and has been read.
  const QVChannelRight* record = searchChannleRight(channel);
  return record && record->right(right);
}

bool QVCurUserRight::channelBit(quint32 mask, const quint32 (&extended)[8], quint64 channel) {
  // Shifting a 32-bit value by 32 or more is undefined, so the plain mask serves channels 0 to 31
  // only.
  if (channel < 32) return (mask >> channel) & 1u;
  if (channel >= kMaskedChannels) return false;  // no word covers it
  // Channel 40 reads bit 8 of word 0, and channel 287 bit 31 of word 7; the check above keeps 288
  // from indexing a ninth word.
  const quint32 word = extended[channel / 32 - 1];
  return (word >> (channel % 32)) & 1u;
}

bool QVCurUserRight::deviceRight(int kind, qvChannelData* channel, bool confirmShortcut) const {
  if (!channel) return false;
  DeviceIteminfo* device = channel->getDevice();
  if (!device) return false;
  // This comes before the flags and masks are fetched, so they play no part for a device with a
  // nonzero factory type.
  if (device->m_factoryType != 0) return true;
  if (confirmShortcut && device->m_paramWrap && device->m_paramWrap->isSupportDevConfirmPermission()) return true;
  const DevRemoteRightInfo rights = device->getDevRemoteRights();
  switch (kind) {
    case LiveKind:
      // Both the on/off flag and the channel's bit must be set; a set bit means nothing while the
      // flag is off.
      return rights.UserPreview && channelBit(rights.PreviewChannel, rights.PreviewChannelEx, channel->m_no);
    case PlaybackKind:
      return rights.UserPlayBack && channelBit(rights.PlayBackChannel, rights.PlayBackChannelEx, channel->m_no);
    case PtzKind:
      return rights.UserPtzControl && channelBit(rights.PtzControlChannel, rights.PtzControlChannelEx, channel->m_no);
    case DownloadKind:
      return rights.UserBackup && channelBit(rights.BackupChannel, rights.BackupChannelEx, channel->m_no);
    default:
      return false;
  }
}

bool QVCurUserRight::devRemoteRight(int kind, qvChannelData* channel) const {
  // Download is left out of the shortcut just as in isPermissionChannelDownRecord; the two must
  // stay in step.
  return deviceRight(kind, channel, kind != DownloadKind);
}

bool QVCurUserRight::isPermissionChannelLiveview(qvChannelData* channel) const {
  return ownFlag(channel, LiveView) && deviceRight(LiveKind, channel, true);
}

bool QVCurUserRight::isPermissionChannelPTZCtrl(qvChannelData* channel) const {
  return ownFlag(channel, PTZControl) && deviceRight(PtzKind, channel, true);
}

bool QVCurUserRight::isPermissionChannelPlayback(qvChannelData* channel) const {
  return ownFlag(channel, Playback) && deviceRight(PlaybackKind, channel, true);
}

bool QVCurUserRight::isPermissionChannelDownRecord(qvChannelData* channel) const {
  // Even a device that confirms permissions itself is held to its backup flag and mask here.
  return ownFlag(channel, DownloadRecord) && deviceRight(DownloadKind, channel, false);
}

bool QVCurUserRight::isPermissionChannelCapture(qvChannelData* channel) const { return ownFlag(channel, Capture); }

bool QVCurUserRight::isPermissionChannelRecord(qvChannelData* channel) const { return ownFlag(channel, Record); }

bool QVCurUserRight::isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const {
  // The schedule reads RemoteRecord, a separate flag from the Record one behind
  // isPermissionChannelRecord.
  return ownFlag(channel, RemoteRecord);
}

bool QVCurUserRight::isPermissionChannelLocalplayBack(qvChannelData* channel) const {
  return ownFlag(channel, LocalPlayBack);
}
