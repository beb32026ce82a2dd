// The skin pictures the e-map draws again and again (object icons, alarm
// icons, the panel's strips), read once and then served from Qt's pixmap
// cache, so a blink or a repaint of 500 objects decodes no PNG.
#pragma once

#include <QPixmap>
#include <QString>

class QVEmapPictures {
 public:
  // The skin path of a picture name, with its extension.
  static QString path(const QString& name);
  // The picture; a null pixmap when the skin has none of that name.
  static QPixmap pixmap(const QString& name);

  // The object icons by kind and hot spot icon; empty for another kind.
  static QString objectIconName(int type, int picType);
  // The alarm icon of an alarm kind (0 motion, 1 I/O, 4 intelligent, 8 PIR,
  // 9 cover); empty for another kind.
  static QString alarmIconName(int alarmKind);
};
