// The device table page's export and import of the device list file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include "core/CoreLog.h"
#include "core/crypto/PassphraseSeal.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/listfile/DeviceListCredentials.h"
#include "device/listfile/DeviceListExport.h"
#include "device/listfile/DeviceListImportObjects.h"
#include "device/listfile/DeviceListImportPlan.h"
#include "device/models/qvTreeModel.h"
#include "device/table/DeviceListPassphrase.h"
#include "device/table/widget_device_table.h"
#include "devicelist/DeviceListReader.h"
#include "devicelist/DeviceListWriter.h"
#include "widgets/QVBusyWork.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/QVFileDialog.h"

namespace {


// The operator's words for why a file was refused.
QString refusalText(const DeviceListReadError& e) {
  switch (e.code) {
    case DeviceListReadError::TooLarge: return coreText(4609).arg(e.value);
    case DeviceListReadError::NotXml: return coreText(4610).arg(e.line).arg(e.value);
    case DeviceListReadError::HasDtd: return coreText(4611);
    case DeviceListReadError::TooDeep: return coreText(4612).arg(e.value);
    case DeviceListReadError::NewerVersion: return coreText(4613).arg(e.value);
    case DeviceListReadError::TooMany: return coreText(4614).arg(e.value, e.element);
    case DeviceListReadError::BadValue:
      return coreText(4615).arg(e.element).arg(e.position).arg(e.attribute, e.value);
    // The value goes in last, so a "%1" inside it is shown as it stands and not taken for a
    // placeholder by a further arg().
    case DeviceListReadError::DuplicateId: return coreText(4616).arg(e.element).arg(e.position).arg(e.value);
    case DeviceListReadError::BadProtection: return coreText(4617);
    case DeviceListReadError::None: break;
  }
  return QString();
}

}  // namespace

QString widget_device_table::chooseDeviceListFile(bool save) {
  QVFileDialog dialog;
  dialog.m_nameFilter = QStringLiteral("*.xml");
  dialog.m_fileMode = save ? 0 : 1;  // any file to save, one existing file to open
  dialog.m_acceptMode = save ? 1 : 0;
  if (save) dialog.m_selectedFile = QDir::homePath() + QStringLiteral("/Device.xml");
  dialog.showDialog();
  // value(0) gives an empty string when the list is empty, which both callers take as a cancel.
  return dialog.m_selectedFiles.value(0);
}

bool widget_device_table::askListPassphrase(bool forExport, QString* passphrase, bool* leaveOut) {
  auto* body = new DeviceListPassphrase(forExport ? DeviceListPassphrase::ForExport : DeviceListPassphrase::ForImport);
  Dialog_Base frame(body, coreText(forExport ? 4605 : 4606), nullptr, true, 0);
  frame.setWindowModality(Qt::ApplicationModal);
  // On cancel neither output is touched, so the caller's values stay as they were. leaveOut may be
  // null, as on import; passphrase must not be.
  if (frame.exec() != ResultAccepted) return false;
  *passphrase = body->passphrase();
  if (leaveOut) *leaveOut = body->leaveCredentialsOut();
  return true;
}

void widget_device_table::exportDevice() {
  QVEquipmentModel* devices = model();
  qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  if (!devices || !tree) return;
  QString passphrase;
  bool leaveOut = false;
  if (!askListPassphrase(true, &passphrase, &leaveOut)) return;
  const QString path = chooseDeviceListFile(true);
  if (path.isEmpty()) return;

  const QList<DeviceIteminfo*> list = devices->deviceList();
  // Collected here, before the work starts, so that the other thread handles only this copy and
  // plain local values and never reaches into the models.
  DeviceListFile file = collectDeviceList(list, tree->groupMap(), tree->getmChannel());
  const int count = list.size();
  // The key derivation takes a noticeable time: it runs, with the writing,
  // on a thread of its own behind the busy dialog.
  bool sealed = true;
  bool written = false;
  QString writeError;
  const QPointer<widget_device_table> alive(this);
  // The work captures locals of this function by reference and its flags are read right after
  // run(), so run() has to return only when the work is done. sealed starts as true because
  // leaving the credentials out skips the sealing; a failed sealing returns before any file is
  // opened.
  QVBusyWork::run(this, [&] {
    if (leaveOut) {
      dropDeviceListCredentials(&file);
    } else if (!sealDeviceListCredentials(&file, passphrase, PassphraseSeal::kDefaultIterations)) {
      sealed = false;
      return;
    }
    // Written whole to a temporary file and renamed: a failed write leaves
    // any earlier file as it was.
    QSaveFile out(path);
    const QByteArray bytes = writeDeviceList(file, count);
    // commit() is reached only when every byte was taken. If write() takes 900 of 1000 bytes, the
    // chain stops, the temporary file is discarded with out, and written stays false.
    written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    if (!written) writeError = out.errorString();
  });
  if (!alive) return;  // the page went while the dialog showed
  if (!sealed) {
    QVNotice::show(QVNoticeType::Failure, coreText(4607).arg(QDir::toNativeSeparators(path), QStringLiteral("OpenSSL")));
    return;
  }
  if (!written) {
    QVNotice::show(QVNoticeType::Failure, coreText(4607).arg(QDir::toNativeSeparators(path), writeError));
    return;
  }
  QVNotice::showFile(QVSavedFile::Report, QDir::toNativeSeparators(path));
}

