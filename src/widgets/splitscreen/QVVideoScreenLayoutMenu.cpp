/*
 * Sets up the picture buttons of the layout pop-up and sizes the pop-up to those that a window
 * limit leaves. Init() ties each button to its picture, window count and slot by position, and the
 * slot emits that same position as the layout index. setLayoutNums() later works from the stored
 * window counts alone, so it needs Init() to have run, which the constructor sees to.
 */
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

#include <QIcon>
#include <QToolButton>

#include "core/services/QVResourcePaths.h"
#include "ui_QVVideoScreenLayoutMenu.h"

namespace {
// Must match both the list from buttons() and the table in Init(), which are walked together.
constexpr int kButtons = 18;
constexpr int kPerRow = 6;
}  // namespace

QVVideoScreenLayoutMenu::QVVideoScreenLayoutMenu(QWidget* parent)
    : QFrame(parent), m_ui(new Ui::QVVideoScreenLayoutMenu) {
  m_ui->setupUi(this);
  Init();
  setWindowFlags(Qt::Popup);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowOpacity(0.7);
}

// Frees only the struct of pointers; the buttons are child widgets and go with the frame.
QVVideoScreenLayoutMenu::~QVVideoScreenLayoutMenu() { delete m_ui; }

QList<QToolButton*> QVVideoScreenLayoutMenu::buttons() const {
  return {m_ui->m_pBtn1,  m_ui->m_pBtn4,   m_ui->m_pBtn6,  m_ui->m_pBtn8,  m_ui->m_pBtn9,  m_ui->m_pBtn10,
          m_ui->m_pBtn101, m_ui->m_pBtn13, m_ui->m_pBtn131, m_ui->m_pBtn14, m_ui->m_pBtn16, m_ui->m_pBtn17,
          m_ui->m_pBtn19, m_ui->m_pBtn22,  m_ui->m_pBtn25, m_ui->m_pBtn32, m_ui->m_pBtn64, m_ui->m_pBtn128};
}

void QVVideoScreenLayoutMenu::Init() {
  struct Row {
    const char* picture;
    int windows;
    void (QVVideoScreenLayoutMenu::*slot)();
  };
  // Row i belongs to button i and its slot emits i, so a new layout must be put at the same place
  // in buttons(), here and in the layout manager's table.
  static const Row rows[kButtons] = {
      {"preview/fullscreen_2", 1, &QVVideoScreenLayoutMenu::layout1Response},
      {"preview/layout4_2", 4, &QVVideoScreenLayoutMenu::layout4Response},
      {"preview/layout6", 6, &QVVideoScreenLayoutMenu::layout6Response},
      {"preview/layout8", 8, &QVVideoScreenLayoutMenu::layout8Response},
      {"preview/layout9", 9, &QVVideoScreenLayoutMenu::layout9Response},
      {"preview/layout10", 10, &QVVideoScreenLayoutMenu::layout10Response},
      {"preview/layout10_1", 10, &QVVideoScreenLayoutMenu::layout101Response},
      {"preview/layout13", 13, &QVVideoScreenLayoutMenu::layout13Response},
      {"preview/layout13_1", 13, &QVVideoScreenLayoutMenu::layout131Response},
      {"preview/layout14", 14, &QVVideoScreenLayoutMenu::layout14Response},
      {"preview/layout16", 16, &QVVideoScreenLayoutMenu::layout16Response},
      {"preview/layout17", 17, &QVVideoScreenLayoutMenu::layout17Response},
      {"preview/layout19", 19, &QVVideoScreenLayoutMenu::layout19Response},
      {"preview/layout22", 22, &QVVideoScreenLayoutMenu::layout22Response},
      {"preview/layout25", 25, &QVVideoScreenLayoutMenu::layout25Response},
      {"preview/layout32", 32, &QVVideoScreenLayoutMenu::layout32Response},
      {"preview/layout64", 64, &QVVideoScreenLayoutMenu::layout64Response},
      {"preview/layout128", 128, &QVVideoScreenLayoutMenu::layout128Response},
  };
  const QList<QToolButton*> all = buttons();
  for (int i = 0; i < kButtons; ++i) {
    QToolButton* button = all.at(i);
    button->setIcon(QIcon(pngResUrl(QLatin1String(rows[i].picture))));
    // The style sheet styles the buttons by this name.
    button->setObjectName(QStringLiteral("toolbutton"));
    // Keyed by button, since window counts repeat (10 and 13 occur twice) and the object names are
    // now all the same.
    m_windowCounts.insert(button, rows[i].windows);
    connect(button, &QToolButton::clicked, this, rows[i].slot);
  }
  m_ui->m_pBtn128->hide();
}

void QVVideoScreenLayoutMenu::setLayoutNums(int maxWindows) {
  // Counted from the window numbers, not from what is visible, so a later call with a lower limit
  // also counts the buttons hidden earlier.
  int hidden = 0;
  for (auto it = m_windowCounts.cbegin(); it != m_windowCounts.cend(); ++it) {
    if (it.value() > maxWindows) {
      it.key()->hide();
      ++hidden;
    }
  }
  const int visible = kButtons - hidden;
  if (visible >= 7) {
    // The division drops the remainder: a limit of 16 leaves 11 buttons, 11 / 6 is 1, and the
    // height is 84 + 64 = 148.
    setFixedSize(290, 84 + 64 * (visible / kPerRow));
  } else if (visible == 6) {
    setFixedSize(290, 84);
  } else {
    // A single short row narrows the pop-up instead: a limit of 9 leaves 5 buttons and a width of
    // 20 + 45 * 5 = 245.
    setFixedSize(20 + 45 * visible, 84);
  }
}
