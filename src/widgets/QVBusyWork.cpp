#include "widgets/QVBusyWork.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"

namespace QVBusyWork {

void run(QWidget* parent, const std::function<void()>& work) {
  std::unique_ptr<QThread> thread(QThread::create(work));
  std::unique_ptr<QVWaitingDialogApi> dialog;
  if (auto* maker = Model_ServiceLocator::service<QVWaitingDialogMakerApi>())
    dialog = maker->createWaitingDialog(parent);
  QEventLoop loop;
  bool done = false;
  // Queued to this thread: the thread object lives here, the signal comes
  // from the work's thread.
  QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
    done = true;
    if (dialog) {
      dialog->Stop();
      dialog.reset();  // closes it, also inside its exec
    }
    loop.quit();
  });
  thread->start();
  if (dialog) {
    dialog->Start();
    dialog->exec();
  }
  // No dialog, or one closed before the work ended: wait for the work.
  if (!done) loop.exec();
  thread->wait();
}

}  // namespace QVBusyWork
