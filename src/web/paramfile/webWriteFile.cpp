/*
 * Runs camera parameter exports and imports on a worker thread and reports their outcome through
 * sendResultSig. webWrite and webRead copy the request into a job and post it; runExport queries
 * and writes channel by channel, while runImport reads one file and starts an asynchronous write
 * to the device. Results return by queued signals, so the slots run on this object's own thread.
 * An import is tracked by a ticket from the moment it is requested until its first result,
 * whichever of the worker or the device delivers it.
 */
#include "web/paramfile/webWriteFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <algorithm>

#include "core/services/qvDiskWorkThreadWrap.h"
#include "web/WebLog.h"
#include "web/paramfile/QVCamParamFiles.h"
#include "web/relay/QVWebAsyncReplies.h"
#include "wrapper/qt/devBase.h"

using F = QVCamParamFiles;

// Captured by value in the posted work, so it outlives the page's request. The device pointer is
// not owned and may go stale while the job waits; it is used only through devBase::hold.
struct webWriteFile::ExportJob {
  F::ExportRequest request;
  QString folder;
  bool folderKnown = false;
  devBase* device = nullptr;
};

// The ticket ties a result to its entry in m_importTickets, so every way out of runImport that
// reports a result has to pass it on.
struct webWriteFile::ImportJob {
  F::ImportRequest request;
  QString file;
  devBase* device = nullptr;
  bool text = false;
  quintptr ticket = 0;
};

namespace {

// One channel's reply through the page call, read while the device object
// is held; false when the call failed (or the device is gone).
bool queryChannel(devBase* device, qint64 channel, bool first, QByteArray& reply) {
  reply.clear();
  // Held until the return, so the device object stays valid for the whole blocking call.
  const devBase::Hold hold = devBase::hold(device);
  if (!hold) return false;
  const QByteArray envelope = F::queryEnvelope(channel, first);
  std::vector<char> buffer(static_cast<size_t>(F::kReplyBytes), '\0');
  if (hold->queryParamNow(envelope.constData(), buffer.data(), F::kReplyBytes) != 0) return false;
  // The QByteArray below is built up to the first zero, so the last byte is forced to zero in case
  // the reply filled the buffer. A reply cut off this way is no longer valid JSON and fails in
  // fileBytes.
  buffer.back() = '\0';
  reply = QByteArray(buffer.data());
  return true;
}

// The channel's file, complete or not at all: written beside its place and
// renamed over it once every byte is out.
bool writeChannelFile(const QString& path, const QByteArray& reply) {
  QByteArray bytes;
  const F::Reply kind = F::fileBytes(reply, bytes);
  if (kind != F::Reply::Ok) {
    qCWarning(lcWeb) << "camera parameters not written:" << (kind == F::Reply::TooLong ? "reply over" : "no parameters in")
                     << "the device's answer" << (kind == F::Reply::TooLong ? F::kFileBytes : 0);
    return false;
  }
  QSaveFile file(path);
  // The order matters: commit comes last and only after a full write. If any step fails, the
  // QSaveFile is destroyed uncommitted and a file already at path keeps its old content.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    qCWarning(lcWeb) << "camera parameter file" << path << "not written:" << file.errorString();
    return false;
  }
  qCDebug(lcWeb) << "write path:" << path << "bytes:" << bytes.size();
  return true;
}

}  // namespace

webWriteFile::webWriteFile(QObject* parent)
    : QObject(parent), m_stopping(std::make_shared<std::atomic<bool>>(false)) {
  qRegisterMetaType<quintptr>("quintptr");
  // Queued because the signals are emitted from the worker and from the device's thread; the slots
  // touch m_importTickets, which has no lock.
  connect(this, &webWriteFile::fileFishSig, this, &webWriteFile::fileFishSlot, Qt::QueuedConnection);
  connect(this, &webWriteFile::chFileFishSig, this, &webWriteFile::chFileFishSlot, Qt::QueuedConnection);
  m_thread = new qvDiskWorkThreadWrap(this);
  m_thread->startWork(0, threadCallback(), false);
}

webWriteFile::~webWriteFile() {
  stopWriteFile();
  // No device answer may reach this object any more.
  for (quintptr ticket : m_importTickets) QVWebAsyncReplies::remove(ticket);
}

void webWriteFile::stopWriteFile() {
  // Set before the thread is told to exit, so an export under way sees it at its next channel. The
  // channel being handled is not interrupted.
  m_stopping->store(true);
  m_thread->exitThread();
}

// folderKnown separates two cases that both arrive with an empty folder: the page named none, or
// it named a handle that was never given out. Only the second fails the channels.
void webWriteFile::webWrite(const QJsonObject& request, const QString& folder, bool folderKnown, devBase* device) {
  ExportJob job;
  job.request = F::exportRequest(request);
  job.folder = folder;
  job.folderKnown = folderKnown;
  job.device = device;
  m_thread->postWork([this, job] { runExport(job); });
}

