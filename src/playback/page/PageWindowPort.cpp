/*
 * Forwards the playback control's calls to one window and keeps no play state of its own. Both
 * pointers are borrowed, so the window and the time line have to outlive any call made through the
 * port.
 */
#include "playback/page/PageWindowPort.h"

#include <QTime>

#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"

int PageWindowPort::windowIndex() const { return m_window->getWndIndex(); }

bool PageWindowPort::isPlaying() const { return m_window->m_bPlaying; }

// The time line files recordings by window index, so the current index is asked for at each call
// and not stored.
bool PageWindowPort::hasRecords() const { return m_timeCtrl->getAllRecFilesCount(m_window->getWndIndex()) > 0; }

void PageWindowPort::play(bool sync) {
  // The window's play request says whether it joins a synchronous group.
  m_window->m_bSyncPlay = sync;
  m_window->play();
}

void PageWindowPort::stop() { m_window->stop(); }

void* PageWindowPort::session() const { return m_window->session(); }

devBase* PageWindowPort::device() const { return m_window->device(); }

void PageWindowPort::seek(const QTime& time) { m_window->changeVideoPlayTime(time); }
