/*
 * Paints table pictures into transparent images: paint returns one image with the frames side by
 * side, paintSpin a list of separate frames. paint branches by style: discs and layouts are drawn
 * from shapes alone, the other styles put an SVG icon over an optional plate. An invalid colour
 * means "none" for a plate and "keep the icon's own colours" for an icon. Both entry points clear
 * the error first, and loadIcon sets it when the icon fails.
 */
#include "SkinPainter.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <memory>

#include "SkinTable.h"

namespace {

// The icon at side x side pixels; recoloured to one colour when given (the
// theme's icons are one-colour line art).
QImage renderIcon(QSvgRenderer& renderer, int side, const QColor& colour) {
  QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, side, side));
  if (colour.isValid()) {
    // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the fill
    // recolours the lines and their soft edges. This relies on the image having started out
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(icon.rect(), colour);
  }
  return icon;
}

// The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the area,
// so it does not spill into the next frame. The corner radius follows the shorter side: 100 by 40
// gives 7.2.
void drawPlate(QPainter& painter, const QRectF& area, const QColor& colour) {
  if (!colour.isValid()) return;
  const qreal radius = std::min(area.width(), area.height()) * 0.18;
  QPainterPath path;
  path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.fillPath(path, colour);
  painter.setPen(QPen(colour.darker(125), 1.0));
  painter.drawPath(path);
}

// The PTZ direction disc: frame 0 at rest, frame n with direction n pressed
// (1 up, clockwise to 9 up left; 5 the centre). The arrows lie in the outer
// ring, between side/2 - 25 pixels from the centre and the edge, and the
// centre button within 20 pixels: where the disc takes presses.
void drawDisc(QPainter& painter, const QRectF& frame, const SkinFrameColours& rest, const SkinFrameColours& pressed,
              int direction) {
  const QPointF c = frame.center();
  const qreal outer = frame.width() / 2.0 - 1.0;
  // A side of 64 gives an inner radius of 7 and an outer one of 31; below 50 the inner radius
  // would be negative.
  const qreal inner = frame.width() / 2.0 - 25.0;
  const qreal centre = 18.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(rest.plate);
  painter.drawEllipse(c, outer, outer);
  painter.setBrush(rest.plate.darker(108));
  // QPainterPath fills by the odd-even rule by default, so the second ellipse cuts a hole into the
  // first.
  QPainterPath ring;
  ring.addEllipse(c, outer - 2.0, outer - 2.0);
  ring.addEllipse(c, inner, inner);
  painter.drawPath(ring);
  // Compass angle of each direction, degrees counter-clockwise from right.
  static const int kAngles[10] = {0, 90, 45, 0, -45, 0, -90, -135, 180, 135};
  for (int d = 1; d <= 9; ++d) {
    if (d == 5) continue;
    const bool on = d == direction;
    if (on) {
      QPainterPath sector;
      const QRectF box(c.x() - outer + 2.0, c.y() - outer + 2.0, 2 * (outer - 2.0), 2 * (outer - 2.0));
      // The outer arc runs counter-clockwise over 45 degrees and the inner one back again; arcTo
      // joins them with one straight side and closeSubpath adds the other. Direction 3, at angle
      // 0, covers -22.5 to 22.5.
      sector.arcMoveTo(box, kAngles[d] - 22.5);
      sector.arcTo(box, kAngles[d] - 22.5, 45.0);
      const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
      sector.arcTo(innerBox, kAngles[d] + 22.5, -45.0);
      sector.closeSubpath();
      painter.setBrush(pressed.plate);
      painter.drawPath(sector);
    }
    painter.save();
    painter.translate(c);
    // QPainter turns clockwise for positive angles while the table counts counter-clockwise, hence
    // the minus. The arrow is modelled pointing right: direction 1 turns it by -90 degrees, so it
    // points up.
    painter.rotate(-kAngles[d]);
    const qreal r = (inner + outer) / 2.0;
    QPainterPath arrow;
    arrow.moveTo(r + 7.0, 0.0);
    arrow.lineTo(r - 5.0, -8.0);
    arrow.lineTo(r - 5.0, 8.0);
    arrow.closeSubpath();
    painter.setBrush(on ? pressed.icon : rest.icon);
    painter.drawPath(arrow);
    painter.restore();
  }
  // At rest the button has the icon colour with a plate-coloured dot; when pressed it takes the
  // plate and icon colours of the pressed frame.
  painter.setBrush(direction == 5 ? pressed.plate : rest.icon);
  painter.drawEllipse(c, centre, centre);
  painter.setBrush(direction == 5 ? pressed.icon : rest.plate);
  painter.drawEllipse(c, centre / 3.0, centre / 3.0);
}

