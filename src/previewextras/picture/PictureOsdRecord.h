// The on-screen text page's working copy of one channel's live OSD record
// (device page 573, read and saved as the array of every channel's object):
// the name, whether the name and the date-time are drawn, the date and time
// formats and where the name and the date-time stand, in the device's
// 704 x 576 space. apply() takes what the page shows and saveObject() builds
// the channel's object to send; the other channels' objects go back as
// received.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

struct PictureOsdRecord {
  static constexpr int kDeviceWidth = 704;
  static constexpr int kDeviceHeight = 576;
  static constexpr int kNewNameMark = 165;
  static constexpr int kShortNameBytes = 39;
  static constexpr int kLongNameBytes = 127;

  // What the page shows when Apply is pressed. A format box without a
  // selection has index -1; the label positions are in picture pixels, and
  // `*Shown` are where the labels stood after the answer was loaded.
  struct Edit {
    bool showName = false;
    bool showTime = false;
    int dateIndex = -1;
    int timeIndex = -1;
    QPoint namePixel, timePixel;
    QPoint nameShown, timeShown;
    QSize picture;
    QString name;
  };

  int namePosX = 0, namePosY = 0, timePosX = 0, timePosY = 0;
  int chnNameFlag = 0, previewTimeFlag = 0, recTimeFlag = 0;
  int timeMode = 0, dateMode = 0, newNameFlag = 0;
  QString name;  // the name in use, as the device gave it

  // Reads the channel's object; false for an empty one (the record zero).
  bool read(const QJsonObject& object);
  bool usesLongName() const { return newNameFlag == kNewNameMark; }
  // The name's field in bytes.
  int nameBytes() const { return usesLongName() ? kLongNameBytes : kShortNameBytes; }
  // Where a device position stands in a picture of that size, and back.
  static QPoint toPicture(int x, int y, const QSize& picture);
  static QPoint toDevice(const QPoint& pixel, const QSize& picture);
  // The text's UTF-8 form cut to at most maxBytes at a character's end, so
  // that no character is sent in part.
  static QByteArray cutUtf8(const QString& text, int maxBytes);

  // Takes the page's values. timeInRecordings: the show-time box stands for
  // the recordings' time too. A coordinate whose label did not move keeps
  // the device's value (a pixel is two device units, so converting it back
  // would halve odd values); a box without a selection keeps the received
  // mode.
  void apply(const Edit& edit, bool timeInRecordings);
  // The channel's object to send: the page's keys, the name in use under
  // its key and the other keys of `received` as they came (a key it lacks
  // is left out, so the device keeps that field).
  QJsonObject saveObject(const QJsonObject& received) const;
};
