// A grid of thumbnails of local files, one page at a time, with as many
// rows and columns as fit: a picture view shows each picture, a record view
// each record's picture beside it (or the common cover) with a play symbol.
// The operator selects by click, Control-click and by dragging a band, opens
// by double click, and reaches show-in-folder, delete and save-as through
// the context menu. It holds paths only and reports by signals; the page
// selector that drives its page is wired by its page.
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "localplayback/files/ThumbnailGrid.h"

class QMenu;

class QVPictureView : public QWidget {
  Q_OBJECT

 public:
  explicit QVPictureView(QWidget* parent = nullptr);

  // 0 pictures, any other value records; the sub-type is only kept.
  void setViewType(unsigned viewType, unsigned subType);
  // Appends paths; the page count follows.
  void addFiles(const QStringList& files);
  // Recounts the pages (only while the grid has cells).
  void setPageCount();
  int curPage() const { return m_curPage; }
  int pageCount() const { return m_pageCount; }
  // Drops every path: no page.
  void clear();
  // The paths of the selection, in the order they were selected.
  QStringList getSelectedFiles() const;
  // The picture a thumbnail of the path is made from.
  QString createSnapImage(const QString& path) const;

  const QStringList& files() const { return m_files; }
  const QList<int>& selection() const { return m_selection; }
  const ThumbnailGrid& grid() const { return m_grid; }
  unsigned viewType() const { return m_viewType; }
  unsigned subType() const { return m_subType; }
  QMenu* contextMenu() const { return m_menu; }
  // The cell of position i of the current page.
  QRect cellRect(int i) const { return i >= 0 && i < m_cells.size() ? m_cells.at(i) : QRect(); }

  QSize minimumSizeHint() const override;

 public slots:
  void setCurPage(int page);
  // Removes the first occurrence of each path.
  void removePictures(const QStringList& files);
  // Reveals the first selected file in the desktop's file manager.
  void showInFolder(bool = false);

 signals:
  void pageCountChanged(int pageCount);
  void curPageChanged(int curPage);
  void mouseClicked(const QString& picture);
  void mouseDoubleClicked(const QString& picture);
  void ActionDelFileTrigger();
  void ActionCopyFileTrigger();

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The position on the current page of the first cell that holds the
  // point and shows a file; -1 for none.
  int hit(const QPoint& point) const;
  int itemsOnPage() const { return m_grid.countOnPage(m_curPage, m_files.size()); }
  QString pathAt(int position) const { return m_files.value(m_grid.firstOnPage(m_curPage) + position); }
  void dropPageState();

  ThumbnailGrid m_grid;
  int m_curPage = -1;
  int m_pageCount = 0;
  unsigned m_viewType = 0;
  unsigned m_subType = 1;
  bool m_pressed = false;
  QPoint m_pressPoint;
  QStringList m_files;
  QList<int> m_selection;
  QVector<QRect> m_cells;
  QMap<int, QImage> m_thumbnails;
  QMenu* m_menu = nullptr;
};
