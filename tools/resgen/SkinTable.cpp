/*
 * Reads the picture table: read loads the file and parse turns each line that is neither blank nor
 * a # comment into a SkinPicture or an error with its line number. A row passes a chain of checks
 * and is appended only after the last, so later code can rely on what they establish, such as the
 * number of colour pairs. Parsing goes on after a faulty row, so one run lists the faults of many
 * rows.
 */
#include "SkinTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

namespace {

// A number too large for int is converted to 0 by toInt, so it is refused along with a real zero.
bool parseSize(const QString& cell, QSize& size) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)$"));
  const QRegularExpressionMatch m = pattern.match(cell);
  if (!m.hasMatch()) return false;
  size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
  return size.width() > 0 && size.height() > 0;
}

// "-" succeeds with an invalid QColor, which means "no colour" to the painter. Other cells go
// through QColor's own parser, which knows colour names as well as #rrggbb.
bool parseColour(const QString& cell, QColor& colour) {
  if (cell == QLatin1String("-")) {
    colour = QColor();
    return true;
  }
  colour = QColor(cell);
  return colour.isValid();
}

}  // namespace

// The text gives rows before columns, then +row.column.n for each window of n by n cells, counted
// from 0. "3x3+0.0.2" yields six windows: the grown one at the top left, two plain cells to its
// right and three below. grid and windows are changed only on success.
bool parseSkinLayout(const QString& source, QSize& grid, QList<QRect>& windows) {
  static const QRegularExpression whole(QStringLiteral("^(\\d+)x(\\d+)((\\+\\d+\\.\\d+\\.\\d+)*)$"));
  const QRegularExpressionMatch m = whole.match(source);
  if (!m.hasMatch()) return false;
  const int rows = m.captured(1).toInt();
  const int columns = m.captured(2).toInt();
  if (rows < 1 || columns < 1 || rows > 16 || columns > 16) return false;
  // Each cell: -1 plain, else the index of the grown window covering it.
  QVector<int> owner(rows * columns, -1);
  QList<QRect> grown;
  for (const QString& merge : m.captured(3).split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
    const QStringList parts = merge.split(QLatin1Char('.'));
    const int r = parts.at(0).toInt(), c = parts.at(1).toInt(), n = parts.at(2).toInt();
    // The pattern lets no minus sign through, so only the far edges and an empty window need a
    // check.
    if (n < 1 || r + n > rows || c + n > columns) return false;
    for (int y = r; y < r + n; ++y) {
      for (int x = c; x < c + n; ++x) {
        // A cell already owned means that two grown windows overlap.
        if (owner[y * columns + x] != -1) return false;
        // This is the index the window gets when it is appended after the loop.
        owner[y * columns + x] = grown.size();
      }
    }
    grown.append(QRect(c, r, n, n));
  }
  grid = QSize(columns, rows);
  windows.clear();
  // Windows come out row by row from the top left. A grown window is listed once, at its top left
  // cell, and its other cells are skipped.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const int o = owner[y * columns + x];
      if (o == -1) {
        windows.append(QRect(x, y, 1, 1));
      } else if (grown.at(o).topLeft() == QPoint(x, y)) {
        windows.append(grown.at(o));
      }
    }
  }
  return true;
}

// A file that cannot be opened also clears the pictures, so none from an earlier read remain.
bool SkinTable::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    m_pictures.clear();
    m_errors = QStringList(QStringLiteral("%1: cannot be read").arg(path));
    return false;
  }
  return parse(QString::fromUtf8(file.readAll()));
}

