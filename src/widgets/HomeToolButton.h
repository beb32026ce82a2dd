// One tile of the home page: a picture with a caption over its lower part,
// standing for one page. The pointer over the tile shows the hover picture;
// entering, leaving and pressing are reported with the tile's page id.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class HomeToolButton : public QWidget {
  Q_OBJECT

 public:
  explicit HomeToolButton(QWidget* parent = nullptr);
  ~HomeToolButton() override;

  void setTextAndID(QString text, int id);
  // Keeps the four paths (the last two are never drawn) and fixes the tile's
  // size to the normal picture's (0 x 0 when it cannot be read).
  void setStatusIcon(QString normal, QString hover, QString third, QString fourth);
  // A disabled tile reports nothing and keeps the picture it shows.
  void setDisable(bool disabled);

  int id() const { return m_id; }
  bool isHovered() const { return m_hovered; }
  QLabel* caption() const { return m_caption; }

 signals:
  void mouseEnter(int id);
  void mouseLeave(int id);
  void mouseClicked(int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_caption;
  int m_id = 0;
  QString m_normal;
  QString m_hover;
  QString m_third;
  QString m_fourth;
  bool m_hovered = false;
  bool m_disabled = false;
};
