// A small picture area: it holds the bytes of one picture file (any format
// QImage reads) and paints the picture stretched over its whole area; with
// no bytes (or bytes that are no picture) it paints nothing. The play-mark
// flag belongs to the face pages, which draw a play mark over pictures that
// have a recording. The owner sets the bytes and calls update().
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QVFacePicWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QVFacePicWidget(QWidget* parent = nullptr);

  // The picture file's bytes; the decoded picture is kept for painting.
  void setPicture(const QByteArray& bytes);
  const QByteArray& picture() const { return m_picture; }
  // Whether the bytes decoded into a picture.
  bool hasImage() const { return !m_image.isNull(); }
  const QImage& image() const { return m_image; }

  bool playMark() const { return m_playMark; }
  void setPlayMark(bool on) { m_playMark = on; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QByteArray m_picture;
  QImage m_image;
  bool m_playMark = false;
};
