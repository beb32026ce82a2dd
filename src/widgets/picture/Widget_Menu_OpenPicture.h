// The picture viewer: one local picture file fitted into a fixed area, under
// a file box through which the operator picks another picture. A dialog
// body, shown in a Dialog_Base frame by whoever opens a picture (the file
// management page's picture tab, the alarm list).
#pragma once

#include <QPixmap>
#include <QString>

#include "widgets/Widget_DialogBase.h"

class QLabel;
class QvFileComboBox;

class Widget_Menu_OpenPicture : public Widget_DialogBase {
  Q_OBJECT

 public:
  // The largest picture shown: 800 wide, or 550 high when that is taller.
  static constexpr int kShownWidth = 800;
  static constexpr int kShownHeight = 550;

  Widget_Menu_OpenPicture(QObject* owner = nullptr, QWidget* parent = nullptr);

  // Makes the path the picture on show: the box's first entry (the oldest
  // one goes), its file dialog opening beside it.
  void openNewPicture(const QString& path);

  QvFileComboBox* fileBox() const { return m_pSelectPicture; }
  QLabel* pictureLabel() const { return m_pShowPicture; }

 public slots:
  // Shows the picture of a path; a path without a picture extension leaves
  // the box again and blanks the picture.
  void OpenFile(const QString& path);

 private:
  QvFileComboBox* m_pSelectPicture = nullptr;
  QLabel* m_pShowPicture = nullptr;
  QPixmap m_picture;
};
