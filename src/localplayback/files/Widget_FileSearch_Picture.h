// The picture tab of the file management page: snapshots of every kind;
// a picture opens in the picture viewer.
#pragma once

#include "localplayback/files/Widget_FileSearch.h"

class Widget_FileSearch_Picture : public Widget_FileSearch {
  Q_OBJECT

 public:
  explicit Widget_FileSearch_Picture(QWidget* parent = nullptr);

  // The picture viewer, modal, in a frame of its own.
  void openSelectedFile(const QString& path) override;

 protected:
  QStringList saveFilters() const override;
  bool isKindFile(const QString& path) const override;
};
