// The names of the files an operator asks for: a manual recording and a
// snapshot of a live cell, a clip and a snapshot of a playback window and a
// downloaded record file, each in a folder of the settings. The local files
// subsystem may register its own naming with the service registry; without
// one the plain naming below is used.
#pragma once

#include <QDateTime>
#include <QString>

class qvChannelData;

class QVLocalFileNameApi {
 public:
  // File types of the live view.
  static constexpr int kManualLiveCapture = 2;
  static constexpr int kManualLiveRecord = 5;
  // File types of remote playback: a window's snapshot and clip, and a
  // record file downloaded from a device.
  static constexpr int kPlaybackCapture = 8;
  static constexpr int kPlaybackRecord = 0x11;
  static constexpr int kDownloadRecord = 0x101;
  // The text shown when no folder is set for a file of remote playback.
  static constexpr int kTextNoFolder = 637;

  virtual ~QVLocalFileNameApi() = default;
  // Full path of a new record file, extension by "file/RecordType" (0
  // ".rf", 1 ".avi", 2 ".mp4"); empty when no folder is set. Live and
  // playback records go to a day folder under "Manual Record" of the record
  // folder. A download goes to the published download folder
  // (Model_ServiceLocator::getPlaybackVideoPath) when that is set and is not
  // the record folder, else to a day folder under "Download Record". For the
  // playback types a missing folder shows text 637; a playback clip whose
  // name (or the picture beside it) exists gets a suffix "_1", "_2" ...
  virtual QString getRecordFileName(const QDateTime& time, qvChannelData* channel, int type, bool flag);
  // Full path of a new picture file in a day folder under "Manual Capture"
  // of the picture folder; empty when no folder is set. A live picture is
  // ".jpg" for a device of vendor type 1, otherwise of the capture format;
  // a playback snapshot is always of the capture format, an existing name
  // gets a suffix, and a missing folder shows text 637.
  virtual QString getCaptureFileName(const QDateTime& time, qvChannelData* channel, int type, bool flag,
                                     bool flag2);

  // The extension of saved pictures by "file/CaptureType": 0 ".jpg", 1
  // ".bmp", 2 ".png" (any other value ".jpg").
  static QString getLocalCaptureFileType();
  // The picture kept beside a record file: its name up to the last "."
  // followed by ".png" (the whole name and ".png" when it has no ".").
  static QString pictureBesideRecord(const QString& recordName);

  // The registered naming, else the plain one.
  static QVLocalFileNameApi* instance();
};
