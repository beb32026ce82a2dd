#include "settings/QVEditionTable.h"

using F = QVEditionFlag;

const std::vector<QVEditionTable::Row>& QVEditionTable::rows() {
  static const std::vector<Row> table = {
      // The default: no flag; the face features stay on.
      {defaultName(), {}, {}, {}},
      // Fisheye display on remote and local playback: the fisheye button,
      // menu action and window of both playback pages.
      {"fisheye", {F::fisheyeEdition, F::extraPlaybackActionsEdition}, {}, {}},
      // Private record files named ".lf": local recording, file search and
      // the File settings page's record types.
      {"lf-record", {F::lfRecordEdition}, {}, {}},
      // The General settings page offers automatic connection, automatic
      // stream switching, the sub-stream and the default stream choice, and
      // hides resuming the live view, which starts off.
      {"stream-options",
       {F::showAutoConnectOption, F::hideLiveViewStatusOption, F::showSubstreamOption, F::showAutoSwitchOption,
        F::showDefaultStreamChoice},
       {},
       {{"gen/liveviewstatus", false}, {"gen/enablemultisound", true}}},
      // Colour schemes. Green: notices, title bars, wizard steps and the live
      // view's panel button, a mint CPU bar, light green time-line rows.
      {"theme-green", {F::greenThemeEdition, F::mintCpuBarEdition, F::rowBarEdition}, {}, {}},
      // Dark red title bars and calendar cells, green record marks on the
      // calendar, a red CPU bar.
      {"theme-red", {F::redThemeEdition, F::greenRecordMarkEdition}, {}, {}},
      // Near-black title bars, blue calendar cells and dark page backgrounds;
      // no product label on the login dialog; without the face features.
      {"theme-dark", {F::darkThemeEdition}, {F::faceFeaturesEdition}, {}},
      // The dark title bars and calendar cells alone, on light pages; no
      // product label on the login dialog.
      {"theme-dark-titles", {F::darkThemeEditionB}, {}, {}},
      // Gold notices, wizard steps, login link and CPU bar.
      {"theme-gold", {F::goldThemeEdition}, {}, {}},
      // The customer flag A: an administrator still on the factory password
      // must change it at device login before the main window opens; the
      // same flag swaps the playback pages' alarm and I/O colours and turns
      // on the capability model's model rules (PIR bit, picture loading,
      // main/sub stream choice).
      {"factory-password", {}, {}, {}, true},
  };
  return table;
}

const QVEditionTable::Row* QVEditionTable::find(const QString& companyName) {
  for (const Row& row : rows())
    if (companyName == QLatin1String(row.name)) return &row;
  return nullptr;
}
