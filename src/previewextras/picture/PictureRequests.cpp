/*
 * Tracks outstanding requests as a set of queried pages, a count of sets and one flag for the
 * on-screen text save. The answer methods return true at the moment the last outstanding item of
 * the load or the batch is settled, and the success flag is then reset for the next round.
 */
#include "previewextras/picture/PictureRequests.h"

void PictureRequests::queryAsked(Page page) { m_queriesOut.insert(page); }

bool PictureRequests::queryAnswered(Page page, bool usable, int& text) {
  // A page that was not registered with queryAsked() is ignored here, which is how a later colour
  // re-read passes without effect.
  if (m_queriesOut.erase(page) == 0) return false;
  if (!usable) m_allQueriesOk = false;
  if (!m_queriesOut.empty() || !m_firstLoad) return false;
  m_firstLoad = false;
  text = m_allQueriesOk ? kTextNone : kTextReadFailed;
  m_allQueriesOk = true;
  return true;
}

bool PictureRequests::batchOver(int& text) {
  // The sets and the on-screen text save form one batch, so a failure in either makes the common
  // result 17.
  if (m_setsOut > 0 || m_osdSaveOut) return false;
  text = m_allSetsOk ? kTextSaved : kTextSaveFailed;
  m_allSetsOk = true;
  return true;
}

bool PictureRequests::setAnswered(bool ok, int& text) {
  // An answer after giveUp ended its set finds nothing out.
  if (m_setsOut == 0) return false;
  --m_setsOut;
  if (!ok) m_allSetsOk = false;
  return batchOver(text);
}

bool PictureRequests::osdSaveAnswered(bool ok, int& text) {
  if (!m_osdSaveOut) return false;
  m_osdSaveOut = false;
  if (!ok) m_allSetsOk = false;
  return batchOver(text);
}

bool PictureRequests::giveUp(int& loadText, int& setText) {
  if (!anythingOut()) return false;
  // -1 tells the caller that this half had nothing outstanding and needs no message.
  loadText = -1;
  setText = -1;
  if (!m_queriesOut.empty()) {
    m_queriesOut.clear();
    m_firstLoad = false;
    m_allQueriesOk = true;
    loadText = kTextReadFailed;
  }
  if (m_setsOut > 0 || m_osdSaveOut) {
    m_setsOut = 0;
    m_osdSaveOut = false;
    m_allSetsOk = true;
    setText = kTextSaveFailed;
  }
  return true;
}
