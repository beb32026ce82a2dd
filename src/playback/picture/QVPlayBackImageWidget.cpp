/*
 * Builds one picture tile, tracks which tile is selected and saves a tile's picture to disk. The
 * constructor fills the generated form and lays the caption and download button over it. A left
 * press or a download goes through DrawColorRect, which moves the one shared selection. A download
 * then runs savePicture, whose returned path, or empty string, decides which notice appears.
 */
#include "playback/picture/QVPlayBackImageWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QSaveFile>

#include "core/files/FileSearch.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/picture/DevicePicture.h"
#include "settings/QVAppSettings.h"
#include "ui_QVPlayBackImageWidget.h"
#include "widgets/SSToolButton.h"

namespace {
constexpr int kTextSaveFailed = 1223;
// The download button's strip: left to right, 48-pixel frames, kind 6.
constexpr int kStripHorizontal = 3;
constexpr int kButtonFrame = 48;
constexpr int kButtonKind = 6;
// With a rise of 50 and a height of 20, the caption ends 30 pixels above the tile's bottom.
constexpr int kCaptionWidth = 50;
constexpr int kCaptionHeight = 20;
// The caption's top and the button's top left, from the tile's bottom right.
constexpr int kCaptionRise = 50;
// The 48-pixel button spans from width - 50 to width - 2, which leaves the 2-pixel border free,
// and it ends 22 pixels above the bottom.
constexpr int kButtonInset = 50;
constexpr int kButtonRise = 70;
}  // namespace

// Both styles name the class as selector, so the border stays off the child labels and the button.
const char* const QVPlayBackImageWidget::kNormalStyle = "QVPlayBackImageWidget {border:2px solid #f5f7f8;}";
const char* const QVPlayBackImageWidget::kSelectedStyle = "QVPlayBackImageWidget {border:2px solid #336ed3;}";
const char* const QVPlayBackImageWidget::kDownloadFolder = "Download Capture";

QPointer<QVPlayBackImageWidget> QVPlayBackImageWidget::m_BackImageWidget;

QVPlayBackImageWidget::QVPlayBackImageWidget(QByteArray image, int channel, QJsonArray time, QWidget* parent)
    : QFrame(parent), ui(new Ui::QVPlayBackImageWidget) {
  // Has to run first: it creates the picture area and time label used below.
  ui->setupUi(this);
  // Only a picture that passed the checks reaches the decoder.
  if (DevicePicture::isAcceptablePicture(image)) m_image = std::move(image);
  ui->m_pPlayBackPic->setPicture(m_image);
  ui->m_pPlayBackPic->update();
  m_channel = channel;

  m_time = DevicePicture::pictureTime(time);
  ui->m_pLabTime->setText(DevicePicture::timeText(m_time));

  m_caption = DevicePicture::caption(channel);
  m_pLabCaption = new QLabel(m_caption, this);
  m_pLabCaption->setObjectName(QStringLiteral("m_pLabCaption"));
  m_pLabCaption->setFixedSize(kCaptionWidth, kCaptionHeight);
  m_pLabCaption->setStyleSheet(QStringLiteral("color: white;"));
  // Placed once from the size the tile has at this point; a later resize does not move the caption
  // or the button.
  m_pLabCaption->move((width() - kCaptionWidth) / 2, height() - kCaptionRise);

  m_pBtnDownload = new SSToolButton(this);
  m_pBtnDownload->setObjectName(QStringLiteral("m_pBtnDownload"));
  m_pBtnDownload->setFixedSize(kButtonFrame, kButtonFrame);
  m_pBtnDownload->setBorderImage(pngResUrl(QStringLiteral("playback/Download")), kStripHorizontal, kButtonFrame,
                                 kButtonKind, 0);
  m_pBtnDownload->move(width() - kButtonInset, height() - kButtonRise);
  connect(m_pBtnDownload, &SSToolButton::clicked, this, &QVPlayBackImageWidget::DownLoadPic);

  setStyleSheet(QLatin1String(kNormalStyle));
}

// The form object is no QObject child, so it is deleted by hand; the caption and button go with
// their parent.
QVPlayBackImageWidget::~QVPlayBackImageWidget() { delete ui; }

QString QVPlayBackImageWidget::timeText() const { return ui->m_pLabTime->text(); }

void QVPlayBackImageWidget::DrawColorRect() {
  // The former tile is reset before this one is styled. When the selected tile is selected again,
  // both are the same object, and the reverse order would leave it with the normal border.
  if (QVPlayBackImageWidget* former = m_BackImageWidget.data())
    former->setStyleSheet(QLatin1String(kNormalStyle));
  m_BackImageWidget = this;
  setStyleSheet(QLatin1String(kSelectedStyle));
}

void QVPlayBackImageWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DrawColorRect();
  // The press travels on to the grid.
  event->ignore();
}

// The milliseconds keep apart repeated downloads of one picture, whose device time is the same. An
// invalid time formats as empty text, so the name then starts with the underscore.
QString QVPlayBackImageWidget::saveFileName(const QString& folder, const QDateTime& time, qint64 nowMs,
                                            const QString& extension) {
  return folder + QLatin1Char('/') + time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + QLatin1Char('_') +
         QString::number(nowMs) + extension;
}

QString QVPlayBackImageWidget::savePicture() const {
  const QImage picture = QImage::fromData(m_image);
  // Covers a tile without a picture as well as bytes that fail to decode.
  if (picture.isNull()) return QString();
  const QVAppSettings* settings = QVAppSettings::instance();
  const QString captures = settings ? settings->getCapturePath() : QString();
  // Without a capture folder the picture would land beside the program or
  // at the file system's root: not saved.
  if (captures.isEmpty()) return QString();
  const QString folder = QDir(captures).filePath(QLatin1String(kDownloadFolder));
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) return QString();
  const QString extension = FileSearch::getLocalCaptureFileType();
  const QString path = saveFileName(folder, m_time, QDateTime::currentMSecsSinceEpoch(), extension);
  // Written beside its final name and renamed when whole: no half picture
  // is left under the name after a failure.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  // The writer wants the bare format name, so the first character is dropped: ".png" becomes
  // "png".
  QImageWriter writer(&file, extension.mid(1).toLatin1());
  // Returning before commit makes QSaveFile discard what was written so far.
  if (!writer.write(picture)) return QString();
  return file.commit() ? path : QString();
}

void QVPlayBackImageWidget::DownLoadPic() {
  // The tile becomes selected even if the save then fails.
  DrawColorRect();
  // A failed attempt also overwrites the path of an earlier successful one.
  m_savedPath = savePicture();
  if (m_savedPath.isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextSaveFailed));
  } else {
    QVNotice::showFile(QVSavedFile::Picture, QDir::toNativeSeparators(m_savedPath));
  }
}