// Returns false if any row was faulty; the pictures then still hold the good rows.
bool SkinTable::parse(const QString& contents) {
  m_pictures.clear();
  m_errors.clear();
  QSet<QString> names;
  // The name becomes part of a file path. Without dots it can hold neither an extension nor "..",
  // and it cannot start or end with a slash.
  static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$"));
  const QStringList lines = contents.split(QLatin1Char('\n'));
  for (int n = 0; n < lines.size(); ++n) {
    // Trimming also removes the carriage return of Windows line ends.
    const QString line = lines.at(n).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const int lineNo = n + 1;
    // Cells are split at any run of white space, so no cell can contain a space.
    const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")));
    if (cells.size() != 5) {
      addError(lineNo, QStringLiteral("needs five cells (name, style, size, source, colours), has %1").arg(cells.size()));
      continue;
    }
    SkinPicture picture;
    picture.line = lineNo;
    picture.name = cells.at(0);
    if (!namePattern.match(picture.name).hasMatch()) {
      addError(lineNo, QStringLiteral("\"%1\" is not a picture name (folders and name, no extension)").arg(picture.name));
      continue;
    }
    if (names.contains(picture.name)) {
      addError(lineNo, QStringLiteral("\"%1\" has a row already").arg(picture.name));
      continue;
    }
    const QString style = cells.at(1);
    if (style == QLatin1String("icon")) {
      picture.style = SkinStyle::Icon;
    } else if (style == QLatin1String("strip")) {
      picture.style = SkinStyle::Strip;
    } else if (style == QLatin1String("tile")) {
      picture.style = SkinStyle::Tile;
    } else if (style == QLatin1String("spin")) {
      picture.style = SkinStyle::Spin;
    } else if (style == QLatin1String("disc")) {
      picture.style = SkinStyle::Disc;
    } else if (style == QLatin1String("layout")) {
      picture.style = SkinStyle::Layout;
    } else {
      addError(lineNo, QStringLiteral("style \"%1\" is not icon, strip, tile, spin or disc, nor layout").arg(style));
      continue;
    }
    if (!parseSize(cells.at(2), picture.size)) {
      addError(lineNo, QStringLiteral("size \"%1\" is not WIDTHxHEIGHT").arg(cells.at(2)));
      continue;
    }
    picture.source = cells.at(3);
    bool coloursOk = true;
    // "#404040/#ffffff,-/#000000" gives two frames, the second without a plate. split returns at
    // least one part, so a row that passes has at least one frame.
    for (const QString& pair : cells.at(4).split(QLatin1Char(','))) {
      const QStringList parts = pair.split(QLatin1Char('/'));
      SkinFrameColours frame;
      if (parts.size() != 2 || !parseColour(parts.at(0), frame.plate) || !parseColour(parts.at(1), frame.icon)) {
        coloursOk = false;
        break;
      }
      picture.frames.append(frame);
    }
    if (!coloursOk) {
      addError(lineNo, QStringLiteral("colours \"%1\" are not plate/icon pairs (#rrggbb or -)").arg(cells.at(4)));
      continue;
    }
    if (picture.style != SkinStyle::Strip && picture.style != SkinStyle::Disc && picture.frames.size() != 1) {
      addError(lineNo, QStringLiteral("only a strip or a disc has more than one colour pair"));
      continue;
    }
    if (picture.style == SkinStyle::Spin && (picture.source == QLatin1String("-") || !picture.frames.first().plate.isValid())) {
      addError(lineNo, QStringLiteral("a spin needs an icon and a plate colour (the matte of its edges)"));
      continue;
    }
    // Ten frames are one at rest and one for each of the directions 1 to 9. The minimum of 64
    // keeps the inner radius the painter derives, half the side less 25, above zero.
    if (picture.style == SkinStyle::Disc &&
        (picture.frames.size() != 10 || picture.size.width() != picture.size.height() || picture.size.width() < 64)) {
      addError(lineNo, QStringLiteral("a disc has ten square frames of at least 64 pixels"));
      continue;
    }
    // For a layout the source cell holds the grid text instead of an icon name.
    if (picture.style == SkinStyle::Layout && !parseSkinLayout(picture.source, picture.grid, picture.windows)) {
      addError(lineNo, QStringLiteral("layout \"%1\" is not ROWSxCOLUMNS with +ROW.COLUMN.N per grown window inside "
                                      "the grid, none over another").arg(picture.source));
      continue;
    }
    // The name is recorded only now, so a faulty row does not make a later correct row of the same
    // name a duplicate.
    names.insert(picture.name);
    m_pictures.append(picture);
  }
  return m_errors.isEmpty();
}

void SkinTable::addError(int line, const QString& message) {
  m_errors.append(QStringLiteral("line %1: %2").arg(line).arg(message));
}
