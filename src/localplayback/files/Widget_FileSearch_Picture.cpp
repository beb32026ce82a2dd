/*
 * Fills the shared search tab with what is particular to pictures: kind 0, its type choices, the
 * save filters and the file check, and a modal viewer for a double-clicked thumbnail.
 */
#include "localplayback/files/Widget_FileSearch_Picture.h"

#include "core/files/FileSearch.h"
#include "core/services/QVTextSource.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/picture/Widget_Menu_OpenPicture.h"

namespace {

constexpr int kTextPictureKind = 645;
constexpr int kTextViewerTitle = 168;
constexpr int kTextAllTypes = 14;
constexpr int kTextManual = 133;
constexpr int kTextAlarm = 1;

}  // namespace

Widget_FileSearch_Picture::Widget_FileSearch_Picture(QWidget* parent) : Widget_FileSearch(parent) {
  setObjectName(QStringLiteral("Widget_FileSearch_Picture"));
  // Done in the constructor body because the base constructor has by then built the type box and
  // label that the calls below fill.
  setFileKind(0);
  InitFileCombox({{coreText(kTextAllTypes), 0}, {coreText(kTextManual), 1}, {coreText(kTextAlarm), 3}});
  InitTabText(coreText(kTextPictureKind));
}

void Widget_FileSearch_Picture::openSelectedFile(const QString& path) {
  auto* viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
  viewer->openNewPicture(path);
  Dialog_Base frame(viewer, coreText(kTextViewerTitle), nullptr, true, 0);
  frame.setObjectName(QStringLiteral("pictureViewer"));
  // Blocks until the frame closes, which is why the frame can live on the stack.
  frame.exec();
}

QStringList Widget_FileSearch_Picture::saveFilters() const {
  return {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.tiff")};
}

bool Widget_FileSearch_Picture::isKindFile(const QString& path) const { return FileSearch::IsPictureFile(path); }