// A split-screen layout: one tile per window in the colour, one pixel
// apart, on the plate (if any) with a margin of a tenth of the side.
void drawLayout(QPainter& painter, const QRect& frame, const SkinPicture& picture, const SkinFrameColours& colours) {
  drawPlate(painter, frame, colours.plate);
  const int margin = std::max(1, std::min(frame.width(), frame.height()) / 10);
  // The area reaches one pixel into the right and bottom margins, which takes up the gap after the
  // last tile. For a side of 40 the margin is 4 and the area 33 wide: two columns have edges at 4,
  // 20 and 37, the tiles fill 4 to 18 and 20 to 35, and 4 pixels remain at the right.
  const QRect area = frame.adjusted(margin, margin, -margin + 1, -margin + 1);
  // Each edge is computed from its column number, not by adding up tile widths, so rounding does
  // not accumulate and neighbouring windows agree on their common edge.
  const auto edgeX = [&](int column) { return area.x() + column * area.width() / picture.grid.width(); };
  const auto edgeY = [&](int row) { return area.y() + row * area.height() / picture.grid.height(); };
  const QColor colour = colours.icon.isValid() ? colours.icon : QColor(Qt::white);
  for (const QRect& w : picture.windows) {
    const int x0 = edgeX(w.left()), x1 = edgeX(w.left() + w.width());
    const int y0 = edgeY(w.top()), y1 = edgeY(w.top() + w.height());
    // At least one pixel is kept, so a window does not vanish when the grid is fine for the
    // picture's size.
    painter.fillRect(QRect(x0, y0, std::max(1, x1 - x0 - 1), std::max(1, y1 - y0 - 1)), colour);
  }
}

}  // namespace

// The source cell is a path below the icon root without its extension. The file is looked for
// first so that a missing icon and an unreadable one give different messages.
std::unique_ptr<QSvgRenderer> SkinPainter::loadIcon(const SkinPicture& picture) {
  const QString file = m_iconRoot + QLatin1Char('/') + picture.source + QStringLiteral(".svg");
  if (!QFile::exists(file)) {
    m_error = QStringLiteral("%1: icon %2 not found").arg(picture.name, file);
    return nullptr;
  }
  auto renderer = std::make_unique<QSvgRenderer>(file);
  if (!renderer->isValid()) {
    m_error = QStringLiteral("%1: icon %2 cannot be rendered").arg(picture.name, file);
    return nullptr;
  }
  return renderer;
}

QList<QImage> SkinPainter::paintSpin(const SkinPicture& picture) {
  m_error.clear();
  const std::unique_ptr<QSvgRenderer> renderer = loadIcon(picture);
  if (!renderer) return {};
  const int w = picture.size.width();
  const int h = picture.size.height();
  const int side = std::min(w, h) * 80 / 100;
  // The icon is rendered once and the finished bitmap is turned for each frame, so the SVG is not
  // drawn again.
  const QImage icon = renderIcon(*renderer, side, picture.frames.first().icon);
  QList<QImage> frames;
  for (int f = 0; f < kSpinFrames; ++f) {
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the origin moved to the middle of the frame, the rotation turns the icon about its own
    // centre.
    painter.translate(w / 2.0, h / 2.0);
    painter.rotate(f * 360.0 / kSpinFrames);
    painter.drawImage(QPointF(-side / 2.0, -side / 2.0), icon);
    painter.end();
    frames.append(frame);
  }
  return frames;
}

QImage SkinPainter::paint(const SkinPicture& picture) {
  m_error.clear();
  if (picture.style == SkinStyle::Disc) {
    const int side = picture.size.width();
    QImage image(side * picture.frames.size(), side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Frame f lies f * side pixels from the left. Frame 0 passes direction 0, which matches no
    // arrow or button and so shows the disc at rest.
    for (int f = 0; f < picture.frames.size(); ++f)
      drawDisc(painter, QRectF(f * side, 0, side, side), picture.frames.first(), picture.frames.at(f), f);
    painter.end();
    return image;
  }
  if (picture.style == SkinStyle::Layout) {
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawLayout(painter, image.rect(), picture, picture.frames.first());
    painter.end();
    return image;
  }
  std::unique_ptr<QSvgRenderer> renderer;
  // A "-" as source leaves the renderer null, and the loop below then draws plates only.
  if (picture.source != QLatin1String("-")) {
    renderer = loadIcon(picture);
    if (!renderer) return QImage();
  }

  const int w = picture.size.width();
  const int h = picture.size.height();
  const int frames = picture.frames.size();
  QImage image(w * frames, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const int shortSide = std::min(w, h);
  for (int f = 0; f < frames; ++f) {
    const SkinFrameColours& colours = picture.frames.at(f);
    const QRectF frame(f * w, 0, w, h);
    drawPlate(painter, frame, colours.plate);
    if (!renderer) continue;
    int side = 0;
    QPointF topLeft;
    switch (picture.style) {
      case SkinStyle::Spin:  // paintSpin draws its frames; here as an icon
      case SkinStyle::Disc:    // drawn above
      case SkinStyle::Layout:  // drawn above
      case SkinStyle::Icon:
        // An icon on a plate leaves a border, one without a plate fills the short side. For 32 by
        // 32 with a plate the side is 32 * 62 / 100 = 19 and the offset 6.
        side = colours.plate.isValid() ? shortSide * 62 / 100 : shortSide;
        topLeft = QPointF(frame.x() + (w - side) / 2, (h - side) / 2);
        break;
      case SkinStyle::Strip:
        side = shortSide * 60 / 100;
        topLeft = QPointF(frame.x() + (w - side) / 2, (h - side) / 2);
        break;
      case SkinStyle::Tile:
        // The caption lies over the lower part of a tile.
        side = shortSide * 40 / 100;
        // In a tile of 100 by 100 the icon is 40 high and covers the rows from 13 to 52.
        topLeft = QPointF(frame.x() + (w - side) / 2, h * 13 / 100);
        break;
    }
    // Rendered anew for each frame, since each has its own icon colour.
    painter.drawImage(topLeft, renderIcon(*renderer, side, colours.icon));
  }
  painter.end();
  return image;
}
