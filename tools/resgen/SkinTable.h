// The skin picture table (res/skin/pictures.tsv): one row per picture the
// program asks for, each drawn from one icon of the icon theme.
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// How a picture is laid out:
//   icon:  the icon fills the picture (on its plate when the plate has a colour);
//   strip: one frame per colour pair, left to right, each a plate with the
//          icon in its middle (the state strips of the skinned buttons);
//   tile:  a plate with the icon in its upper part, room for a caption below;
//   spin:  an animated GIF of the icon turning once in kSpinFrames steps,
//          laid over the plate colour (the matte of its soft edges);
//   layout: a split-screen layout drawn from its grid and merged windows
//          (the source "ROWSxCOLUMNS" with "+ROW.COLUMN.N" per window grown
//          to N x N cells): one tile per window in the icon colour.
enum class SkinStyle { Icon, Strip, Tile, Spin, Disc, Layout };

inline constexpr int kSpinFrames = 12;

struct SkinFrameColours {
  QColor plate;  // invalid: no plate (transparent)
  QColor icon;   // invalid: the icon's own colours
};

struct SkinPicture {
  QString name;    // resource name without extension, e.g. "model/ch_online"
  SkinStyle style = SkinStyle::Icon;
  QSize size;      // of the picture; of one frame for a strip
  QString source;  // icon below the theme folder without ".svg", or "-" for none
  QList<SkinFrameColours> frames;
  int line = 0;
  // Of a layout: its grid (columns x rows) and its windows in grid cells.
  QSize grid;
  QList<QRect> windows;

  // ".gif" for a spin, else ".png".
  QString extension() const { return style == SkinStyle::Spin ? QStringLiteral(".gif") : QStringLiteral(".png"); }
};

// The windows of a layout source ("4x4+0.0.3": four rows of four cells,
// the window at row 0, column 0 grown to 3 x 3), row by row, a grown window
// where its first cell is; false when the text is no layout or a window
// leaves the grid or covers another.
bool parseSkinLayout(const QString& source, QSize& grid, QList<QRect>& windows);

class SkinTable {
 public:
  bool read(const QString& path);
  bool parse(const QString& contents);

  const QList<SkinPicture>& pictures() const { return m_pictures; }
  const QStringList& errors() const { return m_errors; }

 private:
  void addError(int line, const QString& message);

  QList<SkinPicture> m_pictures;
  QStringList m_errors;
};
