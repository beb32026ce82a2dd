/*
 * Sets up the search line and turns a trigger of its trailing action into searchRequest with the
 * current text.
 */
#include "widgets/views/Widget_SearchBox.h"

#include <QAction>
#include <QIcon>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "ui_Widget_SearchBox.h"

namespace {
constexpr int kInitialText = 764;
}  // namespace

Widget_SearchBox::Widget_SearchBox(QWidget* parent) : QFrame(parent), m_pUi(new Ui::Widget_SearchBox) {
  m_pUi->setupUi(this);
  m_pUi->horizontalLayout->setSpacing(6);
  // An ordinary text, not a placeholder: searching at once searches for it.
  m_pUi->searchEdt->setText(coreText(kInitialText));
  // The line edit is the action's parent and deletes it, so the destructor must not.
  m_pSearchAction = new QAction(QIcon(pngResUrl(QStringLiteral("playback/SearchInput"))), QString(), m_pUi->searchEdt);
  m_pUi->searchEdt->addAction(m_pSearchAction, QLineEdit::TrailingPosition);
  connect(m_pSearchAction, &QAction::triggered, this, &Widget_SearchBox::searchBtnClicked);
}

// Frees only the struct of pointers; the widgets are children of this frame and go with it.
Widget_SearchBox::~Widget_SearchBox() { delete m_pUi; }

QLineEdit* Widget_SearchBox::lineEdit() const { return m_pUi->searchEdt; }

void Widget_SearchBox::searchBtnClicked() {
  const QString text = m_pUi->searchEdt->text();
  if (!text.isEmpty()) emit searchRequest(text);
}
