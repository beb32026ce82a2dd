#include "localplayback/files/QVPictureView.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstdlib>

#include "core/files/FileSearch.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "widgets/notices/FolderReveal.h"

namespace {

constexpr int kTextShowInFolder = 1166;
constexpr int kTextDelete = 1141;
constexpr int kTextSaveAs = 1164;
constexpr int kPlaySymbol = 38;
const QColor kSelectionColour(255, 85, 0);

QPoint rounded(const QPointF& point) { return QPoint(qRound(point.x()), qRound(point.y())); }

}  // namespace

QVPictureView::QVPictureView(QWidget* parent) : QWidget(parent), m_menu(new QMenu(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_menu->setMinimumSize(30, 100);
  m_menu->setFixedHeight(80);
  QAction* reveal = m_menu->addAction(coreText(kTextShowInFolder));
  reveal->setObjectName(QStringLiteral("showInFolder"));
  m_menu->addSeparator();
  QAction* remove = m_menu->addAction(coreText(kTextDelete));
  remove->setObjectName(QStringLiteral("deleteFiles"));
  QAction* copy = m_menu->addAction(coreText(kTextSaveAs));
  copy->setObjectName(QStringLiteral("saveFilesAs"));
  connect(reveal, &QAction::triggered, this, &QVPictureView::showInFolder);
  connect(remove, &QAction::triggered, this, &QVPictureView::ActionDelFileTrigger);
  connect(copy, &QAction::triggered, this, &QVPictureView::ActionCopyFileTrigger);
}

void QVPictureView::setViewType(unsigned viewType, unsigned subType) {
  if ((m_viewType != 0) != (viewType != 0)) m_thumbnails.clear();
  m_viewType = viewType;
  m_subType = subType;
}

void QVPictureView::addFiles(const QStringList& files) {
  m_files.append(files);
  setPageCount();
  if (!m_files.isEmpty() && m_grid.perPage() > 0 && (m_files.size() - 1) / m_grid.perPage() == m_curPage) update();
}

void QVPictureView::setPageCount() {
  if (m_grid.perPage() <= 0) return;
  const int pages = m_grid.pageCount(m_files.size());
  if (pages == m_pageCount) return;
  m_pageCount = pages;
  // The page is settled before the selector hears the count.
  setCurPage(m_curPage == -1 ? 0 : m_curPage);
  emit pageCountChanged(pages);
}

void QVPictureView::clear() {
  m_files.clear();
  setPageCount();
}

QStringList QVPictureView::getSelectedFiles() const {
  QStringList out;
  for (int position : m_selection) {
    const QString path = pathAt(position);
    if (!path.isEmpty()) out << path;
  }
  return out;
}

QString QVPictureView::createSnapImage(const QString& path) const {
  if (m_viewType == 0) return path;
  const QString picture = FileSearch::getRecordSnapName(path, false);
  return QFileInfo::exists(picture) ? picture : pngResUrl(QStringLiteral("file/video_comm_cover"));
}

QSize QVPictureView::minimumSizeHint() const { return m_grid.minimumSize(); }

void QVPictureView::setCurPage(int page) {
  page = ThumbnailGrid::clampPage(page, m_pageCount);
  if (page == m_curPage) return;
  m_curPage = page;
  dropPageState();
  update();
  emit curPageChanged(page);
}

void QVPictureView::removePictures(const QStringList& files) {
  for (const QString& path : files) m_files.removeOne(path);
  setPageCount();
  dropPageState();
  update();
}

void QVPictureView::showInFolder(bool) {
  if (m_selection.isEmpty()) return;
  const QString path = pathAt(m_selection.first());
  if (!path.isEmpty()) FolderReveal::reveal(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool QVPictureView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_curPage != -1) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int position = hit(help->pos());
    if (position >= 0) {
      QToolTip::showText(help->globalPos(), FileSearch::getFileInfo(pathAt(position)), this);
      return true;
    }
  }
  return QWidget::event(event);
}

