/*
 * Turns the rating of a password text into the colours of three bars. The four style sheets are
 * built once in the constructor, and each change of level only picks among them.
 */
#include "user/admin/Widget_CipherStrength.h"

#include <QHBoxLayout>

#include "user/admin/PasswordStrength.h"

namespace {

// The values index both kRgb in barStyle and m_styles, so the order of all three must stay the
// same.
enum Colour { Grey = 0, Red = 1, Yellow = 2, Green = 3 };

}  // namespace

Widget_CipherStrength::Widget_CipherStrength(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (size_t i = 0; i < m_bars.size(); ++i) {
    m_bars[i] = new QWidget(this);
    m_bars[i]->setMinimumWidth(40);
    m_bars[i]->setFixedHeight(10);
    m_bars[i]->setAttribute(Qt::WA_StyledBackground);
    // The layout's own spacing is 0, so gaps lie only between bars: the least width is 3 * 40 + 2
    // * 4 = 128.
    if (i > 0) row->addSpacing(4);
    row->addWidget(m_bars[i], 1);
  }
  InitPasswordStrength();
}

QString Widget_CipherStrength::barStyle(int colour) {
  static const char* const kRgb[] = {"231,233,234", "228,51,51", "255,210,55", "80,198,100"};
  if (colour < 0 || colour > 3) colour = Grey;
  return QStringLiteral("QWidget#Widget_Password_Level{ background-color:rgb(%1);  border-radius: 10px;}")
      .arg(QString::fromLatin1(kRgb[colour]));
}

void Widget_CipherStrength::InitPasswordStrength() {
  for (int c = 0; c < 4; ++c) m_styles[static_cast<size_t>(c)] = barStyle(c);
  for (QWidget* bar : m_bars) {
    // Must equal the name in barStyle's selector, or the colour no longer applies.
    bar->setObjectName(QStringLiteral("Widget_Password_Level"));
    bar->setStyleSheet(m_styles[Grey]);
  }
}

void Widget_CipherStrength::SetPasswordLevel(uchar level) {
  // Starting from grey clears bars left over from a higher level: Medium after Strong gives
  // yellow, yellow, grey.
  int colours[3] = {Grey, Grey, Grey};
  switch (level) {
    case qvPasswordStrength::Weak:
      colours[0] = Red;
      break;
    case qvPasswordStrength::Medium:
      colours[0] = colours[1] = Yellow;
      break;
    case qvPasswordStrength::Strong:
      colours[0] = colours[1] = colours[2] = Green;
      break;
    default:
      break;
  }
  for (size_t i = 0; i < m_bars.size(); ++i) m_bars[i]->setStyleSheet(m_styles[static_cast<size_t>(colours[i])]);
}

void Widget_CipherStrength::onPasswordEditTextChange(QString text) { SetPasswordLevel(qvPasswordStrength::rate(text)); }
