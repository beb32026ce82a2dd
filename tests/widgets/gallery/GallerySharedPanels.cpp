#include "GallerySharedPanels.h"

#include "GalleryMarks.h"

#include <QBuffer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include "core/services/QVResourcePaths.h"
#include "widgets/controls/QvFileComboBox.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/paging/Widget_FileSearch_Paging.h"
#include "widgets/picture/QVFacePicWidget.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

namespace {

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

// A frame of the given style rules around one widget, with these margins.
QFrame* framed(QWidget* widget, const QString& name, const QString& rules, int margin, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(name, rules));
  auto* inside = new QVBoxLayout(frame);
  inside->setContentsMargins(margin, margin, margin, margin);
  widget->setParent(frame);
  inside->addWidget(widget);
  return frame;
}

// The pop-up is see-through: it shows over the dark video grid.
QWidget* layoutMenu() {
  auto* menu = new QVVideoScreenLayoutMenu();
  menu->setObjectName(QStringLiteral("g_layout_menu"));
  menu->setWindowFlags(Qt::Widget);
  menu->setLayoutNums(64);
  // The buttons' window counts are data, not texts of the table.
  for (QToolButton* button : menu->buttons()) button->setProperty(kGalleryIdentifier, true);
  return menu;
}

// The picture area with a picture and without one, each in a thin frame
// that shows the area (it paints nothing without a picture).
QWidget* pictures(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  for (bool withPicture : {true, false}) {
    auto* picture = new QVFacePicWidget();
    picture->setObjectName(withPicture ? QStringLiteral("g_picture") : QStringLiteral("g_picture_none"));
    picture->setFixedSize(154, 150);
    if (withPicture) picture->setPicture(samplePicture());
    layout->addWidget(framed(picture, QStringLiteral("g_picture_frame"), QStringLiteral("border: 1px solid #9fb3c4;"), 1,
                             row));
  }
  return row;
}

// The page selector of paged results, on the second of three pages; its
// page numbers are data.
QWidget* paging(QWidget* parent) {
  auto* selector = new Widget_FileSearch_Paging(parent);
  selector->setObjectName(QStringLiteral("g_paging"));
  selector->setPages(3);
  for (QLabel* label : selector->findChildren<QLabel*>()) label->setProperty(kGalleryIdentifier, true);
  return selector;
}

// The picture viewer showing a skin picture; its file box holds a path.
QWidget* pictureViewer(QWidget* parent) {
  auto* viewer = new Widget_Menu_OpenPicture(nullptr, parent);
  viewer->setObjectName(QStringLiteral("g_picture_viewer"));
  viewer->fileBox()->setProperty(kGalleryIdentifier, true);
  viewer->openNewPicture(pngResUrl(QStringLiteral("file/video_comm_cover")));
  return viewer;
}

}  // namespace

QWidget* makeSharedPanelsSection(QWidget* parent) {
  auto* section = new QWidget(parent);
  section->setObjectName(QStringLiteral("g_shared_section"));
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(28);
  const auto caption = [section](const QString& text) { return galleryIdentifier(text, section); };
  grid->addWidget(caption(QStringLiteral("QVVideoScreenLayoutMenu  (embedded, up to 64 windows)")), 0, 0);
  grid->addWidget(framed(layoutMenu(), QStringLiteral("g_layout_menu_backing"), QStringLiteral("background: #232b30;"), 8,
                         section),
                  1, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("QVFisheyeModeWidget  (ceiling mount, first mode)")), 0, 1);
  auto* fisheye = new QVFisheyeModeWidget(section);
  fisheye->setObjectName(QStringLiteral("g_fisheye_modes"));
  fisheye->setFixedSize(fisheye->size());  // its form's size, as its pages show it
  grid->addWidget(fisheye, 1, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("QVFacePicWidget  a picture stretched, and none")), 0, 2);
  grid->addWidget(pictures(section), 1, 2, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("Widget_FileSearch_Paging  (three pages)")), 2, 0);
  grid->addWidget(paging(section), 3, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(caption(QStringLiteral("Widget_Menu_OpenPicture  (a skin picture)")), 0, 3);
  grid->addWidget(pictureViewer(section), 1, 3, 3, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(4, 1);
  return section;
}
