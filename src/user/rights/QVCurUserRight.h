// Every rights question of the interface for the logged-in operator: the
// account's base rights, and per channel the join of the account's own
// channel rights (a sub-user in account login), the rights the device grants
// to the device account the client logged in with (an on/off flag and a
// channel mask per kind), and two ways around the masks (a device of another
// vendor; a device that confirms channel permissions itself). The registry
// makes one for each current user (Model_ServiceLocator::setCurUser).
#pragma once

#include <QObject>

#include "core/services/QVServiceApis.h"
#include "user/rights/QVChannelRight.h"

class DataBaseWrap;
class QVUser;
struct DevRemoteRightInfo;
class qvChannelData;

class QVCurUserRight : public QObject, public QVUserRightApi {
  Q_OBJECT

 public:
  // Reads a sub-user's channel rights now (waits for the database thread;
  // db null: the process-wide one). The account is not owned.
  explicit QVCurUserRight(QVUser* user, QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~QVCurUserRight() override;

  // ---- Base rights -------------------------------------------------------
  // Both follow the registry's current user, not this object's account.
  bool isPermissionAddUser() const;
  bool isPermissionDeleteUser() const;
  bool isSuperUser() const;
  bool isPermissionLogOP() const;
  bool isPermissionEmapOP() const;
  bool isPermissionLocalRecordSchedule() const;
  bool isPermissionAlrmConfig() const;
  bool isPermissionFaceOP() const;

  // ---- Channel rights ------------------------------------------------------
  bool isPermissionChannelLiveview(qvChannelData* channel) const override;
  bool isPermissionChannelPTZCtrl(qvChannelData* channel) const override;
  bool isPermissionChannelPlayback(qvChannelData* channel) const override;
  bool isPermissionChannelDownRecord(qvChannelData* channel) const override;
  bool isPermissionChannelCapture(qvChannelData* channel) const override;
  bool isPermissionChannelRecord(qvChannelData* channel) const override;
  bool isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const override;
  bool isPermissionChannelLocalplayBack(qvChannelData* channel) const override;

  // The account's record of the channel, or null.
  QVChannelRight* searchChannleRight(qvChannelData* channel) const;
  // The device part alone: kind 0 live view, 1 playback, 2 PTZ control, 3
  // download (no confirm-permission shortcut); another kind is false.
  bool devRemoteRight(int kind, qvChannelData* channel) const;

  // The channel-number bit rule: bit n of the mask below 32, else bit n mod
  // 32 of word n / 32 - 1 of the extended array. Channels past the eight
  // words (288 and more) are refused.
  static bool channelBit(quint32 mask, const quint32 (&extended)[8], quint64 channel);
  static constexpr quint64 kMaskedChannels = 32 + 8 * 32;

 private:
  // Whether the account's own flag (index in the fixed order) allows the
  // channel; true where own flags do not apply (super user, device login).
  bool ownFlag(qvChannelData* channel, int right) const;
  bool deviceRight(int kind, qvChannelData* channel, bool confirmShortcut) const;
  bool ownRightsApply() const;

  QVUser* m_user;
  QVChannelRights m_rights;
};
