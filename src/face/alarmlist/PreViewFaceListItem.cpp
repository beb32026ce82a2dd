/*
 * Builds one alarm row from a JSON entry, all within the constructor: setupUi makes the widgets,
 * then Init fills them, finds the device and picks the kind from "alarmType" and "Id". The kind
 * decides the pictures, the colours and the height, and the list reads that height right after
 * construction. At the end Init drops the pictures from m_entry but keeps "UniquelyId", from which
 * the list forms the path of the entry's file.
 */
#include "face/alarmlist/PreViewFaceListItem.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "face/record/FaceRecordTexts.h"
#include "face/widgets/FacePicTexts.h"
#include "settings/QVSessionState.h"
#include "widgets/picture/QVFacePicWidget.h"

namespace {

constexpr int kWidth = 202;
// A matched row shows two more lines of 24 pixels, similarity and group: 152 + 48 = 200.
constexpr int kShortHeight = 152;
constexpr int kMatchedHeight = 200;

QLabel* rowLabel(QWidget* parent, const char* name, const char* style, bool right = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setFixedHeight(24);
  // Names come from the entry; as plain text, a name with markup characters appears as written and
  // is not rendered.
  label->setTextFormat(Qt::PlainText);
  if (style) label->setStyleSheet(QLatin1String(style));
  if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

PreViewFaceListItem::PreViewFaceListItem(const QJsonObject* entry, QWidget* parent)
    : QFrame(parent), m_entry(entry ? *entry : QJsonObject()) {
  // Must come before Init, which writes into the labels and picture widgets made here.
  setupUi();
  setObjectName(QStringLiteral("faceListItem"));
  Init();
}

void PreViewFaceListItem::setupUi() {
  // Provisional: Init sets the size that the row keeps.
  resize(200, 202);
  setFocusPolicy(Qt::NoFocus);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  m_pTitleFrame = new QFrame(this);
  m_pTitleFrame->setObjectName(QStringLiteral("m_pTitleFrame"));
  m_pTitleFrame->setFrameShape(QFrame::StyledPanel);
  m_pTitleFrame->setFrameShadow(QFrame::Raised);
  auto* title = new QHBoxLayout(m_pTitleFrame);
  title->setContentsMargins(8, 0, 8, 0);
  title->setSpacing(0);
  m_pLabFaceName = rowLabel(m_pTitleFrame, "m_pLabFaceName", nullptr);
  m_pLabItemTitle = rowLabel(m_pTitleFrame, "m_pLabItemTitle", nullptr);
  // Overrides the 24 pixels that rowLabel has set, as the title line is taller than the others.
  m_pLabFaceName->setFixedHeight(28);
  m_pLabItemTitle->setFixedHeight(28);
  title->addWidget(m_pLabFaceName);
  title->addStretch(1);
  title->addWidget(m_pLabItemTitle);
  column->addWidget(m_pTitleFrame);
  auto* pictures = new QHBoxLayout;
  pictures->setSpacing(6);
  m_pFaceCapture = new QVFacePicWidget(this);
  m_pFaceCapture->setObjectName(QStringLiteral("m_pFaceCapture"));
  m_pFaceMatch = new QVFacePicWidget(this);
  m_pFaceMatch->setObjectName(QStringLiteral("m_pFaceMatch"));
  for (QVFacePicWidget* picture : {m_pFaceCapture, m_pFaceMatch}) {
    picture->setMinimumSize(96, 96);
    pictures->addWidget(picture);
  }
  column->addLayout(pictures);
  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  grid->setContentsMargins(8, 0, 8, 0);
  m_pLabCh = rowLabel(this, "m_pLabCh", "color: rgb(22, 25, 30);");
  m_pLabTime = rowLabel(this, "m_pLabTime", "color: rgb(121, 131, 144);", true);
  m_pLabSimilar = rowLabel(this, "m_pLabSimilar", "color: rgb(22, 25, 30);");
  m_pLabSimilarValue = rowLabel(this, "m_pLabSimilarValue", "color: rgb(228, 51, 51);", true);
  m_pLabGroup = rowLabel(this, "m_pLabGroup", "color: rgb(22, 25, 30);");
  m_pLabGroupValue = rowLabel(this, "m_pLabGroupValue", "color: rgb(228, 51, 51);", true);
  m_pLabSimilar->setText(QStringLiteral("Similarity:"));
  m_pLabGroup->setText(QStringLiteral("Group:"));
  // The channel and time share their own row: the captions below are
  // wider than the channel, and the time needs the room.
  auto* when = new QHBoxLayout;
  when->setSpacing(0);
  when->addWidget(m_pLabCh);
  // The stretch gives the time all the width that the channel leaves over.
  when->addWidget(m_pLabTime, 1);
  grid->addLayout(when, 0, 0, 1, 2);
  grid->addWidget(m_pLabSimilar, 1, 0);
  grid->addWidget(m_pLabSimilarValue, 1, 1);
  grid->addWidget(m_pLabGroup, 2, 0);
  grid->addWidget(m_pLabGroupValue, 2, 1);
  column->addLayout(grid);
}

// Reads the leading number: "12-3-<uuid>" gives the section "12" and so the ID 12. A missing or
// non-numeric head fails the conversion and gives null, as does an ID that no device has.
DeviceIteminfo* PreViewFaceListItem::deviceOf(const QJsonObject& entry) {
  const QString unique = entry.value(QStringLiteral("UniquelyId")).toString();
  bool ok = false;
  const quint64 id = unique.section(QLatin1Char('-'), 0, 0).toULongLong(&ok);
  if (!ok) return nullptr;
  // With login type 1 there is a single candidate, the device of the device login, and it must
  // still carry the entry's ID; otherwise an entry of another device would be tied to it.
  if (QVSessionState::loginType() == 1) {
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    return dev && dev->m_ID == id ? dev : nullptr;
  }
  const QVDeviceListApi* list = Model_ServiceLocator::deviceListApi();
  return list ? list->deviceById(id) : nullptr;
}

// An entry whose type is neither of the two below keeps kind 0 and the short height, and gets no
// pictures or frame colours.
void PreViewFaceListItem::Init() {
  resize(kWidth, kShortHeight);
  m_pLabCh->setText(FacePicTexts::channel(m_entry, QStringLiteral("CH")));
  m_pLabTime->setText(FacePicTexts::snapTime(m_entry));
  // Must be set before the group name is looked up, since the groups are kept on the device.
  m_pDev = deviceOf(m_entry);
  const QString type = m_entry.value(QStringLiteral("alarmType")).toString();
  if (type == QLatin1String("FaceInfo")) {
    m_pLabSimilar->setText(coreText(FaceRecordTexts::kRowSimilarity));
    m_pLabGroup->setText(coreText(FaceRecordTexts::kRowGroup));
    m_pFaceCapture->setPicture(FacePicTexts::picture(m_entry, "Image2"));
    const qint64 groupId = m_entry.value(QStringLiteral("GrpId")).toVariant().toLongLong();
    // Stays empty without a device, for group -1 and for a group that the device does not list.
    const QString groupName =
        m_pDev && groupId != -1 ? m_pDev->m_faceGroups.value(groupId).value(QStringLiteral("Name")).toString() : QString();
    // A face matched a person only when the entry names one: an entry
    // without "Id" is no match.
    const QJsonValue person = m_entry.value(QStringLiteral("Id"));
    // "Id" must be a JSON number other than -1: 7 is a match, while a missing "Id", the text "7"
    // or -1 makes the face a stranger.
    if (!person.isDouble() || person.toVariant().toLongLong() == -1) {
      noMatchSet();
      m_kind = Unmatched;
      m_pLabItemTitle->setText(coreText(FaceRecordTexts::kStranger));
      setLooks("rgb(22,25,30)", "#16191e");
    } else {
      // Makes room for the similarity and group lines, which noMatchSet hides in the other kinds.
      resize(kWidth, kMatchedHeight);
      m_kind = Matched;
      m_pFaceMatch->setPicture(FacePicTexts::picture(m_entry, "Image1"));
      // Two decimals and a percent sign: 87.456 becomes "87.46%". The value is taken as a
      // percentage already and is not scaled.
      m_pLabSimilarValue->setText(
          QStringLiteral("%1%").arg(m_entry.value(QStringLiteral("Similarity")).toDouble(), 0, 'f', 2));
      m_pLabGroupValue->setText(groupName);
      m_pLabItemTitle->setText(coreText(FaceRecordTexts::kMatched));
      m_pLabFaceName->setText(m_entry.value(QStringLiteral("Name")).toString());
      setLooks("rgb(228,51,51)", "#e43333");
    }
  } else if (type == QLatin1String("SnapedObjInfo")) {
    m_kind = Object;
    // An object has no library face, so it takes the same placeholder and short layout as a
    // stranger.
    noMatchSet();
    const int objectType = m_entry.value(QStringLiteral("Type")).toInt();
    // Types other than 1 and 2 leave the name label empty.
    if (objectType == 1) m_pLabFaceName->setText(coreText(FaceRecordTexts::kHuman));
    if (objectType == 2) m_pLabFaceName->setText(coreText(FaceRecordTexts::kVehicle));
    m_pFaceCapture->setPicture(FacePicTexts::picture(m_entry, "ObjectImage"));
    setLooks("rgb(22,25,30)", "#16191e");
  }
  m_pFaceCapture->update();
  m_pFaceMatch->update();
  // The pictures now live in the picture widgets; the actions read the
  // whole entry back from its file. Two hundred rows of a storm need not
  // hold their Base64 texts as well.
  for (const char* picture : {"Image1", "Image2", "ObjectImage"}) m_entry.remove(QLatin1String(picture));
}

// The two arguments are one colour in two notations: rgb(22,25,30) is #16191e and rgb(228,51,51)
// is #e43333. Change them together.
void PreViewFaceListItem::setLooks(const char* titleBackground, const char* border) {
  m_pTitleFrame->setStyleSheet(QStringLiteral("color:white;background:%1;").arg(QLatin1String(titleBackground)));
  // The selector names the row by the object name set in the constructor. Labels are QFrames too,
  // so a plain QFrame rule would draw the border around them as well. The single arg fills all
  // four places of %1.
  setStyleSheet(QStringLiteral("QFrame#faceListItem{border-left:2px solid %1;border-top: 2px solid %1;"
                               "border-right:2px solid %1;border-bottom:2px solid %1;}")
                    .arg(QLatin1String(border)));
}

void PreViewFaceListItem::noMatchSet() {
  // The placeholder is drawn once for every row.
  static const QByteArray placeholder = [] {
    QByteArray bytes;
    const QImage image(pngResUrl(QStringLiteral("preview/UnmatchFace")));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }();
  m_pFaceMatch->setPicture(placeholder);
  // Hides the captions along with their values, which is what lets the row keep the short height.
  for (QLabel* hidden : {m_pLabSimilar, m_pLabSimilarValue, m_pLabGroup, m_pLabGroupValue}) hidden->hide();
}