void webWriteFile::webRead(const QJsonObject& request, const QString& file, devBase* device, bool text) {
  ImportJob job;
  job.request = F::importRequest(request);
  job.file = file;
  job.device = device;
  job.text = text;
  // Ticket and handler are in place before the job is posted, so an answer cannot arrive ahead of
  // its handler.
  job.ticket = QVWebAsyncReplies::add();
  m_importTickets.push_back(job.ticket);
  const int channels = job.request.channels.size();
  const quintptr ticket = job.ticket;
  // Runs on the device's thread under the ticket registry's lock: this
  // object removes its tickets before it goes, so it is alive here.
  QVWebAsyncReplies::setHandler(ticket, [this, channels, ticket](const char* text, int length) {
    // The bytes are copied before the callback returns. A null or empty answer becomes an empty
    // array, which importResult reports as failed for each channel.
    const QByteArray answer = text != nullptr && length > 0 ? QByteArray(text, length) : QByteArray();
    emit fileFishSig(F::kImport, F::importResult(answer, channels), ticket);
  });
  m_thread->postWork([this, job] { runImport(job); });
}

// With channels [1, 2, 3], names ["a", "b"] and a known folder, 1 and 2 are written if the device
// answers, and 3 fails for want of a name without being queried.
void webWriteFile::runExport(const ExportJob& job) {
  QJsonArray written;
  QJsonArray failed;
  const F::ExportRequest& request = job.request;
  const bool toFiles = !request.folder.isEmpty();
  for (int i = 0; i < request.channels.size(); ++i) {
    const qint64 channel = request.channels.at(i);
    // Channels left over at a stop are still listed as failed, so the summary accounts for them.
    if (m_stopping->load()) {
      failed.append(channel);
      continue;
    }
    const QString name = i < request.names.size() ? F::plainName(request.names.at(i)) : QString();
    if (toFiles && (!job.folderKnown || name.isEmpty())) {
      failed.append(channel);
      continue;
    }
    QByteArray reply;
    if (!queryChannel(job.device, channel, i == 0, reply)) {
      failed.append(channel);
      continue;
    }
    // Without a folder the channel is only queried: success is listed nowhere, and the summary can
    // name failures alone.
    if (!toFiles) continue;
    if (writeChannelFile(QDir(job.folder).filePath(name), reply)) {
      written.append(channel);
      // Emitted before the summary and queued to the same object, so progress reaches the page
      // first.
      emit chFileFishSig(static_cast<int>(channel));
    } else {
      failed.append(channel);
    }
  }
  emit fileFishSig(F::kExport, QJsonObject{{QStringLiteral("Success"), written}, {QStringLiteral("Failed"), failed}}, 0);
}

void webWriteFile::runImport(const ImportJob& job) {
  const int channels = job.request.channels.size();
  const QJsonObject refused = F::failedImport(channels);
  if (job.file.isEmpty()) {
    qCWarning(lcWeb) << "camera parameter import refused: no file chosen in this page's dialog";
    emit fileFishSig(F::kImport, refused, job.ticket);
    return;
  }
  QFile file(job.file);
  if (!file.open(QIODevice::ReadOnly) || file.size() > F::kFileBytes) {
    qCWarning(lcWeb) << "camera parameter import refused: the file cannot be read or holds more than" << F::kFileBytes
                     << "bytes";
    emit fileFishSig(F::kImport, refused, job.ticket);
    return;
  }
  const qint64 size = file.size();
  // Asks for one byte more than the limit so that a file growing after size() is noticed: at
  // 393216 bytes plus one, the read returns 393217 and the import is refused instead of sending a
  // part.
  const QByteArray bytes = file.read(F::kFileBytes + 1);
  if (bytes.size() != size) {
    qCWarning(lcWeb) << "camera parameter import refused: short read";
    emit fileFishSig(F::kImport, refused, job.ticket);
    return;
  }
  const QByteArray message = F::importMessage(bytes, job.request.channels, job.text);
  const devBase::Hold hold = devBase::hold(job.device);
  int started = 0;
  if (hold) {
    async_query_json_param param{};
    param.json = message.constData();
    param.length = static_cast<uint32_t>(message.size());
    param.callback = &QVWebAsyncReplies::ansy_json_callback;
    // The ticket's number travels as the user value, not a pointer to this object, so an answer
    // after the ticket's removal has no dangling address to follow.
    param.user = reinterpret_cast<void*>(job.ticket);
    param.one_shot = 1;  // the write is answered once; the request is then forgotten
    started = hold->startAsyncQueryJson(&param);
  }
  // Zero covers both a device that is gone and a start that was refused. No answer is awaited
  // then, so the failure is reported here.
  if (started == 0) {
    qCWarning(lcWeb) << "camera parameter import did not start";
    emit fileFishSig(F::kImport, refused, job.ticket);
  }
}

// Retiring the ticket before sendResultSig lets only the first result through. Exports carry
// ticket 0 and skip the check.
void webWriteFile::fileFishSlot(int msgID, const QJsonObject& result, quintptr ticket) {
  if (msgID == F::kImport) {
    // One answer per import: a late second one finds its ticket gone.
    const auto it = std::find(m_importTickets.begin(), m_importTickets.end(), ticket);
    if (it == m_importTickets.end()) return;
    m_importTickets.erase(it);
    QVWebAsyncReplies::remove(ticket);
  }
  emit sendResultSig(msgID, result);
}

// Progress shares the export's message number with the final summary; the page tells them apart by
// "Exporting" against "Success" and "Failed".
void webWriteFile::chFileFishSlot(int channel) {
  emit sendResultSig(F::kExport, QJsonObject{{QStringLiteral("Exporting"), QJsonArray{channel}}});
}
