/*
 * Builds a grid of face widgets fed with made-up records, so that no device, database or picture
 * file is needed. facePicture draws a portrait and returns it as base64 text, the form in which
 * the JSON records carry pictures. The helpers fill a widget first and then fix its size and mark
 * its labels or boxes as data, because marking reaches only children that already exist.
 * makeFaceSection places each result under a caption, with the three list widgets in a nested grid
 * below.
 */
#include "GalleryFaceSection.h"

#include "GalleryMarks.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVariant>

#include "core/device/DeviceIteminfo.h"
#include "face/widgets/AlarmGrpWidget.h"
#include "face/widgets/CreatChkBoxForDevWidget.h"
#include "face/widgets/QVComparePicWidget.h"
#include "face/widgets/QVFaceImageWidget.h"
#include "face/widgets/QVFacePlaybackWidget.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "face/widgets/SelChannelWidget.h"

namespace {

// A face-sized JPEG: a head and shoulders in the hue on a light ground.
QString facePicture(int hue) {
  // The shoulders run from y 90 to 160 while the picture ends at 150, so their lowest 10 pixels
  // are cut off as in a portrait. The hue alone tells the sample faces apart.
  QImage image(154, 150, QImage::Format_RGB32);
  image.fill(QColor(0xe8, 0xee, 0xf2));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromHsv(hue, 120, 200));
  painter.drawEllipse(QRect(52, 22, 50, 60));
  painter.drawRoundedRect(QRect(30, 90, 94, 70), 30, 30);
  // The painter has to let go of the image before it is saved.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return QString::fromLatin1(bytes.toBase64());
}

// A filled grid named for the report, one row of its n tiles; the tiles
// show device data (times, names, channels, scores), not texts.
QWidget* shownGrid(QWidget* grid, const char* name, int n) {
  grid->setObjectName(QLatin1String(name));
  // Wide enough for n tiles in one row with 24 pixels extra for each, and one tile high. A number
  // below the count of tiles added would leave too little width for a single row.
  grid->setFixedSize(n * (QVFaceImageWidget::kWidth + 24), QVFaceImageWidget::kHeight + 24);
  // Finds only the labels that exist now, so the callers add their tiles before they call this.
  for (QLabel* label : grid->findChildren<QLabel*>()) label->setProperty(kGalleryIdentifier, true);
  return grid;
}

QWidget* snappedFaces(QWidget* parent) {
  auto* grid = new QVSearchPicWidget(parent);
  QList<QJsonObject> page;
  // Given in UTC, so the seconds are the same on every machine whatever its time zone. Each face
  // is 97 seconds after the one before: the last, i = 3, is at 08:34:51 UTC on channel 1, with a
  // score of 96.5 - 21.75 = 74.75 and hue 200.
  const qint64 start = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC).toSecsSinceEpoch();
  for (int i = 0; i < 4; ++i)
    page << QJsonObject{{"UUId", 10001 + i}, {"StartTime", double(start + 97 * i)}, {"Chn", i % 2},
                        {"Similarity", 96.5 - 7.25 * i}, {"FaceImage", facePicture(20 + 60 * i)}};
  grid->AddPicWidget(page);
  return shownGrid(grid, "g_face_results", 4);
}

QWidget* comparePictures(QWidget* parent) {
  auto* grid = new QVComparePicWidget(parent);
  grid->AddPicWidget({QJsonObject{{"Image1", facePicture(200)}}, QJsonObject{{"Image1", facePicture(300)}},
                      QJsonObject{{"Image1", facePicture(120)}}});
  // Index 1 is the second tile; it exists only once the three pictures have been added.
  grid->tiles().at(1)->setChkState(true);
  return shownGrid(grid, "g_face_compare", 3);
}

QWidget* groupFaces(QWidget* parent) {
  auto* grid = new QVSearchPicWidget(parent);
  grid->AddGrpFacePic({QJsonObject{{"Name", "Anna Berg"}, {"Image1", facePicture(340)}},
                       QJsonObject{{"Name", "Carl Dahl"}, {"Image1", facePicture(160)}}});
  return shownGrid(grid, "g_face_group", 2);
}

