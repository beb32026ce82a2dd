// The names of the files an operator asks for from a live cell: a manual
// recording and a snapshot, each in a day folder under the folders of the
// settings. The local files subsystem may register its own naming with the
// service registry; without one the plain naming below is used.
#pragma once

#include <QDateTime>
#include <QString>

class qvChannelData;

class QVLocalFileNameApi {
 public:
  // File types of the live view.
  static constexpr int kManualLiveCapture = 2;
  static constexpr int kManualLiveRecord = 5;

  virtual ~QVLocalFileNameApi() = default;
  // Full path of a new record file, extension by "file/RecordType" (0
  // ".rf", 1 ".avi", 2 ".mp4"); empty when no folder is set.
  virtual QString getRecordFileName(const QDateTime& time, qvChannelData* channel, int type, bool flag);
  // Full path of a new picture file, ".jpg" for a device of vendor type 1,
  // otherwise by "file/CaptureType" (0 ".jpg", 1 ".bmp", 2 ".png"); empty
  // when no folder is set.
  virtual QString getCaptureFileName(const QDateTime& time, qvChannelData* channel, int type, bool flag,
                                     bool flag2);

  // The extension of saved pictures by "file/CaptureType": 0 ".jpg", 1
  // ".bmp", 2 ".png" (".jpg" for any other value or without settings).
  static QString captureExtension();

  // The registered naming, else the plain one.
  static QVLocalFileNameApi* instance();
};
