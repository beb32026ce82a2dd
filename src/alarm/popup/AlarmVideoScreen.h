// The alarm video screen: a grid of small live views of alarm channels that
// grows from 2 x 2 to 3 x 3 to 4 x 4 as channels arrive, selects a view on a
// click, fills the window with it on a double click (and back), and says
// when no view shows a channel any more. Views are made on demand and
// reused; they live as long as the screen.
#pragma once

#include <QList>

#include "widgets/Widget_DialogBase.h"

class QGridLayout;
class QVPreviewVideoForEmap;
class QVVideoScreenLayout;
class qvChannelData;

class AlarmVideoScreen : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit AlarmVideoScreen(QWidget* parent = nullptr);

  QVVideoScreenLayout* layout4() const { return m_layout4; }
  QVVideoScreenLayout* layout9() const { return m_layout9; }
  QVVideoScreenLayout* layout16() const { return m_layout16; }
  QVVideoScreenLayout* currentLayout() const { return m_curLayout; }
  bool isMaximised() const { return m_curLayout == m_layout1; }

  void setLayout(QVVideoScreenLayout* layout);
  // Shows the channel in the first free view, growing the page when every
  // view is taken; a channel already shown only gets the new tool tip.
  void setChannlePreview(qvChannelData* channel, const QString& toolTip);
  void stopChPreview(qvChannelData* channel);
  void stopAllPreview();

  const QList<QVPreviewVideoForEmap*>& videos() const { return m_videos; }
  QVPreviewVideoForEmap* selectedVideo() const { return m_selVideo; }
  void setSelectVideo(QVPreviewVideoForEmap* video);
  bool holdsAnyChannel() const;

 public slots:
  void maxmizeOrRestoreVideo();

 signals:
  void allPreviewStop();
  // Raised by the owner when a channel or its device is deleted.
  void longOutClosedChannel(qvChannelData* d);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout(int first);
  bool placeInFreeView(qvChannelData* channel, const QString& toolTip);

  QList<QVPreviewVideoForEmap*> m_videos;
  QVVideoScreenLayout* m_layout1 = nullptr;
  QVVideoScreenLayout* m_pageLayout = nullptr;
  QVVideoScreenLayout* m_curLayout = nullptr;
  QVVideoScreenLayout* m_layout4 = nullptr;
  QVVideoScreenLayout* m_layout9 = nullptr;
  QVVideoScreenLayout* m_layout16 = nullptr;
  QVPreviewVideoForEmap* m_selVideo = nullptr;
  QGridLayout* m_grid = nullptr;
};
