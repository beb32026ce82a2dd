/*
 * Builds the paths of new picture and record files and reads facts back from the names of existing
 * ones. A request for a new file passes through folderOfNewFile, which picks and makes the folder,
 * then headFields, which joins channel, type index and cleaned name, and last freePath, which adds
 * time and extension and reserves the result in QVIssuedFileNames. An empty path tells the caller
 * that there is nowhere to write. getLocalCaptureFileName shares the folder and reservation steps
 * but takes its leading fields from the played record's name.
 */
#include "core/files/FileSearch.h"

#include <QDir>
#include <QFileInfo>

#include "core/files/LocalFilesLog.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/files/QVLocalFileName.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVAppSettings.h"

namespace {

// Ties a kind to its type folder and to the index written as the second name field. Several kinds
// share a folder, so only the index tells their files apart there.
struct KindRow {
  int kind;
  const char* folder;
  int index;
};

const KindRow kKinds[] = {
    {FileSearch::FT_MainViewCapture, "Manual Capture", 0}, {FileSearch::FT_MainViewRecord, "Manual Record", 1},
    {FileSearch::FT_PlaybackCapture, "Manual Capture", 2}, {FileSearch::FT_PlaybackRecord, "Manual Record", 3},
    {FileSearch::FT_TimeCapture, "Manual Capture", 4},     {FileSearch::FT_TimeRecord, "Manual Record", 5},
    {FileSearch::FT_AlarmRecord, "Alarm Record", 6},       {FileSearch::FT_AlarmCapture, "Alarm Capture", 7},
    {FileSearch::FT_DownloadRecord, "Download Record", 8}, {FileSearch::FT_VideoCapture, "Manual Capture", 9},
    {FileSearch::FT_VideoRecord, "Manual Record", 10},     {FileSearch::FT_LocalCapture, "Manual Capture", 11},
};

// By type index; the misspelling of the last is what earlier files' readers
// show and is kept.
const char* const kTypeNames[FileSearch::kTypeCount] = {
    "MainView Capture", "MainView Record", "Playback Capture", "Playback Record",
    "Time Capture",     "Time Record",     "Alarm Record",     "Alarm Capture",
    "Download Record",  "Video Capture",   "Video Record",     "Local Captrue",
};

constexpr int kTextNoFolder = 637;
constexpr int kTextFileName = 794;
// More files of one channel, kind and second than this are not named.
constexpr int kMaxNumberField = 100000;

// Fixed width, fourteen digits, which is the length QVLocalFileName::readTime insists on. Capital
// MM is the month and small mm the minutes: 5 March 2024, 14:07:09 becomes 20240305140709.
const QLatin1String kTimeDigits("yyyyMMddhhmmss");

// Gives null for a kind outside the table, so callers must check before they use the row.
const KindRow* rowOf(int kind) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The files a playback window or download asks for: without a folder the
// operator is told so here, and the caller writes nothing.
bool tellsNoFolder(int kind) {
  return kind == FileSearch::FT_PlaybackCapture || kind == FileSearch::FT_PlaybackRecord ||
         kind == FileSearch::FT_DownloadRecord;
}

void noFolderNotice() {
  QVNotice::show(QVNoticeType::Success, coreText(kTextNoFolder));
}

QString suffixFilter(const QStringList& suffixes) {
  QString filter;
  // Each pattern brings its own trailing space, the last one too: jpg and png give "*.jpg *.png ".
  for (const QString& suffix : suffixes) filter += QStringLiteral("*.") + suffix + QLatin1Char(' ');
  return filter;
}

bool hasSuffixIn(const QString& name, const QStringList& suffixes) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the name is lowered, so the suffix lists must stay in lower case. A name without a dot is
  // compared whole: plain "jpg" counts as a picture.
  return suffixes.contains((dot < 0 ? name : name.mid(dot + 1)).toLower());
}

