/*
 * Picks fixed style sheet texts from two inputs: a widget's index or state, and the colour scheme
 * of the edition. Both pick methods are static and call currentScheme() anew, so a changed edition
 * flag shows at the next styling call and not before. The templates in the header put the text on
 * the widget; they take a null title bar text as a sign to leave the bar alone, but set a calendar
 * text even when it is empty.
 */
#include "widgets/QVStyleSheet.h"

#include "settings/QVAppSettings.h"

namespace {

enum class Scheme { Red, Dark, Green, Gold, Default };

// Several flags can be set together, so the order of the tests is the precedence: with red and
// gold both set the result is Red. Without a settings object the default scheme applies.
Scheme currentScheme() {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings) return Scheme::Default;
  if (settings->edition(QVEditionFlag::redThemeEdition)) return Scheme::Red;
  if (settings->edition(QVEditionFlag::darkThemeEdition) || settings->edition(QVEditionFlag::darkThemeEditionB))
    return Scheme::Dark;
  if (settings->edition(QVEditionFlag::greenThemeEdition)) return Scheme::Green;
  if (settings->edition(QVEditionFlag::goldThemeEdition)) return Scheme::Gold;
  return Scheme::Default;
}

}  // namespace

QVStyleSheet::QVStyleSheet(QObject* parent) : QObject(parent) {}

QString QVStyleSheet::titleBarStyle(int styleIndex) {
  // The result has to be null here, not merely empty, because DialogTitleBar tests isNull() to
  // decide whether to touch the bar.
  if (styleIndex < 0 || styleIndex > 3) return QString();
  const Scheme scheme = currentScheme();
  // Red comes first because it gives indexes 0 to 3 one background; index 1 differs by its font
  // size alone.
  if (scheme == Scheme::Red) {
    if (styleIndex == 1) return QStringLiteral("background: rgb(151,27,47);font-size:20px;color: white;");
    return QStringLiteral("background: rgb(151,27,47);color: white;");
  }
  // Outside red, indexes 1 and 3 ignore the scheme, so the switch below serves 0 and 2. In the
  // green edition index 0 gives rgb(0, 180, 80), while index 3 still gives rgb(228, 51, 51).
  if (styleIndex == 1) return QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;");
  if (styleIndex == 3) return QStringLiteral("background: rgb(228, 51, 51);color: white;");
  switch (scheme) {
    case Scheme::Dark: return QStringLiteral("background: rgb(23,23,23);color: white;");
    case Scheme::Green: return QStringLiteral("background: rgb(0, 180, 80);color: white;");
    case Scheme::Gold: return QStringLiteral("background: rgb(210, 175, 31);color: white;");
    default: return QStringLiteral("background: rgb(15,76,178);color: white;");
  }
}

QString QVStyleSheet::calendarButtonStyle(int state) {
  // The QPushButton block stays open here: the tail appended to it must close the brace before it
  // adds its own hover or disabled rules.
  const QString head = QStringLiteral("QPushButton{border-color:rgb(135,135,135);border-radius:4px;");
  const Scheme scheme = currentScheme();
  switch (state) {
    case 0:
      switch (scheme) {
        case Scheme::Red:
          return head + QStringLiteral(
                            " color:black;}QPushButton:hover{background-color: rgb(203,163,168);}"
                            "QPushButton:disabled{color:rgb(129,120,137)}");
        case Scheme::Dark:
          return head + QStringLiteral(
                            " color:black;}QPushButton:hover{color: rgb(255,255,255);background-color: "
                            "rgb(29,98,175);}QPushButton:disabled{color:rgb(129,120,137)}");
        case Scheme::Green:
          return head + QStringLiteral(
                            " color:black;}QPushButton:hover{background-color: rgb(211, 229, 218);}"
                            "QPushButton:disabled{color:rgb(129,120,137)}");
        case Scheme::Gold:
          return head + QStringLiteral(
                            " color:white;}QPushButton:hover{background-color: rgb(204, 191, 137);}"
                            "QPushButton:disabled{color:rgb(129,120,137)}");
        // Default leaves only the inner switch, and the return below it supplies the colours. With
        // the schemes all named and no default label, a compiler can warn when a new one is not
        // handled.
        case Scheme::Default:
          break;
      }
      return head + QStringLiteral(
                        " color:black;}QPushButton:hover{background-color: rgb(172, 203, 219);}"
                        "QPushButton:disabled{color:rgb(129,120,137)}");
    // The hover rules of this state set the background alone, so the text stays red under the
    // pointer; in state 0 the dark scheme also turns the text white.
    case 1:
      // The red and gold editions keep the default hover colour here.
      if (scheme == Scheme::Dark)
        return head + QStringLiteral(
                          "color:red;}QPushButton:hover{background-color: rgb(29,98,175);}"
                          "QPushButton:disabled{color:rgb(129,120,137)}");
      if (scheme == Scheme::Green)
        return head + QStringLiteral(
                          "color:red;}QPushButton:hover{background-color: rgb(211, 229, 218);}"
                          "QPushButton:disabled{color:rgb(129,120,137)}");
      return head + QStringLiteral(
                        "color:red;}QPushButton:hover{background-color: rgb(172, 203, 219);}"
                        "QPushButton:disabled{color:rgb(129,120,137)}");
    case 2:
      // A selected cell has no hover rule, so its fill stays the same under the pointer; disabling
      // it changes the text to black and keeps the fill.
      switch (scheme) {
        case Scheme::Red:
          return head + QStringLiteral(
                            "background-color: rgb(152,27,47);color:rgb(255,255,255);}"
                            "QPushButton:disabled{color:rgb(0,0,0)}");
        case Scheme::Dark:
          return head + QStringLiteral(
                            "background-color: rgb(29,98,175);color:rgb(255,255,255);}"
                            "QPushButton:disabled{color:rgb(0,0,0)}");
        case Scheme::Green:
          return head + QStringLiteral(
                            "background-color: rgb(0,180,80);color:rgb(255,255,255);}"
                            "QPushButton:disabled{color:rgb(0,0,0)}");
        case Scheme::Gold:
          return head + QStringLiteral(
                            "background-color: rgb(210, 175, 31);color:rgb(255,255,255);}"
                            "QPushButton:disabled{color:rgb(0,0,0)}");
        case Scheme::Default:
          break;
      }
      return head + QStringLiteral(
                        "background-color: rgb(59,146,201);color:rgb(255,255,255);}"
                        "QPushButton:disabled{color:rgb(0,0,0)}");
    case 3:
      return head + QStringLiteral("color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
    default:
      // Setting this empty text clears what an earlier state left on the cell.
      return QString();
  }
}
