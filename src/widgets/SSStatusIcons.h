// The four icon paths a skinned button swaps on hover, press, check and
// enable changes, and the rules that pick the one to show for an event.
// The tool and the push button share them; where they differ, Variant says.
#pragma once

#include <QEvent>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

class SSStatusIcons {
 public:
  // Push: no hover signals, the hover icon stands in for a missing pressed
  // one, and enable changes are not followed.
  enum class Variant { Tool, Push };

  struct Outcome {
    std::optional<QString> show;  // the icon path to show (empty clears it)
    bool entered = false;         // a hover enter that showed the hover icon
    bool left = false;            // a hover leave that showed the normal icon
  };

  explicit SSStatusIcons(Variant variant) : m_variant(variant) {}

  // Stores the paths and shows the normal icon; the first time, makes the
  // button its own event filter (whose events go to onEvent).
  void set(QAbstractButton* button, QString normal, QString hover, QString pressed, QString disabled);
  // Shows the outcome's icon on the button, if it has one.
  static void apply(QAbstractButton* button, const Outcome& outcome);
  // Exchanges the normal and hover paths.
  void switchNormalAndHover() { std::swap(m_imagePath, m_hoverIcon); }
  void clearPressed() { m_pressedIconShown = false; }
  // The strip picture of setBorderImage is the normal icon path too.
  void setNormal(const QString& path) { m_imagePath = path; }
  const QString& normal() const { return m_imagePath; }

  // The first rule that matches the event applies.
  Outcome onEvent(QEvent::Type type, bool enabled, bool checked, bool checkable);

  // Hides or shows the button, and makes the list widget shorter or taller
  // by the button's height.
  static void hideInList(QWidget* button, bool hidden, QWidget* list);

 private:
  Variant m_variant;
  QString m_imagePath;
  QString m_hoverIcon;
  QString m_pressedIcon;
  QString m_disabledIcon;  // never shown by the push button
  bool m_pressedIconShown = false;
  bool m_filterInstalled = false;
};
