#include "GallerySharedPanels.h"

#include "GalleryMarks.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVariant>
#include <QVBoxLayout>

#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/picture/QVFacePicWidget.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

namespace {

QLabel* caption(const QString& text, QWidget* parent) { return galleryIdentifier(text, parent); }

// A picture file's bytes: a gradient with a white frame, 160 x 120.
QByteArray samplePicture() {
  QImage image(160, 120, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 160, 120);
  gradient.setColorAt(0, QColor(0x3b, 0x92, 0xc9));
  gradient.setColorAt(1, QColor(0x0d, 0x35, 0x52));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(Qt::white);
  painter.drawRect(image.rect().adjusted(4, 4, -5, -5));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QWidget* layoutMenuColumn(QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption(QStringLiteral("QVVideoScreenLayoutMenu  (embedded, up to 64 windows)"), column));
  // The pop-up is see-through: it shows over the dark video grid.
  auto* backing = new QFrame(column);
  backing->setObjectName(QStringLiteral("g_layout_menu_backing"));
  backing->setStyleSheet(QStringLiteral("QFrame#g_layout_menu_backing { background: #232b30; }"));
  auto* inside = new QVBoxLayout(backing);
  inside->setContentsMargins(8, 8, 8, 8);
  auto* menu = new QVVideoScreenLayoutMenu(backing);
  menu->setObjectName(QStringLiteral("g_layout_menu"));
  menu->setWindowFlags(Qt::Widget);
  menu->setLayoutNums(64);
  // The buttons' window counts are data, not texts of the table.
  for (QToolButton* button : menu->buttons()) button->setProperty(kGalleryIdentifier, true);
  inside->addWidget(menu);
  layout->addWidget(backing, 0, Qt::AlignLeft);
  layout->addStretch(1);
  return column;
}

QWidget* fisheyeColumn(QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption(QStringLiteral("QVFisheyeModeWidget  (ceiling mount, first mode)"), column));
  auto* panel = new QVFisheyeModeWidget(column);
  panel->setObjectName(QStringLiteral("g_fisheye_modes"));
  layout->addWidget(panel);
  layout->addStretch(1);
  return column;
}

QWidget* pictureColumn(QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption(QStringLiteral("QVFacePicWidget  a picture stretched, and none"), column));
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  for (bool withPicture : {true, false}) {
    // A thin frame shows the area, which paints nothing without a picture.
    auto* frame = new QFrame(column);
    frame->setObjectName(QStringLiteral("g_picture_frame"));
    frame->setStyleSheet(QStringLiteral("QFrame#g_picture_frame { border: 1px solid #9fb3c4; }"));
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(1, 1, 1, 1);
    auto* picture = new QVFacePicWidget(frame);
    picture->setObjectName(withPicture ? QStringLiteral("g_picture") : QStringLiteral("g_picture_none"));
    picture->setFixedSize(154, 150);
    if (withPicture) picture->setPicture(samplePicture());
    inside->addWidget(picture);
    row->addWidget(frame);
  }
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  return column;
}

}  // namespace

QWidget* makeSharedPanelsSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  section->setObjectName(QStringLiteral("g_shared_section"));
  auto* row = new QHBoxLayout(section);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(28);
  row->addWidget(layoutMenuColumn(section), 0, Qt::AlignTop);
  row->addWidget(fisheyeColumn(section), 0, Qt::AlignTop);
  row->addWidget(pictureColumn(section), 0, Qt::AlignTop);
  row->addStretch(1);
  return section;
}
