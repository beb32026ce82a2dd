// The names and folders of every picture and record file the client writes
// on the operator's machine (live-view snapshots and recordings, playback
// snapshots and clips, downloads, alarm snapshots and recordings, snapshots
// of local playback): root / type folder / day folder "yyyyMMdd" / name,
// where the name is "<channel ID>_<type index>_<channel name>_<time>" with
// the time as "yyyyMMddhhmmss". Also the extension lists and file-dialog
// filters of pictures, records and reports, and the microsecond stamps of
// the local record index.
//
// A new name is never that of an existing file nor one handed out before in
// this process: a second file of one channel, kind and second (or of a
// repeated hour) gets a number field before the time field, which the name
// reader (QVLocalFileName) passes over. Channel names, which come from
// devices, are cleaned of path and control characters.
//
// Stateless apart from the names handed out; safe on any thread (the notice
// of a missing playback folder is for the main thread's callers).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class qvChannelData;

class FileSearch {
 public:
  // Odd kinds are records (record root), even ones pictures (picture root).
  enum FileType : int {
    FT_MainViewCapture = 0x2,
    FT_MainViewRecord = 0x5,
    FT_PlaybackCapture = 0x8,
    FT_PlaybackRecord = 0x11,
    FT_TimeCapture = 0x20,
    FT_TimeRecord = 0x41,
    FT_AlarmRecord = 0x81,
    FT_AlarmCapture = 0x40000,
    FT_DownloadRecord = 0x101,
    FT_VideoCapture = 0x200,
    FT_VideoRecord = 0x401,
    FT_LocalCapture = 0x2000,
  };
  // Type indexes run from 0 to this, less one.
  static constexpr int kTypeCount = 12;
  // The longest channel name field, in UTF-8 bytes: the whole name stays
  // well inside the 255 bytes of a file name.
  static constexpr int kMaxChannelNameBytes = 120;

  FileSearch() = delete;

  // The folder of a new file of the kind at the time, made when missing;
  // empty when there is no root or it cannot be made. typeIndex receives
  // the kind's type index (left as it is for a kind outside the table).
  // A download lies in the download folder itself when one other than the
  // record root is set; a download folder set but empty shows text 637.
  static QString generateFilePath(const QDateTime& time, FileType kind, int& typeIndex);
  // "_" and the time as "yyyyMMddhhmmss".
  static QString createFileName(const QDateTime& time);
  // Folder and name without extension and without the number field; empty
  // without a channel or folder.
  static QString generateFileName(const QDateTime& time, qvChannelData* channel, FileType kind);
  // Full path of a new picture: ".jpg" for an alarm snapshot or a channel of
  // a vendor type 1 device, else the capture format's extension. Empty when
  // no folder is set (text 637 for the playback kinds).
  static QString getCaptureFileName(const QDateTime& time, qvChannelData* channel, FileType kind, bool = false,
                                    bool = false);
  // Full path of a new record file with the record format's extension; its
  // picture beside it (getRecordSnapName) is free as well. Empty as above.
  static QString getRecordFileName(const QDateTime& time, qvChannelData* channel, FileType kind, bool = false);

  // The picture extension of "file/CaptureType": 0 ".jpg", 1 ".bmp", 2 and
  // any other value ".png".
  static QString getLocalCaptureFileType();
  // The record extension of "file/RecordType": 1 ".avi", 2 ".mp4", any other
  // value ".rf" (".lf" in the edition of such files).
  static QString getLocalRecordFileType();
  // A ".png" snapshot of a played record file at the play time (text
  // "yyyy-MM-dd hh:mm:ss"): the record's name fields (its continuation time
  // left out) with type index 0, then the play time, in the local capture
  // day folder. Empty for a missing file or an unreadable time.
  static QString getLocalCaptureFileName(const QString& recordPath, const QString& playTime);
  // The picture beside a record: its path with the extension replaced by
  // "png" (or "jpg"); "." and the extension appended when it has none.
  static QString getRecordSnapName(const QString& recordPath, bool jpg);

  static QStringList captureSuffixs();  // jpg png bmp tiff
  static QStringList recordSuffixs();   // rf mp4 avi lf
  static QStringList fileSuffixs();     // txt xml xlsx
  // "*.<ext> " for each picture or record extension.
  static QString captureFilter();
  static QString recordFilter();
  // By the text after the last dot, in any letter case.
  static bool IsPictureFile(const QString& name);
  static bool IsRecordFile(const QString& name);

  // Microseconds since 1970 of the wall-clock digits taken as UTC, half a
  // second early (second S is S x 1000000 - 500000); 0 for an invalid time
  // or one before 1970-01-01 00:00:01.
  static quint64 changeQDateTimeToQuint64(QDateTime time);
  // The nearest whole second of such a stamp, as a date-time in UTC.
  static QDateTime changeQuint64ToTime(quint64 us);

  // The kind's type folder ("Manual Capture", ...), empty outside the table.
  static QString typeFolder(FileType kind);
  // The name of a type index ("MainView Capture" ...), "UNKNOWN_TYPE"
  // outside 0 to 11.
  static QString typeName(int typeIndex);
  // Five lines about a local file from its name: type, time, folder, name
  // and "Sharding:false"; empty when the file does not exist.
  static QString getFileInfo(const QString& path);
  // The channel name as it goes into a file name: path and control
  // characters replaced by "_", cut to kMaxChannelNameBytes.
  static QString cleanName(const QString& name);
};
