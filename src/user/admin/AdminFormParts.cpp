/*
 * Builds the parts that several forms share, so that sizes and object names stay the same
 * everywhere. Widgets are created under the given parent, which owns them; buttonRow returns a
 * layout without a parent, so the caller has to add it to another layout. A form usually starts
 * with pageStack, adds pages with stackPage and fills each page's column.
 */
#include "user/admin/AdminFormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/services/QVResourcePaths.h"

namespace qvAdminForm {

QLabel* label(QWidget* parent, const char* objectName, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(objectName));
  l->setMinimumWidth(138);
  return l;
}

QLineEdit* field(QWidget* parent, const char* objectName, bool password) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  e->setMinimumSize(272, 38);
  e->setMaxLength(32);
  e->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  return e;
}

QPushButton* button(QWidget* parent, const QString& text, int minWidth) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QStringLiteral("tablebtn"));
  b->setMinimumSize(minWidth, 24);
  return b;
}

QLabel* statusLine(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  // The object name is shared by the status lines for styling, so the individual name goes into a
  // property.
  l->setProperty("formName", QString::fromLatin1(name));
  l->setObjectName(QStringLiteral("LabelRedTip"));
  return l;
}

QLabel* picture(QWidget* parent, const char* objectName, const char* pictureName) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(objectName));
  l->setPixmap(QPixmap(pngResUrl(QString::fromLatin1(pictureName))));
  return l;
}

QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->setContentsMargins(0, 0, 24, 24);
  row->addStretch(1);
  row->addWidget(first);
  // The second button is optional; a null pointer leaves a row with one button.
  if (second) row->addWidget(second);
  return row;
}

QStackedWidget* pageStack(QWidget* body, int width, int height) {
  body->resize(width, height);
  body->setMinimumSize(width, height);
  // The body must not have a layout yet, since Qt refuses to install a second one.
  auto* layout = new QVBoxLayout(body);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* stack = new QStackedWidget(body);
  stack->setObjectName(QStringLiteral("stackedWidget"));
  layout->addWidget(stack);
  return stack;
}

// Returns the page and hands its layout out through column, which must not be null.
QWidget* stackPage(QStackedWidget* stack, const char* objectName, QVBoxLayout** column) {
  auto* page = new QWidget(stack);
  page->setObjectName(QString::fromLatin1(objectName));
  *column = new QVBoxLayout(page);
  (*column)->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(page);
  return page;
}

void addCentred(QVBoxLayout* column, QLayout* block) {
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addLayout(block);
  centre->addStretch(1);
  column->addLayout(centre);
  // This stretch takes the spare height, which keeps the block at the top of the column.
  column->addStretch(1);
}

}  // namespace qvAdminForm
