// One picture tile of the picture grid: the device picture (154 x 150,
// stretched), its time above it, a channel caption and a download button
// over it. One tile of the whole application is the selected one (blue
// border); a click or a download selects a tile. The download saves the
// picture under "Download Capture" in the capture folder of the settings.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QPointer>
#include <QString>

class QLabel;
class SSToolButton;
namespace Ui {
class QVPlayBackImageWidget;
}

class QVPlayBackImageWidget : public QFrame {
  Q_OBJECT

 public:
  static const char* const kNormalStyle;
  static const char* const kSelectedStyle;
  static const char* const kDownloadFolder;  // "Download Capture"

  // image: the picture file's bytes; bytes that are no acceptable picture
  // leave the picture area empty.
  QVPlayBackImageWidget(QByteArray image, int channel, QJsonArray time, QWidget* parent = nullptr);
  ~QVPlayBackImageWidget() override;

  // Makes this tile the selected one.
  void DrawColorRect();
  // The selected tile, none when it has been destroyed.
  static QVPlayBackImageWidget* selected() { return m_BackImageWidget.data(); }

  const QByteArray& picture() const { return m_image; }
  int channel() const { return m_channel; }
  const QDateTime& pictureTime() const { return m_time; }
  QString timeText() const;
  QString captionText() const { return m_caption; }
  SSToolButton* downloadButton() const { return m_pBtnDownload; }
  // The path the last download wrote, empty when it failed.
  const QString& savedPath() const { return m_savedPath; }

  // "<folder>/yyyy_MM_dd_hh_mm_ss_<msecs><extension>".
  static QString saveFileName(const QString& folder, const QDateTime& time, qint64 nowMs, const QString& extension);

 public slots:
  // Selects the tile and saves its picture; a toast with the path, or a
  // notice when it could not be saved.
  void DownLoadPic();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The saved file's path, empty on failure.
  QString savePicture() const;

  SSToolButton* m_pBtnDownload = nullptr;
  QLabel* m_pLabCaption = nullptr;
  QByteArray m_image;
  QString m_caption;
  int m_channel = 0;
  QDateTime m_time;
  Ui::QVPlayBackImageWidget* ui;
  QString m_savedPath;

  // The selected tile of the application; a guarded pointer, so that a
  // destroyed tile leaves no selection behind.
  static QPointer<QVPlayBackImageWidget> m_BackImageWidget;
};