// The folder of a new file, made when missing; empty when there is none.
// noticed: text 637 was shown already.
QString folderFor(const QDateTime& time, FileSearch::FileType kind, int& typeIndex, bool& noticed) {
  noticed = false;
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings || !time.isValid()) return QString();
  const KindRow* row = rowOf(kind);
  if (row) typeIndex = row->index;
  // The low bit of the kind selects the root: 0x81 has it set and goes to the record path, 0x40000
  // does not and goes to the capture path. A new kind must keep to this.
  const QString root = (kind & 1) ? settings->getRecordPath() : settings->getCapturePath();
  QString folder;
  if (kind == FileSearch::FT_DownloadRecord) {
    // A null path and an empty one differ here: null means that no folder was chosen, and the
    // download falls back to the record root below.
    const QString chosen = Model_ServiceLocator::getPlaybackVideoPath();
    // A download dialog set a folder, but an empty one: nowhere to write.
    if (!chosen.isNull() && chosen.isEmpty()) {
      noFolderNotice();
      noticed = true;
      return QString();
    }
    // Compared as directories, so that a trailing slash makes no difference. A chosen folder equal
    // to the record root is not used directly; the download then gets the type and day folders
    // like other records.
    if (!chosen.isEmpty() && QDir(chosen) != QDir(root)) folder = QDir::cleanPath(chosen);
  }
  if (folder.isEmpty()) {
    // No root: the file would land at the file system's root or beside the
    // program.
    if (root.isEmpty()) return QString();
    // A kind without a row has no type folder; cleanPath then collapses the doubled slash, and the
    // day folder lies directly under the root.
    const QString type = row ? QLatin1String(row->folder) : QString();
    folder = QDir::cleanPath(root + QLatin1Char('/') + type + QLatin1Char('/') +
                             time.toString(QStringLiteral("yyyyMMdd")));
  }
  // mkpath also succeeds when the folder is already there, so repeated calls for one day are fine.
  if (QDir().mkpath(folder)) return folder;
  qCWarning(lcLocalFiles) << "the folder of a new file cannot be made:" << folder;
  return QString();
}

// The folder of a channel's new file; empty without channel or folder (the
// playback kinds tell the operator).
QString folderOfNewFile(const QDateTime& time, const qvChannelData* channel, FileSearch::FileType kind,
                        int& typeIndex) {
  if (!channel) return QString();
  bool noticed = false;
  const QString folder = folderFor(time, kind, typeIndex, noticed);
  // folderFor may have shown the notice for an empty download folder already; the flag keeps the
  // operator from seeing it twice.
  if (folder.isEmpty() && !noticed && tellsNoFolder(kind)) noFolderNotice();
  return folder;
}

// "<channel ID>_<type index>_<channel name>".
QString headFields(const qvChannelData* channel, int typeIndex) {
  // The channel name must be filled in last: a "%1" inside it would otherwise be taken as a place
  // marker by a later arg().
  return QStringLiteral("%1_%2_%3").arg(channel->m_ID).arg(typeIndex).arg(FileSearch::cleanName(channel->itemName()));
}

// folder/head_time.ext, or with a number field before the time when that
// name (or, for a record, the picture beside it) is taken; empty when even
// the numbers are used up.
QString freePath(const QString& folder, const QString& head, const QString& timeField, const QString& extension,
                 bool withPicture) {
  const QString start = folder + QLatin1Char('/') + (head.isEmpty() ? QString() : head + QLatin1Char('_'));
  // The first try has no number. If 5_0_Gate_20240305140709.jpg is taken, the next is
  // 5_0_Gate_1_20240305140709.jpg, and so on up to 99999.
  for (int n = 0; n < kMaxNumberField; ++n) {
    const QString number = n == 0 ? QString() : QString::number(n) + QLatin1Char('_');
    const QString path = start + number + timeField + extension;
    QStringList claimed{path};
    // The record and its picture are claimed together, so a number is skipped when either is
    // taken. For clip.mp4 the second path is clip.png.
    if (withPicture) claimed << FileSearch::getRecordSnapName(path, false);
    if (QVIssuedFileNames::instance().claim(claimed)) return path;
  }
  return QString();
}

