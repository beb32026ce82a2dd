#include "localplayback/files/QVRecordConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <mutex>

#include "core/files/LocalFilesLog.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

// What the player's callback holds: the conversion it reports to, cleared
// (under the mutex) before the conversion stops the player or goes, so that
// no report is posted to it afterwards.
struct QVRecordConversion::Context {
  std::mutex mutex;
  QVRecordConversion* owner = nullptr;
  quint64 generation = 0;
};

QVRecordConversion::Player QVRecordConversion::playerOf(devBase* device) {
  const QPointer<devBase> dev(device);
  Player player;
  player.start = [dev](const char* json, qv_json_callback callback, void* user) -> void* {
    return dev ? dev->startConvertFile(json, callback, user) : nullptr;
  };
  player.stop = [dev](void* job) { return dev ? dev->stopConvertFile(job) : -1; };
  player.alive = [dev] { return !dev.isNull(); };
  return player;
}

QVRecordConversion::QVRecordConversion(QObject* parent) : QObject(parent) {
  m_watchdog.setSingleShot(true);
  connect(&m_watchdog, &QTimer::timeout, this, [this] {
    qCWarning(lcLocalFiles) << "conversion without a report for" << m_timeoutMs << "ms: stopped" << m_target;
    finish(TimedOut);
  });
}

QVRecordConversion::~QVRecordConversion() {
  if (!isRunning()) return;
  m_watchdog.stop();
  stopPlayer();
  QFile::remove(m_partPath);
}

bool QVRecordConversion::start(const Player& player, const QString& source, const QString& target) {
  if (isRunning() || !player.start || !player.stop) return false;
  const QFileInfo to(target);
  // Hidden beside the target and ending in its extension, which tells the
  // player the container.
  QTemporaryFile part(to.absolutePath() + QStringLiteral("/.") + to.completeBaseName() +
                      QStringLiteral(".converting-XXXXXX") +
                      (to.suffix().isEmpty() ? QString() : QLatin1Char('.') + to.suffix()));
  part.setAutoRemove(false);
  if (!part.open()) {
    qCWarning(lcLocalFiles) << "conversion refused, no file can be made beside" << target << part.errorString();
    return false;
  }
  m_partPath = part.fileName();
  part.close();

  const QByteArray json = devrequest::fileConversion(source, m_partPath).indented();
  auto* context = new Context;
  context->owner = this;
  context->generation = ++m_generation;
  // Registered before the start: a first report may come before it returns.
  m_context = context;
  m_player = player;
  m_target = target;
  m_job = player.start(json.constData(), &QVRecordConversion::onReport, context);
  if (!m_job) {
    // A refused start ends its player before it returns: no report follows.
    m_context = nullptr;
    delete context;
    QFile::remove(m_partPath);
    m_partPath.clear();
    qCWarning(lcLocalFiles) << "the player refused to convert" << source << "to" << target;
    return false;
  }
  m_watchdog.start(m_timeoutMs);
  qCInfo(lcLocalFiles) << "converting" << source << "to" << target;
  return true;
}

void QVRecordConversion::cancel() { finish(Cancelled); }

void QVRecordConversion::onReport(const char* json, void* user) {
  auto* context = static_cast<Context*>(user);
  if (!context) return;
  std::lock_guard<std::mutex> lock(context->mutex);
  if (!context->owner) return;
  qvPostEvent(context->owner, new QDevDataEvent(EVT_FILE_CONVERT_STATUS, json ? json : "",
                                                reinterpret_cast<void*>(quintptr(context->generation))));
}

void QVRecordConversion::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_FILE_CONVERT_STATUS)) {
    QObject::customEvent(event);
    return;
  }
  const auto* report = static_cast<QDevDataEvent*>(event);
  // A report of an earlier conversion, or one after the end.
  if (!isRunning() || quintptr(report->m_context) != quintptr(m_generation)) return;
  const devreply::ConversionReport answer = devreply::conversionReport(report->m_data);
  if (!answer.any) {
    finish(Failed);
    return;
  }
  const int progress = answer.progress;
  if (progress >= 100) {
    finish(Converted);
  } else if (progress < 0) {
    // The player could not write the target; it reports nothing more.
    finish(Failed);
  } else {
    m_watchdog.start(m_timeoutMs);
    emit progressed(progress);
  }
}

void QVRecordConversion::finish(Outcome outcome) {
  if (!isRunning()) return;
  m_watchdog.stop();
  stopPlayer();
  if (outcome == Converted &&
      std::rename(QFile::encodeName(m_partPath).constData(), QFile::encodeName(m_target).constData()) != 0) {
    qCWarning(lcLocalFiles) << "the converted file cannot take its name" << m_target;
    outcome = Failed;
  }
  if (outcome != Converted && QFileInfo::exists(m_partPath) && !QFile::remove(m_partPath))
    qCWarning(lcLocalFiles) << "the unfinished conversion cannot be removed:" << m_partPath;
  qCInfo(lcLocalFiles) << "conversion to" << m_target << "ended:" << int(outcome);
  m_partPath.clear();
  emit finished(outcome);
}

void QVRecordConversion::stopPlayer() {
  Context* context = m_context;
  m_context = nullptr;
  {
    std::lock_guard<std::mutex> lock(context->mutex);
    context->owner = nullptr;
  }
  void* job = m_job;
  m_job = nullptr;
  if (m_player.alive && !m_player.alive()) {
    // Nothing can stop the player now: it runs to its end, reporting to
    // the released context, which therefore stays.
    qCWarning(lcLocalFiles) << "the device interface of a conversion is gone; its player ends by itself";
    return;
  }
  m_player.stop(job);
  delete context;
}
