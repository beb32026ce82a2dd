/*
 * Lays out live views in a grid and finds each alarm channel a place in it. m_videos holds the
 * views in order of creation and never shrinks; relayout shows a run of them, starting at a given
 * index, and hides the rest. m_pageLayout is the normal grid and m_curLayout the one on show, and
 * the two differ while a double click has one view filling the window. setLayout must run once
 * before channels are placed, since without a current layout they are ignored.
 */
#include "alarm/popup/AlarmVideoScreen.h"

#include <QEvent>
#include <QGridLayout>

#include "liveparts/QVPreviewVideoForEmap.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"

namespace {

// The leading dot limits the rule to this exact class, so other widgets inside a view get no
// border.
const char kUnselectedStyle[] = ".QVPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }";
const char kSelectedStyle[] = ".QVPreviewVideoForEmap { border:1px solid rgb(255,255,0); }";

QSize screenSizeFor(int windows) {
  switch (windows) {
    case 1: return {352, 288};
    case 4: return {704, 576};
    case 9: return {750, 614};
    default: return {800, 655};
  }
}

}  // namespace

AlarmVideoScreen::AlarmVideoScreen(QWidget* parent) : Widget_DialogBase(parent) {
  QPalette black = palette();
  black.setBrush(QPalette::All, QPalette::Window, QColor(0, 0, 0));
  setPalette(black);
  setAutoFillBackground(true);
  setFixedSize(352, 288);
  QVVideoScreenLayoutManager* layouts = QVVideoScreenLayoutManager::instance();
  // setChannlePreview and isMaximised compare these pointers to tell which grid is on show.
  m_layout1 = layouts->getLayout(0);
  m_layout4 = layouts->getLayout(1);
  m_layout9 = layouts->getLayout(4);
  m_layout16 = layouts->getLayout(10);
}

void AlarmVideoScreen::setLayout(QVVideoScreenLayout* layout) {
  if (!layout) return;
  setFixedSize(screenSizeFor(layout->count()));
  m_curLayout = layout;
  m_pageLayout = layout;
  relayout(0);
  // isVisible is also false while the window is hidden, so a layout set before showing moves the
  // selection to the first view.
  if (!m_videos.isEmpty() && m_selVideo && !m_selVideo->isVisible()) setSelectVideo(m_videos.first());
}

void AlarmVideoScreen::relayout(int first) {
  for (QVPreviewVideoForEmap* video : m_videos) video->hide();
  // QWidget keeps its existing layout when given a second one, so the old one goes first; the
  // views are children of the screen and survive it.
  delete m_grid;
  m_grid = new QGridLayout;
  m_grid->setContentsMargins(1, 1, 1, 1);
  m_grid->setHorizontalSpacing(1);
  m_grid->setVerticalSpacing(1);
  QList<QVPreviewVideoForEmap*> placed;
  unsigned char rows = 0, columns = 0;
  m_curLayout->dimension(rows, columns);
  int met = 0;
  for (unsigned char row = 0; row < rows; ++row) {
    for (unsigned char column = 0; column < columns; ++column) {
      const unsigned char span = m_curLayout->cellSize(row, column);
      if (span == 0) continue;
      // Skipped cells use up no index: with first 4 and a plain 2 x 2 grid, views 4 to 7 are
      // shown.
      const int index = first + met++;
      while (index >= m_videos.size()) {
        auto* video = new QVPreviewVideoForEmap(nullptr, this, false, true);
        video->hide();
        video->installEventFilter(this);
        connect(this, &AlarmVideoScreen::longOutClosedChannel, video, &QVPreviewVideoForEmap::closeChannel);
        m_videos << video;
      }
      QVPreviewVideoForEmap* video = m_videos.at(index);
      m_grid->addWidget(video, row, column, span, span);
      placed << video;
    }
  }
  QWidget::setLayout(m_grid);
  for (QVPreviewVideoForEmap* video : placed) video->show();
}

bool AlarmVideoScreen::holdsAnyChannel() const {
  for (const QVPreviewVideoForEmap* video : m_videos)
    if (!video->isFree()) return true;
  return false;
}

bool AlarmVideoScreen::placeInFreeView(qvChannelData* channel, const QString& toolTip) {
  const int windows = m_curLayout ? m_curLayout->count() : 0;
  for (int i = 0; i < windows && i < m_videos.size(); ++i) {
    // While a view fills the window only position 0 counts.
    QVPreviewVideoForEmap* video = m_videos.at(i);
    if (!video->isFree()) continue;
    video->setChannel(channel);
    video->setAlarmToolTip(toolTip);
    return true;
  }
  return false;
}

void AlarmVideoScreen::setChannlePreview(qvChannelData* channel, const QString& toolTip) {
  if (!channel || !m_curLayout) return;
  // Hidden views are searched too, so a channel is not opened twice.
  for (QVPreviewVideoForEmap* video : m_videos) {
    if (video->channel() == channel) {
      video->setAlarmToolTip(toolTip);
      return;
    }
  }
  if (placeInFreeView(channel, toolTip)) return;
  // A fifth channel on a full 2 x 2 grid moves it to 3 x 3 and takes index 4. With 16 views, or
  // one view filling the window, nothing grows, and without a free place the channel is not shown.
  if (m_curLayout == m_layout4)
    setLayout(m_layout9);
  else if (m_curLayout == m_layout9)
    setLayout(m_layout16);
  placeInFreeView(channel, toolTip);
}

void AlarmVideoScreen::stopChPreview(qvChannelData* channel) {
  for (QVPreviewVideoForEmap* video : m_videos) {
    if (video->channel() == channel) video->stopPreview();
    if (!holdsAnyChannel()) {
      emit allPreviewStop();
      break;
    }
  }
  if (isMaximised()) maxmizeOrRestoreVideo();
}

void AlarmVideoScreen::stopAllPreview() {
  for (QVPreviewVideoForEmap* video : m_videos) video->stopPreview();
}

void AlarmVideoScreen::maxmizeOrRestoreVideo() {
  if (!m_selVideo) return;
  const int index = m_videos.indexOf(m_selVideo);
  if (m_curLayout == m_pageLayout) {
    if (m_selVideo->isFree()) return;
    m_curLayout = m_layout1;
    relayout(index);
    return;
  }
  m_curLayout = m_pageLayout;
  const int windows = m_pageLayout->count();
  // Integer division finds the page's first view: index 6 with 4 windows gives 6 / 4 * 4 = 4.
  relayout(windows > 0 ? index / windows * windows : 0);
}

void AlarmVideoScreen::setSelectVideo(QVPreviewVideoForEmap* video) {
  if (video == m_selVideo) return;
  if (m_selVideo) m_selVideo->setStyleSheet(QString::fromLatin1(kUnselectedStyle));
  m_selVideo = video;
  if (video) video->setStyleSheet(QString::fromLatin1(kSelectedStyle));
}

bool AlarmVideoScreen::eventFilter(QObject* watched, QEvent* event) {
  auto* video = qobject_cast<QVPreviewVideoForEmap*>(watched);
  if (video && m_videos.contains(video)) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      // Qt sends a press before the double click, so the clicked view is already the selected one.
      maxmizeOrRestoreVideo();
    } else if (event->type() == QEvent::MouseButtonPress) {
      setSelectVideo(video);
      video->setFocus(Qt::OtherFocusReason);
    }
  }
  return Widget_DialogBase::eventFilter(watched, event);
}
