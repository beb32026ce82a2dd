// What the capture tests share: the notices shown while a recorder lives.
#pragma once

#include <QStringList>
#include <memory>

namespace capturetest {

// Records the texts of the notice service while it lives.
class NoticeRecorder {
 public:
  NoticeRecorder();
  ~NoticeRecorder();
  NoticeRecorder(const NoticeRecorder&) = delete;
  NoticeRecorder& operator=(const NoticeRecorder&) = delete;
  const QStringList& texts() const;

 private:
  class Service;
  std::shared_ptr<Service> m_service;
};

}  // namespace capturetest