QWidget* groupList(QWidget* parent) {
  auto* list = new AlarmGrpWidget(parent);
  list->setObjectName(QStringLiteral("g_face_groups"));
  list->setWindowFlags(Qt::Widget);  // embedded, not a pop-up
  // A QMap runs in key order, so the groups are handed over by number, whatever the order of the
  // inserts.
  QMap<qint64, QJsonObject> groups;
  groups.insert(1, QJsonObject{{"Name", "Staff"}});
  groups.insert(2, QJsonObject{{"Name", "Visitors"}});
  groups.insert(3, QJsonObject{{"Name", "Blocked"}});
  list->updateAlarmGrpItem(groups);
  list->setFixedSize(218, 160);
  return list;
}

QWidget* channelBoxes(QWidget* parent) {
  auto* device = new DeviceIteminfo(false, parent);
  // The channel count is set before setDev receives the device, since the boxes ticked below, up
  // to index 3, must exist right afterwards.
  device->m_channelNum = 8;
  auto* boxes = new CreatChkBoxForDevWidget(parent);
  boxes->setObjectName(QStringLiteral("g_face_channel_boxes"));
  boxes->setDev(device);
  for (int i : {0, 2, 3}) boxes->channelBoxes().at(i)->setChecked(true);
  for (QCheckBox* box : boxes->channelBoxes()) box->setProperty(kGalleryIdentifier, true);
  return boxes;
}

QWidget* channelList(QWidget* parent) {
  auto* list = new SelChannelWidget(parent);
  list->setObjectName(QStringLiteral("g_face_channels"));
  list->setWindowFlags(Qt::Widget);
  // No device is passed, so the widget shows how it looks without one.
  list->initChsList(nullptr);
  list->setFixedSize(211, 160);
  return list;
}

QWidget* player(QWidget* parent) {
  auto* player = new QVFacePlaybackWidget(parent);
  player->setObjectName(QStringLiteral("g_face_player"));
  player->setFixedSize(400, 232);
  // facePicture returns base64 text, so it is decoded back to the JPEG bytes here. The null device
  // and the invalid time leave the player idle, with only the picture to show.
  player->setPlaybackParam(nullptr, QDateTime(), QByteArray::fromBase64(facePicture(210).toLatin1()));
  return player;
}

}  // namespace

QWidget* makeFaceSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  section->setObjectName(QStringLiteral("g_face_section"));
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(28);
  grid->setVerticalSpacing(8);
  const auto caption = [section](const QString& text) { return galleryIdentifier(text, section); };
  grid->addWidget(caption(QStringLiteral("QVSearchPicWidget  snapped faces (kind 1)")), 0, 0);
  grid->addWidget(snappedFaces(section), 1, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("QVComparePicWidget  (tile 2 ticked)")), 0, 1);
  grid->addWidget(comparePictures(section), 1, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("QVSearchPicWidget  group faces (kind 3)")), 2, 0);
  grid->addWidget(groupFaces(section), 3, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("QVFacePlaybackWidget  (idle, picture with its play mark)")), 2, 1);
  grid->addWidget(player(section), 3, 1, Qt::AlignLeft | Qt::AlignTop);

  auto* lists = new QWidget(section);
  // A grid of its own, so the widths of these three columns do not affect the two columns of the
  // larger grid above.
  auto* row = new QGridLayout(lists);
  row->setContentsMargins(0, 0, 0, 0);
  row->setHorizontalSpacing(28);
  row->addWidget(caption(QStringLiteral("AlarmGrpWidget")), 0, 0);
  row->addWidget(groupList(lists), 1, 0, Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(caption(QStringLiteral("SelChannelWidget  (no device)")), 0, 1);
  row->addWidget(channelList(lists), 1, 1, Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(caption(QStringLiteral("CreatChkBoxForDevWidget  (8 channels)")), 0, 2);
  row->addWidget(channelBoxes(lists), 1, 2, Qt::AlignLeft | Qt::AlignTop);
  row->setColumnStretch(3, 1);
  grid->addWidget(lists, 4, 0, 1, 2);
  // Column 2 and row 5 are empty and take all the spare space, which keeps the widgets at the top
  // left.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(5, 1);
  return section;
}
