/*
 * Writes the window state as a tree of nested settings arrays and reads the same tree back:
 * windows hold views, views hold grids and map ids, and grids hold streams. Array and key names
 * must be the same in both methods, because a name that differs reads as a default value and
 * raises no error. Neither method keeps state between calls; the file path comes from one shared
 * helper.
 */
#include "app/shell/Widget_Status.h"

#include <QSettings>

#include "settings/GlobalArg.h"

namespace {
// Empty when GlobalArg has no path, which the reader takes as "no windows".
QString statusPath() {
  const QString* path = GlobalArg::statusConfigPath();
  return path ? *path : QString();
}
}  // namespace

void Widget_Status::saveWidgetsStatus(QList<WindowStatus>& windows) {
  QSettings file(statusPath(), QSettings::IniFormat);
  // Removes the old entries first: after going from three windows to one, the keys of the second
  // and third would otherwise stay in the file.
  file.clear();
  file.sync();
  // No size is given, so QSettings derives it from the highest index set and stores it at
  // endArray(); two windows give a size of 2.
  file.beginWriteArray(QStringLiteral("window_status"));
  for (int w = 0; w < windows.size(); ++w) {
    const WindowStatus& window = windows.at(w);
    // QSettings numbers stored entries from 1, so w = 0 is written as
    // window_status/1/windowGeometry.
    file.setArrayIndex(w);
    file.setValue(QStringLiteral("windowGeometry"), window.windowGeometry);
    file.setValue(QStringLiteral("isFullScreen"), window.isFullScreen);
    file.setValue(QStringLiteral("isCurWindow"), window.isCurWindow);
    file.setValue(QStringLiteral("isMainWindow"), window.isMainWindow);
    file.setValue(QStringLiteral("maxTabIndex"), window.maxTabIndex);
    // Opened while the window's index is set, which puts it below that window: the second view of
    // the first window has its order at window_status/1/view_status/2/order.
    file.beginWriteArray(QStringLiteral("view_status"));
    for (int v = 0; v < window.views.size(); ++v) {
      const ViewStatus& view = window.views.at(v);
      file.setArrayIndex(v);
      file.setValue(QStringLiteral("isCurView"), view.isCurView);
      file.setValue(QStringLiteral("viewType"), view.viewType);
      file.setValue(QStringLiteral("order"), view.order);
      file.beginWriteArray(QStringLiteral("mainview_status"));
      for (int m = 0; m < view.mainViews.size(); ++m) {
        const MainViewStatus& grid = view.mainViews.at(m);
        file.setArrayIndex(m);
        file.setValue(QStringLiteral("screenIndex"), grid.screenIndex);
        file.setValue(QStringLiteral("screenBeginIndex"), grid.screenBeginIndex);
        file.setValue(QStringLiteral("isScreenEnlarge"), grid.isScreenEnlarge);
        file.setValue(QStringLiteral("autoSwitchInterval"), grid.autoSwitchInterval);
        file.setValue(QStringLiteral("autoSwitchIndependent"), grid.autoSwitchIndependent);
        file.setValue(QStringLiteral("autoSwitchIsOn"), grid.autoSwitchIsOn);
        file.beginWriteArray(QStringLiteral("stream_status"));
        for (int s = 0; s < grid.streams.size(); ++s) {
          const StreamStatus& stream = grid.streams.at(s);
          file.setArrayIndex(s);
          file.setValue(QStringLiteral("groupChannelID"), stream.groupChannelID);
          file.setValue(QStringLiteral("videoIndex"), stream.videoIndex);
          file.setValue(QStringLiteral("isCurSelected"), stream.isCurSelected);
          file.setValue(QStringLiteral("isSoundOn"), stream.isSoundOn);
        }
        file.endArray();
      }
      // Closes the grids before the maps open. endArray() ends the innermost array, so without
      // this call Emap_status would land inside a grid instead of beside the grids.
      file.endArray();
      file.beginWriteArray(QStringLiteral("Emap_status"));
      for (int e = 0; e < view.mapIds.size(); ++e) {
        file.setArrayIndex(e);
        // An array entry is a group of keys, so even a bare id needs a key name of its own.
        file.setValue(QStringLiteral("emapIDIndex"), view.mapIds.at(e));
      }
      file.endArray();
    }
    file.endArray();
  }
  file.endArray();
}