void QVPictureView::mousePressEvent(QMouseEvent* event) {
  m_pressed = true;
  m_pressPoint = rounded(event->localPos());
  if (m_curPage != -1) {
    const int position = hit(m_pressPoint);
    if (position >= 0) {
      emit mouseClicked(pathAt(position));
      if (event->modifiers() & Qt::ControlModifier) {
        if (!m_selection.removeOne(position)) m_selection.append(position);
      } else {
        m_selection = {position};
      }
      update();
    }
  }
  if (event->button() == Qt::RightButton && !m_selection.isEmpty()) m_menu->popup(event->globalPos());
}

void QVPictureView::mouseReleaseEvent(QMouseEvent* event) {
  m_pressed = false;
  QWidget::mouseReleaseEvent(event);
}

void QVPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_curPage == -1) return;
  const int position = hit(rounded(event->localPos()));
  if (position >= 0) emit mouseDoubleClicked(pathAt(position));
}

void QVPictureView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pressed || m_curPage == -1) return;
  const QPoint at = rounded(event->localPos());
  if (std::abs(at.x() - m_pressPoint.x()) + std::abs(at.y() - m_pressPoint.y()) < QApplication::startDragDistance())
    return;
  const QRect band = QRect(m_pressPoint, at).normalized();
  bool first = true;
  const int items = itemsOnPage();
  for (int i = 0; i < items; ++i) {
    if (!m_cells.at(i).intersects(band)) continue;
    if (first && !(event->modifiers() & Qt::ControlModifier)) m_selection.clear();
    first = false;
    if (!m_selection.contains(i)) m_selection.append(i);
  }
  if (!first) update();
}

void QVPictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().brush(QPalette::Window));
  if (m_curPage == -1) return;
  const int items = std::min(itemsOnPage(), int(m_cells.size()));
  const QImage play = m_viewType == 0 ? QImage()
                                      : QImage(pngResUrl(QStringLiteral("file/video_playBtn")))
                                            .scaled(kPlaySymbol, kPlaySymbol, Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
  for (int i = 0; i < items; ++i) {
    // Each thumbnail is loaded once per page visit; one that does not load
    // stays blank (and is not tried again).
    if (!m_thumbnails.contains(i)) {
      QImage picture(createSnapImage(pathAt(i)));
      if (!picture.isNull())
        picture = picture.scaled(m_grid.cellWidth, m_grid.cellHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      m_thumbnails.insert(i, picture);
    }
    const QImage& thumbnail = m_thumbnails[i];
    if (thumbnail.isNull()) continue;
    const QRect cell = m_cells.at(i);
    painter.drawImage(cell.topLeft(), thumbnail);
    if (m_viewType != 0) {
      painter.drawImage(QPoint(cell.left() + cell.width() / 2 - kPlaySymbol / 2,
                               cell.top() + cell.height() / 2 - kPlaySymbol / 2),
                        play);
    }
  }
  painter.setPen(QPen(kSelectionColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
  for (int position : m_selection) {
    const QRect cell = cellRect(position);
    if (cell.isNull()) continue;
    painter.drawRect(QRect(QPoint(cell.left() - 2, cell.top() - 2), QPoint(cell.left() + m_grid.cellWidth,
                                                                             cell.top() + m_grid.cellHeight)));
  }
}

void QVPictureView::resizeEvent(QResizeEvent* event) {
  const int rows = m_grid.rows;
  const int columns = m_grid.columns;
  m_grid.fit(event->size());
  if (rows != m_grid.rows || columns != m_grid.columns) {
    dropPageState();
    m_cells = m_grid.cells();
    setPageCount();
    // The page stays while it exists: a smaller page count lowered it above.
    update();
  }
  QWidget::resizeEvent(event);
}

int QVPictureView::hit(const QPoint& point) const {
  const int items = std::min(itemsOnPage(), int(m_cells.size()));
  for (int i = 0; i < items; ++i)
    if (m_cells.at(i).contains(point)) return i;
  return -1;
}

void QVPictureView::dropPageState() {
  m_selection.clear();
  m_thumbnails.clear();
}
