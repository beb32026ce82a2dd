// The skinned push button: the twin of SSToolButton for QPushButton (kinds 0
// to 6 only, no hover signals, setImage can leave the pressed rule out, and
// its icon filter falls back to the hover icon on press and ignores enable
// changes).
#pragma once

#include <QPushButton>
#include <QString>

#include "widgets/SSStatusIcons.h"

class SSPushButton : public QPushButton {
 public:
  explicit SSPushButton(QWidget* parent = nullptr);
  ~SSPushButton() override;

  void setBorderImage(const QString& picture, const int& orientation, const int& frameSize, const int& kind,
                      const int& first);
  // Kinds 0 to 6 as for SSToolButton; any other kind changes nothing.
  void setSSText(QString frames, int kind, int first);
  // noPressed not 0: no pressed rule at all (neither picture nor padding).
  void setImage(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled,
                int noPressed = 0);
  void setStatusIcon(QString normal, QString hover, QString pressed, QString disabled);
  void switchStatusIcon();
  void setListButtonHidden(bool hidden, QWidget* list);
  void Init();

  const QString& imagePath() const { return m_icons.normal(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SSStatusIcons m_icons{SSStatusIcons::Variant::Push};
};
