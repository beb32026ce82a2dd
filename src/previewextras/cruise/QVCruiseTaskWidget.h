// A picture tile: a tour task's layout picture with a bar below holding the
// task's name and its edit and delete buttons, or, without the bar, the tile
// that adds a task. The e-map's selector uses the same tile in other sizes.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

class QLabel;
class SSToolButton;

class QVCruiseTaskWidget : public QFrame {
  Q_OBJECT

 public:
  // picture: a resource path; showBar false hides the name bar.
  QVCruiseTaskWidget(const QString& picture, bool showBar, QWidget* parent = nullptr);

  // Loads the picture, scaled to the picture area as it is now.
  void setLabDrawPic(const QString& picture);
  // The name in the bar and the tile's tool tip.
  void setNameText(const QString& name);
  // wholeTile false: the picture area takes the size; true: the whole tile
  // does, and the picture is scaled to it less the bar.
  void setWidgetSize(const QSize& size, bool wholeTile);

  QString nameText() const;
  QString picturePath() const { return m_picture; }
  QLabel* pictureLabel() const { return m_pLabPic; }
  QFrame* bar() const { return m_pFrameBottom; }
  SSToolButton* modifyButton() const { return m_pBtnModify; }
  SSToolButton* deleteButton() const { return m_pBtnDel; }

 signals:
  // true from the edit button, false from the delete button.
  void ModifyOrDelReq(bool modify);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void drawPicture(const QSize& size);

  QLabel* m_pLabPic;
  QFrame* m_pFrameBottom;
  QLabel* m_pLabName;
  SSToolButton* m_pBtnModify;
  SSToolButton* m_pBtnDel;
  QString m_picture;
  QPixmap m_pixmap;
};
