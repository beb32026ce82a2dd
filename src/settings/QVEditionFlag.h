// The edition flags that pages test by name: positions in the settings'
// flag array (1 to 87), set at start-up by the edition the company name
// chooses (QVEditionTable).
#pragma once

enum class QVEditionFlag : int {
  // The Bivor edition: its own splash picture and the P2P helper folder
  // handed to the device wrapper at start-up. No edition of this build sets it.
  bivorEdition = 1,
  lfRecordEdition = 2,
  showAutoConnectOption = 18,
  // The playback pages offer the fisheye playback window, its button and its
  // menu action.
  fisheyeEdition = 19,
  hideLiveViewStatusOption = 23,
  showSubstreamOption = 39,
  showAutoSwitchOption = 44,
  showDefaultStreamChoice = 64,
  greenThemeEdition = 66,
  // Green record marks in the month calendar and a red CPU load bar.
  greenRecordMarkEdition = 67,
  // A mint CPU load bar.
  mintCpuBarEdition = 68,
  // The time line's row bars are drawn light green (211,229,218); tested
  // before the dark skin.
  rowBarEdition = 69,
  redThemeEdition = 78,
  darkThemeEdition = 79,
  // The same flag as read by the playback pages: their dark skin (page
  // background rgb(35,43,48), the time line's row bars (204,191,137)).
  darkSkinEdition = darkThemeEdition,
  goldThemeEdition = 80,
  darkThemeEditionB = 81,
  // Set while the application runs by the device parameter model, not by
  // the edition: the playback pages offer the main/sub stream choice.
  playbackStreamChoice = 85,
  // Shared by editions beside their own flag: the playback windows' two
  // further menu actions. No page builds those actions yet.
  extraPlaybackActionsEdition = 86,
  faceFeaturesEdition = 87,
};
