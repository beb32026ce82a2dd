/*
 * Fills the shared search tab with what is particular to records: kind 1, its type choices, the
 * save filters and the file check, and hands a double-clicked record to the video player service.
 */
#include "localplayback/files/Widget_FileSearch_Video.h"

#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/QVVideoPlayerApi.h"
#include "settings/QVAppSettings.h"

namespace {

constexpr int kTextRecordKind = 646;
constexpr int kTextEveryType = 14;
constexpr int kTextManualType = 133;
constexpr int kTextDownloadType = 73;
constexpr int kTextAlarmType = 1;

}  // namespace

Widget_FileSearch_Video::Widget_FileSearch_Video(QWidget* parent) : Widget_FileSearch(parent) {
  setObjectName(QStringLiteral("Widget_FileSearch_Video"));
  setFileKind(1);
  // The numbers go into the request as subType; 0, 1 and 3 match the picture tab's choices, while
  // 2 is added here.
  InitFileCombox({{coreText(kTextEveryType), 0},
                  {coreText(kTextManualType), 1},
                  {coreText(kTextDownloadType), 2},
                  {coreText(kTextAlarmType), 3}});
  InitTabText(coreText(kTextRecordKind));
}

void Widget_FileSearch_Video::openSelectedFile(const QString& path) {
  // Without a player service the double click does nothing.
  if (QVVideoPlayerApi* player = Model_ServiceLocator::service<QVVideoPlayerApi>()) player->openVideo(path);
}

QStringList Widget_FileSearch_Video::saveFilters() const {
  QVAppSettings* settings = QVAppSettings::instance();
  // Missing settings count as the flag being off, so the first filter is then *.rf.
  const bool lf = settings && settings->edition(QVEditionFlag::lfRecordEdition);
  return {lf ? QStringLiteral("*.lf") : QStringLiteral("*.rf"), QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
}

bool Widget_FileSearch_Video::isKindFile(const QString& path) const { return FileSearch::IsRecordFile(path); }