// "yyyy-MM-dd hh:mm:ss" as wall-clock digits held as UTC; invalid otherwise.
QDateTime readPlayTime(const QString& text) {
  // The length and the space are checked first because the slices below rely on fixed positions:
  // ten characters of date, then eight of time from position 11.
  if (text.size() != 19 || text.at(10) != QLatin1Char(' ')) return QDateTime();
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
  return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

}  // namespace

QString FileSearch::generateFilePath(const QDateTime& time, FileType kind, int& typeIndex) {
  // The flag is dropped: apart from the empty download folder, a failure here shows the operator
  // nothing, whatever the kind.
  bool noticed = false;
  return folderFor(time, kind, typeIndex, noticed);
}

QString FileSearch::createFileName(const QDateTime& time) { return QLatin1Char('_') + time.toString(kTimeDigits); }

// Claims nothing, unlike getCaptureFileName and getRecordFileName, so two calls with the same
// arguments return the same path.
QString FileSearch::generateFileName(const QDateTime& time, qvChannelData* channel, FileType kind) {
  if (!channel) return QString();
  int typeIndex = 0;
  const QString folder = generateFilePath(time, kind, typeIndex);
  if (folder.isEmpty()) return QString();
  return folder + QLatin1Char('/') + headFields(channel, typeIndex) + createFileName(time);
}

QString FileSearch::getCaptureFileName(const QDateTime& time, qvChannelData* channel, FileType kind, bool, bool) {
  int typeIndex = 0;
  const QString folder = folderOfNewFile(time, channel, kind, typeIndex);
  if (folder.isEmpty()) return QString();
  const bool jpg = kind == FT_AlarmCapture || Model_ServiceLocator::getChFactoryType(channel) == 1;
  return freePath(folder, headFields(channel, typeIndex), time.toString(kTimeDigits),
                  jpg ? QStringLiteral(".jpg") : getLocalCaptureFileType(), false);
}

QString FileSearch::getRecordFileName(const QDateTime& time, qvChannelData* channel, FileType kind, bool) {
  int typeIndex = 0;
  const QString folder = folderOfNewFile(time, channel, kind, typeIndex);
  if (folder.isEmpty()) return QString();
  return freePath(folder, headFields(channel, typeIndex), time.toString(kTimeDigits), getLocalRecordFileType(),
                  true);
}

QString FileSearch::getLocalCaptureFileType() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // Missing settings count as 0 and so give ".jpg".
  switch (settings ? settings->captureType.value() : 0) {
    case 0: return QStringLiteral(".jpg");
    case 1: return QStringLiteral(".bmp");
    default: return QStringLiteral(".png");
  }
}

QString FileSearch::getLocalRecordFileType() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // Missing settings end in the default branch, where the null check comes before the edition is
  // asked for, and give ".rf".
  switch (settings ? settings->recordType.value() : 0) {
    case 1: return QStringLiteral(".avi");
    case 2: return QStringLiteral(".mp4");
    default:
      return settings && settings->edition(QVEditionFlag::lfRecordEdition) ? QStringLiteral(".lf")
                                                                           : QStringLiteral(".rf");
  }
}

QString FileSearch::getLocalCaptureFileName(const QString& recordPath, const QString& playTime) {
  if (!QFileInfo(recordPath).isFile()) return QString();
  const QDateTime time = readPlayTime(playTime);
  if (!time.isValid()) return QString();
  QStringList fields = QVLocalFileName::fields(recordPath);
  // A continuation file's own time is left out: the first file's fields
  // name the recording.
  if (fields.last().contains(QLatin1Char('-'))) fields.removeLast();
  // The record 5_1_Gate_20240305140000.mp4 played at 14:07:09 that day gives
  // 5_0_Gate_20240305140000_20240305140709.png. The index that folderFor reports below is not used
  // in the name.
  if (fields.size() > 1) fields[1] = QStringLiteral("0");
  int typeIndex = 0;
  bool noticed = false;
  const QString folder = folderFor(time, FT_LocalCapture, typeIndex, noticed);
  if (folder.isEmpty()) return QString();
  return freePath(folder, fields.join(QLatin1Char('_')), time.toString(kTimeDigits), QStringLiteral(".png"), false);
}

