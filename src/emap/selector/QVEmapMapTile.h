// One tile of the map selector: a picture with, for a map, a name line and
// an edit and a delete button under it (ModifyOrDelReq true for edit, false
// for delete). The add tile shows only its picture.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QToolButton;

class QVEmapMapTile : public QFrame {
  Q_OBJECT

 public:
  QVEmapMapTile(const QString& picture, bool withButtons, QWidget* parent = nullptr);

  // withBar: the whole tile takes the size, the picture what the bar leaves;
  // else the picture alone takes it.
  void setWidgetSize(const QSize& size, bool withBar);
  void setLabDrawPic(const QString& picture);
  void setNameText(const QString& name);
  QString nameText() const;
  const QString& picturePath() const { return m_picturePath; }
  QLabel* pictureLabel() const { return m_picture; }
  QToolButton* editButton() const { return m_edit; }
  QToolButton* deleteButton() const { return m_delete; }

 signals:
  void ModifyOrDelReq(bool bMod);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPicture();

  QString m_picturePath;
  QPixmap m_pixmap;
  QLabel* m_picture = nullptr;
  QWidget* m_bar = nullptr;
  QLabel* m_name = nullptr;
  QToolButton* m_edit = nullptr;
  QToolButton* m_delete = nullptr;
};
