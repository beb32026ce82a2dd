#include "widgets/views/QVFullTextTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

#include "widgets/views/ItemWidths.h"

void QVFullTextTips::install(QAbstractItemView* view) {
  if (!view || view->viewport()->findChild<QVFullTextTips*>(QString(), Qt::FindDirectChildrenOnly)) return;
  auto* tips = new QVFullTextTips(view);
  tips->setParent(view->viewport());
  view->viewport()->installEventFilter(tips);
}

QVFullTextTips::QVFullTextTips(QAbstractItemView* view) : m_view(view) {}

QString QVFullTextTips::tipAt(const QAbstractItemView& view, const QPoint& point) {
  const QModelIndex index = view.indexAt(point);
  if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()) return {};
  if (!qvItemWidths::isCut(view, index)) return {};
  return index.data(Qt::DisplayRole).toString();
}

bool QVFullTextTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || watched != m_view->viewport()) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = tipAt(*m_view, help->pos());
  if (tip.isEmpty()) return false;
  // Plain text: a name is shown as typed, never as markup.
  QToolTip::showText(help->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(tip.toHtmlEscaped()),
                     m_view->viewport(), m_view->visualRect(m_view->indexAt(help->pos())));
  return true;
}
