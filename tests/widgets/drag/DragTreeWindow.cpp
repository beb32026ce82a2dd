/*
 * Shows a filtered channel tree with, on request, a drop site on each side, and reports drags as
 * lines on standard output. A site accepts a drag that carries the tree's index format and, on a
 * drop, resolves the data back to a node through dragedIndexNode. The left site also holds the
 * source model and deletes one device's channels as the drag enters, so its drop is resolved
 * against a tree that has changed.
 */
#include "DragTreeWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QTextStream>

#include "core/tree/qvTreeNodes.h"
#include "device/TreeFixture.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

void say(const QString& line) { QTextStream(stdout) << line << Qt::endl; }

class DropSite : public QWidget {
 public:
  DropSite(const QString& name, const QColor& colour, qvTreeModel* staleModel, QWidget* parent)
      : QWidget(parent), m_name(name), m_staleModel(staleModel) {
    setAcceptDrops(true);
    setFixedSize(220, 220);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, colour);
    setPalette(ground);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // A drag that is not accepted on entry brings no move or drop events to this widget.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kDragedIndexFormat))) return;
    say(QStringLiteral("enter ") + m_name);
    // The device of the dragged channel (105) goes now, with its channels.
    if (m_staleModel) {
      QList<quint64> gone;
      m_staleModel->delChnByDevID(105, gone);
    }
    event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    int kind = 0;
    const qvItemData* node = dragedIndexNode(event->mimeData(), &kind);
    // A null node has to leave here, before m_ID is read below.
    if (!node) {
      say(QStringLiteral("drop refused"));
      event->ignore();
      return;
    }
    say(QStringLiteral("drop accepted %1 %2").arg(kind).arg(node->m_ID));
    event->acceptProposedAction();
  }

 private:
  QString m_name;
  // Null for the site that leaves the model alone; the model belongs to the window.
  qvTreeModel* m_staleModel;
};

QPoint centre(const QWidget* widget, const QRect& local) { return widget->mapToGlobal(local.center()); }

}  // namespace

DragTreeWindow::DragTreeWindow(const QString& title, bool withSites) {
  setWindowTitle(title);
  qvtest::buildFilteredTree(m_model, m_proxy);
  // The stale site left of the tree, the other right of it: no drag on its
  // way to one site passes over the other.
  auto* row = new QHBoxLayout(this);
  if (withSites) {
    m_staleSite = new DropSite(QStringLiteral("stale"), QColor(0xd9, 0x34, 0x2b), &m_model, this);
    row->addWidget(m_staleSite);
  }
  m_tree = new QvTreeView(this);
  m_tree->setModel(&m_proxy);
  m_tree->setProxyModel(&m_proxy);
  m_tree->setChannelDragEnabled(true);
  // Expands the rows the view has now, so the filled model has to be set first. A row under a
  // collapsed parent has an empty visualRect, which would spoil the position in readyLine.
  m_tree->expandAll();
  m_tree->setFixedSize(260, 260);
  row->addWidget(m_tree);
  if (withSites) {
    m_site = new DropSite(QStringLiteral("site"), QColor(0x3b, 0x92, 0xc9), nullptr, this);
    row->addWidget(m_site);
  }
}

QString DragTreeWindow::readyLine() const {
  const QModelIndex door = qvtest::findRow(m_proxy, QStringLiteral("Door cam"));
  // visualRect is in viewport coordinates; mapping from the tree itself would be off by its frame.
  const QPoint rowAt = m_tree->viewport()->mapToGlobal(m_tree->visualRect(door).center());
  QString line = QStringLiteral("ready %1 %2").arg(rowAt.x()).arg(rowAt.y());
  for (const QWidget* site : {m_site, m_staleSite}) {
    if (!site) continue;
    const QPoint at = centre(site, site->rect());
    line += QStringLiteral(" %1 %2").arg(at.x()).arg(at.y());
  }
  return line;
}
