// The lookup of skin pictures: turns a short picture name such as
// "home/Header/HomeTab" into the resource path of that picture in the
// current theme, so that no other code spells resource paths; and finds the
// branding pictures that an installation may replace by files in the "skin"
// folder beside the executable.
#pragma once

#include <QIcon>
#include <QString>

class ResFun {
 public:
  // The theme; "darkgreen", the only one.
  static QString strTheme;

  // Kinds: 0 PNG, 1 icon, 2 style sheet, 3 GIF, 4 BMP (GIF and BMP pictures
  // lie beside the PNG ones); any other kind answers an empty text. The
  // resource is not checked: a wrong name gives a path to nothing.
  static QString GetResUrlByName(const QString& name, int kind, bool withExtension);
  static QString GetPngResUrlByName(const QString& name, bool png = true);
  static QString GetIconResUrlByName(const QString& name, bool icon = true);
  static QString GetGifResUrlByName(const QString& name, bool gif = true);
  static QString GetBmpResUrlByName(const QString& name, bool bmp = true);

  // The file "skin/<fileName>" beside the executable when it exists, else the
  // picture of that full file name in the theme's PNG folder.
  static QString GetImageFromFile(const QString& fileName);
  static QIcon GetWindowIcon(const QString& fileName);

  static QString GetQrcHtml(const QString& name, bool withExtension);
  static QString GetHtmlImage(const QString& name, bool withExtension);

  // Keeps the theme "darkgreen" whatever the argument.
  static void SetCurTheme(int theme);
};
