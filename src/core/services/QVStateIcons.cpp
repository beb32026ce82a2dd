/*
 * Turns state numbers into icons from one shared table. build fills the table by pairing each
 * entry of kIconPictures with the Icon value of the same index, so both lists must keep the same
 * order and length. channel, channelOnline, group and colour only choose an Icon and leave the
 * table access to icon, which gives a null QIcon until build has run. No lock guards the table.
 */
#include "core/services/QVStateIcons.h"

#include <array>

#include "core/services/QVResourcePaths.h"

namespace {

using IconTable = std::array<QIcon, QVStateIcons::IconCount>;

// The skin picture of each icon, in the order of QVStateIcons::Icon.
constexpr std::array<const char*, QVStateIcons::IconCount> kIconPictures = {
    "model/ch_online",
    "model/ch_offline",
    "model/ch_alarm",
    "model/ch_sleep",
    "model/ch_online+play",
    "model/ch_offline+play",
    "model/ch_alarm+play",
    "model/Ball_machine/ch_online",
    "model/Ball_machine/ch_offline",
    "model/Ball_machine/ch_alarm",
    "model/Ball_machine/ch_sleep",
    "model/Ball_machine/ch_online+play",
    "model/Ball_machine/ch_offline+play",
    "model/Ball_machine/ch_alarm+play",
    "model/grp_online",
    "model/grp_offline",
    "model/grp_online+alarm",
    "model/localRec_ch_online",
    "model/localRec_ch_offline",
    "model/Ball_machine/localRec_ch_online",
    "model/Ball_machine/localRec_ch_offline",
    "model/ch_online+map",
    "model/ch_offline+map",
    "model/Ball_machine/ch_online+map",
    "model/Ball_machine/ch_offline+map",
    "emap/red-color",
    "emap/green-color",
    "emap/gray-color",
    "emap/black-color",
    "emap/yellow-color",
    "emap/blue-color",
    "emap/white-color",
};

// Made once and never freed: icons outlive the GUI application otherwise.
IconTable* s_stateIcons = nullptr;

}  // namespace

void QVStateIcons::build() {
  if (s_stateIcons) return;
  auto* table = new IconTable;
  // The index is the only link between picture and icon: entry 14 is "model/grp_online" and
  // GrpOnline is also 14. A picture inserted in one list alone would shift every icon after it.
  for (size_t i = 0; i < kIconPictures.size(); ++i)
    (*table)[i] = QIcon(pngResUrl(QString::fromLatin1(kIconPictures[i])));
  s_stateIcons = table;
}

QIcon QVStateIcons::icon(Icon which) {
  // IconCount is itself a valid value of the enum but lies one past the table, hence the upper
  // bound.
  if (!s_stateIcons || which < 0 || which >= IconCount) return QIcon();
  return (*s_stateIcons)[static_cast<size_t>(which)];
}

// dome only selects the set, and any non-zero value counts: status 2 with dome 1 gives
// BallChOnlinePlay, with dome 0 ChOnlinePlay.
QIcon QVStateIcons::channel(int status, int dome) {
  const bool ball = dome != 0;
  switch (status) {
    case 0: return icon(ball ? BallChOffline : ChOffline);
    case 1: return icon(ball ? BallChOnline : ChOnline);
    case 2: return icon(ball ? BallChOnlinePlay : ChOnlinePlay);
    case 3: return icon(ball ? BallChOfflinePlay : ChOfflinePlay);
    case 4: return icon(ball ? BallChAlarm : ChAlarm);
    case 6: return icon(ball ? BallChSleep : ChSleep);
    case 7: return icon(ball ? BallChLocalRecOnline : ChLocalRecOnline);
    case 8: return icon(ball ? BallChLocalRecOffline : ChLocalRecOffline);
    case 9: return icon(ball ? BallChOnlineMap : ChOnlineMap);
    case 10: return icon(ball ? BallChOfflineMap : ChOfflineMap);
    // Status 5 has no case of its own and lands here, as do negative numbers.
    default: return icon(ball ? BallChAlarmPlay : ChAlarmPlay);
  }
}

QIcon QVStateIcons::channelOnline(bool online, int dome) {
  if (dome != 0) return icon(online ? BallChOnline : BallChOffline);
  return icon(online ? ChOnline : ChOffline);
}

// The numbering runs opposite to channel: 0 means online here but offline there, so the two states
// can't be passed on unchanged.
QIcon QVStateIcons::group(int status) {
  if (status == 0) return icon(GrpOnline);
  if (status == 1) return icon(GrpOffline);
  return icon(GrpAlarm);
}

QIcon QVStateIcons::colour(int colour) {
  switch (colour) {
    case 1: return icon(GreenColour);
    case 2: return icon(GrayColour);
    case 3: return icon(BlackColour);
    case 4: return icon(YellowColour);
    case 5: return icon(BlueColour);
    case 6: return icon(WhiteColour);
    default: return icon(RedColour);
  }
}
