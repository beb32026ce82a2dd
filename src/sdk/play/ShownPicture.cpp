#include "sdk/play/ShownPicture.h"

CShownPicture::CShownPicture() : m_black(QvMakeSolidPicture(kBlackSize, kBlackSize, 0, 128, 128)) {}

bool CShownPicture::HasCurrent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current != nullptr;
}

QvPicture* CShownPicture::Current() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current;
}

QvPicture* CShownPicture::CurrentOrStill() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_current != nullptr ? m_current : m_still.get();
}

bool CShownPicture::DecodedTime(uint64_t* time) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_current == nullptr || m_current == m_still.get()) return false;
  *time = m_current->head.Time;
  return true;
}

void CShownPicture::MakeCurrent(QvPicturePtr picture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_currentOwned = std::move(picture);
  m_current = m_currentOwned.get();
}

bool CShownPicture::ShowStill() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_still == nullptr) return false;
  m_currentOwned.reset();
  m_current = m_still.get();
  return true;
}

bool CShownPicture::IsStill(const QvPicture* picture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return picture == m_still.get();
}

void CShownPicture::Release() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_current = nullptr;
  m_currentOwned.reset();
  m_still.reset();
}