// Builds each level from the inside out: a stream, grid, view or window is appended to its parent
// only once it is filled, because append() stores a copy and later changes to the local would be
// lost.
QList<WindowStatus> Widget_Status::readWidgetsStatus() {
  QList<WindowStatus> windows;
  const QString path = statusPath();
  if (path.isEmpty()) return windows;
  QSettings file(path, QSettings::IniFormat);
  // Returns the stored size, or 0 when the array is missing, so a missing file skips the loop and
  // gives an empty list.
  const int windowCount = file.beginReadArray(QStringLiteral("window_status"));
  for (int w = 0; w < windowCount; ++w) {
    file.setArrayIndex(w);
    WindowStatus window;
    // An absent key gives an invalid QVariant, which converts to a null rectangle here and to
    // false or 0 for the fields below.
    window.windowGeometry = file.value(QStringLiteral("windowGeometry")).toRect();
    window.isCurWindow = file.value(QStringLiteral("isCurWindow")).toBool();
    window.isFullScreen = file.value(QStringLiteral("isFullScreen")).toBool();
    window.isMainWindow = file.value(QStringLiteral("isMainWindow")).toBool();
    window.maxTabIndex = file.value(QStringLiteral("maxTabIndex")).toInt();
    const int viewCount = file.beginReadArray(QStringLiteral("view_status"));
    for (int v = 0; v < viewCount; ++v) {
      file.setArrayIndex(v);
      ViewStatus view;
      view.viewType = file.value(QStringLiteral("viewType")).toInt();
      view.isCurView = file.value(QStringLiteral("isCurView")).toBool();
      view.order = file.value(QStringLiteral("order")).toInt();
      const int gridCount = file.beginReadArray(QStringLiteral("mainview_status"));
      for (int m = 0; m < gridCount; ++m) {
        file.setArrayIndex(m);
        MainViewStatus grid;
        grid.screenIndex = file.value(QStringLiteral("screenIndex")).toInt();
        grid.screenBeginIndex = file.value(QStringLiteral("screenBeginIndex")).toInt();
        grid.isScreenEnlarge = file.value(QStringLiteral("isScreenEnlarge")).toInt();
        grid.autoSwitchInterval = file.value(QStringLiteral("autoSwitchInterval")).toInt();
        grid.autoSwitchIndependent = file.value(QStringLiteral("autoSwitchIndependent")).toInt();
        grid.autoSwitchIsOn = file.value(QStringLiteral("autoSwitchIsOn")).toInt();
        const int streamCount = file.beginReadArray(QStringLiteral("stream_status"));
        for (int s = 0; s < streamCount; ++s) {
          file.setArrayIndex(s);
          StreamStatus stream;
          // Read as 64 bits: an id such as 4294967296 does not fit an int and would come back as 0
          // from toInt().
          stream.groupChannelID = file.value(QStringLiteral("groupChannelID")).toLongLong();
          stream.videoIndex = file.value(QStringLiteral("videoIndex")).toInt();
          stream.isCurSelected = file.value(QStringLiteral("isCurSelected")).toInt();
          stream.isSoundOn = file.value(QStringLiteral("isSoundOn")).toInt();
          grid.streams.append(stream);
        }
        file.endArray();
        view.mainViews.append(grid);
      }
      file.endArray();
      const int mapCount = file.beginReadArray(QStringLiteral("Emap_status"));
      for (int e = 0; e < mapCount; ++e) {
        file.setArrayIndex(e);
        view.mapIds.append(file.value(QStringLiteral("emapIDIndex")).toInt());
      }
      // Every beginReadArray() needs its endArray() before the next index of the outer array is
      // set, or later keys would be looked up in the wrong group.
      file.endArray();
      window.views.append(view);
    }
    file.endArray();
    windows.append(window);
  }
  file.endArray();
  return windows;
}
