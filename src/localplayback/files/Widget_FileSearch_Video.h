// The record tab of the file management page: clips, recordings and
// downloads; a record opens in the program's single-file player.
#pragma once

#include "localplayback/files/Widget_FileSearch.h"

class Widget_FileSearch_Video : public Widget_FileSearch {
  Q_OBJECT

 public:
  explicit Widget_FileSearch_Video(QWidget* parent = nullptr);

  // The single-file player, unless it shows already.
  void openSelectedFile(const QString& path) override;

 protected:
  QStringList saveFilters() const override;
  bool isKindFile(const QString& path) const override;
};