void widget_device_table::importDevice() {
  QVEquipmentModel* devices = model();
  qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  if (!devices || !tree) return;
  const QString path = chooseDeviceListFile(false);
  if (path.isEmpty()) return;
  // Refused early, before the file is read or a passphrase asked for. importDev can still refuse
  // below, because an import may have started while the dialogs were open.
  if (tree->importRunning()) return QVNotice::show(QVNoticeType::Failure, coreText(4622));

  const QString shown = QDir::toNativeSeparators(path);
  QFile in(path);
  // A file that has vanished reports size 0 and passes here; open() then refuses it with its own
  // error text.
  if (QFileInfo(path).size() > DeviceListLimits::kMaxFileBytes) {
    DeviceListReadError tooLarge;
    tooLarge.code = DeviceListReadError::TooLarge;
    tooLarge.value = QString::number(DeviceListLimits::kMaxFileBytes);
    return QVNotice::show(QVNoticeType::Failure, coreText(4608).arg(shown, refusalText(tooLarge)));
  }
  if (!in.open(QIODevice::ReadOnly)) return QVNotice::show(QVNoticeType::Failure, coreText(4624).arg(shown, in.errorString()));
  // One byte more than the limit is requested. Should the file have grown since the size check,
  // the reader gets limit + 1 bytes instead of a cut-off piece that seems to fit, and memory use
  // stays bounded.
  const QByteArray bytes = in.read(DeviceListLimits::kMaxFileBytes + 1);
  in.close();

  DeviceListFile file;
  const DeviceListReadError error = readDeviceList(bytes, &file);
  if (!error.ok()) return QVNotice::show(QVNoticeType::Failure, coreText(4608).arg(shown, refusalText(error)));
  QString passphrase;
  // Only a file with sealed credentials brings up the question, and cancelling it ends the import
  // without a notice. For other files the passphrase stays empty.
  if (file.credentials == DeviceListFile::CredentialsSealed && !askListPassphrase(false, &passphrase, nullptr)) return;
  // The key derivation runs off the interface thread, as on export.
  DeviceListOpenResult opened = DeviceListOpenResult::Damaged;
  const QPointer<widget_device_table> alive(this);
  // opened starts as Damaged, so the import goes on only if the work has really reported Opened.
  QVBusyWork::run(this, [&] { opened = openDeviceListCredentials(&file, passphrase); });
  if (!alive) return;  // the page went while the dialog showed
  switch (opened) {
    case DeviceListOpenResult::WrongPassphrase: return QVNotice::show(QVNoticeType::Failure, coreText(4618));
    case DeviceListOpenResult::Damaged: return QVNotice::show(QVNoticeType::Failure, coreText(4619));
    case DeviceListOpenResult::Opened: break;
  }

  // Taken after the dialogs, so the plan is compared with the devices and groups as they are now
  // and not as they were when the file was picked.
  QList<ConfiguredDevice> configured;
  for (const DeviceIteminfo* d : devices->deviceList()) {
    if (d) configured << ConfiguredDevice{d->m_name, d->m_address, d->m_port, d->m_p2pID};
  }
  QStringList groupNames;
  for (const qvGroupData* g : tree->groupMap()) {
    if (g) groupNames << g->itemName();
  }
  const DeviceListImportPlan plan = planDeviceListImport(file, configured, groupNames);
  qCDebug(lcDatabase) << "import dev:" << plan.devices.size() << "import group:" << plan.groups.size()
                      << "import chs:" << plan.channels.size();
  DeviceListImportObjects objects;
  DeviceListImportObjects::build(plan, &objects);
  // The connection outlasts this import. Without UniqueConnection a second import would add
  // another one, and importEnded would run twice and show its notices twice. It is made before
  // importDev so that no result is missed.
  connect(tree, &qvTreeModel::importFinished, this, &widget_device_table::importEnded, Qt::UniqueConnection);
  if (!tree->importDev(objects.groups, objects.devices, objects.channels)) return QVNotice::show(QVNoticeType::Failure, coreText(4622));
  // Stored only once the model has accepted the import. A refused one must not overwrite the
  // counts that importEnded still has to report for the import already running.
  m_importSkipped = plan.skippedDevices;
  m_importUnplacedDevices = plan.unplacedDevices;
  m_importUnplacedGroups = plan.unplacedGroups;
}

void widget_device_table::importEnded(bool ok, int devices, int groups, int channels) {
  if (!ok) return QVNotice::show(QVNoticeType::Failure, coreText(4621));
  QVNotice::show(QVNoticeType::Success, coreText(4620).arg(devices).arg(groups).arg(channels));
  // The signal carries only what was stored; what the plan left out comes from the members. With 3
  // devices skipped and nothing unplaced, a second notice shows 3, 0 and 0; with all three at 0
  // there is none.
  if (m_importSkipped || m_importUnplacedDevices || m_importUnplacedGroups)
    QVNotice::show(QVNoticeType::Success, coreText(4623).arg(m_importSkipped).arg(m_importUnplacedDevices).arg(m_importUnplacedGroups));
  emit UpdataChannelTable(QModelIndex());
}
