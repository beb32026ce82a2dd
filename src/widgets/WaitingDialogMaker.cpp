#include "widgets/WaitingDialogMaker.h"

#include <QApplication>
#include <QPointer>

#include "widgets/WaitingDialog.h"

namespace {

// The dialog behind the handle; deleting the handle closes it.
class WaitingDialogHandle : public QVWaitingDialogApi {
 public:
  explicit WaitingDialogHandle(QWidget* parent) : m_dialog(new WaitingDialog(parent, WaitingDialog::WithoutClose)) {}
  // QDialog::exec guards against its dialog being deleted while it runs.
  ~WaitingDialogHandle() override { delete m_dialog.data(); }
  void Start() override {
    if (m_dialog) m_dialog->Start();
  }
  void Stop() override {
    if (m_dialog) m_dialog->Stop();
  }
  int exec() override { return m_dialog ? m_dialog->exec() : 0; }

 private:
  QPointer<WaitingDialog> m_dialog;
};

}  // namespace

std::unique_ptr<QVWaitingDialogApi> WaitingDialogMaker::createWaitingDialog(QWidget* parent) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return std::make_unique<WaitingDialogHandle>(parent);
}
