/*
 * Tracks the picture on show as a plain pointer, m_current, beside the owners that keep its target
 * alive. MakeCurrent points it at a picture it takes over, ShowStill at the still picture. Both
 * are changed under one mutex, so the pointer and its owner never disagree for a reader.
 */
#include "sdk/play/ShownPicture.h"

CShownPicture::CShownPicture() : m_black(QvMakeSolidPicture(kBlackSize, kBlackSize, 0, 128, 128)) {}

bool CShownPicture::HasCurrent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current != nullptr;
}

QVPicture* CShownPicture::Current() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current;
}

QVPicture* CShownPicture::CurrentOrStill() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current != nullptr ? m_current : m_still.get();
}

bool CShownPicture::DecodedTime(uint64_t* time) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // False leaves *time as it was. A still picture counts as not decoded even after SetStill has
  // replaced it.
  if (m_current == nullptr || m_current == m_still.get() || m_current == m_formerStill.get()) return false;
  *time = m_current->head.Time;
  return true;
}

void CShownPicture::MakeCurrent(QVPicturePtr picture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // This lets go of the picture shown before, so pointers got earlier from Current() must no
  // longer be used.
  m_currentOwned = std::move(picture);
  m_current = m_currentOwned.get();
  m_formerStill.reset();
  ++m_generation;
}

void CShownPicture::SetStill(QVPicturePtr still) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // With still A on show, SetStill(B) moves A here at an unchanged address, so m_current stays
  // valid. A further SetStill(C) drops B, which was not on show, and A stays until MakeCurrent.
  if (m_still != nullptr && m_current == m_still.get()) m_formerStill = std::move(m_still);
  m_still = std::move(still);
}

QVPicturePtr CShownPicture::CopyCurrentDecoded(bool* outOfMemory) {
  std::lock_guard<std::mutex> lock(m_mutex);
  *outOfMemory = false;
  if (m_current == nullptr || m_current == m_still.get() || m_current == m_formerStill.get()) return nullptr;
  // Copied under the mutex so that MakeCurrent cannot drop the source midway.
  QVPicturePtr copy = QvCopyPicture(*m_current);
  *outOfMemory = copy == nullptr;
  return copy;
}

bool CShownPicture::ShowStill() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_still == nullptr) return false;
  m_currentOwned.reset();
  m_current = m_still.get();
  ++m_generation;
  return true;
}

bool CShownPicture::IsStill(const QVPicture* picture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return picture != nullptr && (picture == m_still.get() || picture == m_formerStill.get());
}

uint64_t CShownPicture::Generation() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_generation;
}

void CShownPicture::Release() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_current = nullptr;
  m_currentOwned.reset();
  m_still.reset();
  m_formerStill.reset();
}