QString FileSearch::getRecordSnapName(const QString& recordPath, bool jpg) {
  const QString extension = jpg ? QStringLiteral("jpg") : QStringLiteral("png");
  // Only a dot of the file's own name starts its extension.
  const int dot = recordPath.lastIndexOf(QLatin1Char('.'));
  // Guards against a dot in a folder name: in "/rec.d/clip" the last dot is at 4 and the last
  // slash at 6, so the result is "/rec.d/clip.png".
  const int slash = recordPath.lastIndexOf(QLatin1Char('/'));
  return dot > slash ? recordPath.left(dot + 1) + extension : recordPath + QLatin1Char('.') + extension;
}

QStringList FileSearch::captureSuffixs() {
  return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QStringList FileSearch::recordSuffixs() {
  return {QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("lf")};
}

QStringList FileSearch::fileSuffixs() { return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")}; }

QString FileSearch::captureFilter() { return suffixFilter(captureSuffixs()); }

QString FileSearch::recordFilter() { return suffixFilter(recordSuffixs()); }

bool FileSearch::IsPictureFile(const QString& name) { return hasSuffixIn(name, captureSuffixs()); }

bool FileSearch::IsRecordFile(const QString& name) { return hasSuffixIn(name, recordSuffixs()); }

quint64 FileSearch::changeQDateTimeToQuint64(QDateTime time) {
  if (!time.isValid()) return 0;
  time.setTimeSpec(Qt::UTC);  // the same digits, read as UTC
  const qint64 seconds = time.toSecsSinceEpoch();
  // Second 0 would give minus 500000, which wraps to a huge unsigned number; second 1 gives
  // 500000, the smallest stamp.
  if (seconds < 1) return 0;
  return quint64(seconds) * 1000000u - 500000u;
}

QDateTime FileSearch::changeQuint64ToTime(quint64 us) {
  // Rounding half up undoes the half second taken off by changeQDateTimeToQuint64: second 5 is
  // stored as 4500000, which gives 4 plus 1 again.
  const quint64 seconds = us / 1000000u + (us % 1000000u >= 500000u ? 1 : 0);
  return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

QString FileSearch::typeFolder(FileType kind) {
  const KindRow* row = rowOf(kind);
  return row ? QLatin1String(row->folder) : QString();
}

QString FileSearch::typeName(int typeIndex) {
  return typeIndex >= 0 && typeIndex < kTypeCount ? QLatin1String(kTypeNames[typeIndex])
                                                  : QStringLiteral("UNKNOWN_TYPE");
}

QString FileSearch::getFileInfo(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QString();
  // Fields that do not read still give a line: "clip.mp4" has no second field, so its index is -1
  // and its type UNKNOWN_TYPE, and the time stays blank.
  const QVLocalFileName name = QVLocalFileName::read(info.fileName());
  const QString time = name.time.isValid() ? name.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
  return QStringList{QStringLiteral("Type:") + typeName(name.typeIndex), QStringLiteral("Time:") + time,
                     QStringLiteral("Path:") + info.absolutePath(), coreText(kTextFileName) + info.fileName(),
                     QStringLiteral("Sharding:false")}
      .join(QLatin1Char('\n'));
}

QString FileSearch::cleanName(const QString& name) {
  static const QString kPathCharacters = QStringLiteral("/:\\*<>|\"");
  QString clean;
  int bytes = 0;
  // Works on whole code points, so that the cut below cannot split a surrogate pair or a UTF-8
  // sequence.
  const QVector<uint> codePoints = name.toUcs4();
  for (uint c : codePoints) {
    // Control characters (line feeds, a NUL that would cut the path short)
    // and the characters of paths.
    const bool replaced = c < 0x20 || c == 0x7F || (c < 0x80 && kPathCharacters.contains(QChar(c)));
    const QString piece = replaced ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
    const int size = piece.toUtf8().size();
    // Stops at the first character that does not fit, so the result stays a prefix of the replaced
    // name. With three-byte characters 40 fill the 120 bytes, and the 41st would make 123.
    if (bytes + size > kMaxChannelNameBytes) break;
    bytes += size;
    clean += piece;
  }
  return clean;
}
