// Process-wide names and paths that the start-up code fills before anything
// else runs. Each accessor returns a pointer to its one value (created empty
// on first use), or null after the value was destroyed at process end.
#pragma once

#include <QString>

class GlobalArg {
 public:
  static QString* companyName();
  static QString* programName();
  static QString* settingConfigPath();
  static QString* statusConfigPath();
  static QString* windowIconPath();
  static int* supportPlayBackWnd();

  // Fills the names and paths for the executable at executablePath: the
  // program name is its file name without the last suffix; the settings file
  // (program name in lower case + ".ini") and "statusConfig.ini" live in a
  // folder named after the program in the user's XDG config home, which is
  // created; "window.png" is a file shipped beside the executable; 16
  // playback windows.
  static void setDefaultPaths(const QString& executablePath);

  // The folder that setDefaultPaths puts the settings files in.
  static QString configFolder(const QString& programName);
};
