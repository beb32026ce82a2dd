/*
 * Stands in for a device by logging what it is asked and answering from results the test set
 * beforehand. Plain operations go through record(), session starts such as startRemotePlay through
 * open(), and their stops through close(), which keeps the session's entry but marks it closed.
 * The post functions look a handle up among the open sessions and hand their text to
 * sessionEvent() with the receiver and user pointer stored at the start. m_lock guards the logs
 * and is not recursive; where m_renderLock is needed too, it is taken first.
 */
#include "playback/support/FakeDevBase.h"

#include <QJsonDocument>
#include <algorithm>
#include <cstring>

#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {

using DrawCallback = void (*)(void* view, void* user);

// Keeps null apart from empty: a null pointer gives a null QByteArray, while "" gives an empty one
// that is not null. postText() relies on the same distinction.
QByteArray textOf(const char* text) { return text ? QByteArray(text) : QByteArray(); }

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

}  // namespace

FakeDevBase::FakeDevBase(QObject* parent) : devBase(QV_VENDOR_QV, parent) {}

// Frees the contexts of sessions that were never stopped; close() takes a context out of the map
// before deleting it, so none is deleted twice.
FakeDevBase::~FakeDevBase() { qDeleteAll(m_contexts); }

// ---- Choices ---------------------------------------------------------------------

void FakeDevBase::setResult(const QString& operation, int result) {
  // The key must match the string the override passes, spelling included, as in
  // "switchDispalyScale". Another name is stored but changes nothing.
  std::lock_guard<std::mutex> lock(m_lock);
  m_results[operation] = result;
}

void FakeDevBase::setNextHandle(void* handle) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_nextHandle = handle;
}

void FakeDevBase::setPlayTime(const QString& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_playTime = text;
}

int FakeDevBase::resultOf(const QString& name) const { return m_results.value(name, 0); }

// ---- Records ---------------------------------------------------------------------

int FakeDevBase::record(const QString& name, void* session, const QByteArray& text, qint64 value) {
  // Logging the call and reading its result happen under one lock, so a setResult() from another
  // thread falls either before or after the whole call.
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.append(Call{name, session, text, value});
  return resultOf(name);
}

QList<FakeDevBase::Call> FakeDevBase::calls() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_calls;
}

QList<FakeDevBase::Call> FakeDevBase::calls(const QString& name) const {
  QList<Call> named;
  // Works on the copy from calls(), which does its own locking. Taking m_lock here as well would
  // deadlock.
  for (const Call& call : calls())
    if (call.name == name) named.append(call);
  return named;
}

QStringList FakeDevBase::callNames() const {
  QStringList names;
  for (const Call& call : calls()) names.append(call.name);
  return names;
}

int FakeDevBase::count(const QString& name) const { return calls(name).size(); }

QJsonObject FakeDevBase::lastJson(const QString& name) const {
  const QList<Call> named = calls(name);
  // Text that is null or not a JSON object also gives an empty object, so an empty result alone
  // doesn't prove that the call was missing. Use count() for that.
  return named.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(named.last().text).object();
}

QList<FakeDevBase::DrawnRect> FakeDevBase::drawnRects() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_drawn;
}

void FakeDevBase::clearCalls() {
  // Only the logs are emptied. Sessions stay open with their handles, and chosen results stay in
  // force, so a test can clear the setup calls and go on with the same session.
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.clear();
  m_drawn.clear();
}

QList<FakeDevBase::Opened> FakeDevBase::opened() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_opened;
}

FakeDevBase::Opened FakeDevBase::lastOpened(const QString& name) const {
  const QList<Opened> all = opened();
  // Searches from the newest entry back. Stopped sessions are found too, with open false, and the
  // result is a copy that doesn't follow later changes.
  for (int i = all.size() - 1; i >= 0; --i)
    if (all[i].name == name) return all[i];
  return Opened{};
}

int FakeDevBase::openCount(const QString& name) const {
  int n = 0;
  for (const Opened& o : opened())
    if (o.name == name && o.open) ++n;
  return n;
}

// Returns a pointer into m_opened, good only while the caller holds m_lock, since a later append
// may move the entries. The first match wins, so handles given to setNextHandle() should be
// distinct.
const FakeDevBase::Opened* FakeDevBase::find(void* handle) const {
  for (const Opened& o : m_opened)
    if (o.handle == handle && handle != nullptr) return &o;
  return nullptr;
}

// ---- Sessions --------------------------------------------------------------------

void* FakeDevBase::open(const QString& name, QObject* receiver, void* user, const char* json, void* wnd,
                        void* drawCallback) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Logged before the outcome is known, so a failed start is counted too. The session is null
  // because no handle exists yet.
  m_calls.append(Call{name, nullptr, textOf(json), 0});
  // A failing start leaves before m_nextHandle is used up, so the chosen handle waits for the next
  // start that succeeds.
  if (resultOf(name) != 0) return nullptr;
  void* handle = m_nextHandle;
  m_nextHandle = nullptr;
  // Opaque handles nobody dereferences: distinct, never null, never reused.
  if (handle == nullptr) handle = reinterpret_cast<void*>(quintptr(0x1000) + 0x10 * ++m_handleCount);
  m_opened.append(Opened{name, handle, receiver, user, textOf(json), wnd, drawCallback, true});
  // Only a session with a draw callback gets a context. It carries the receiver and user pointer
  // to the callback, belongs to this object and lives until close() or the destructor.
  if (drawCallback) {
    auto* context = new _Session_Context_;
    context->receiver = receiver;
    context->user = user;
    context->device = this;
    context->eventType = EVT_PLAYBACK_STATUS;
    m_contexts.insert(handle, context);
  }
  return handle;
}

// The render lock comes before m_lock, the same order as in renderPicture(); swapping them in one
// place could deadlock. A draw callback must not stop a session itself, because its own thread
// already holds the render lock.
void FakeDevBase::close(const QString& name, void* handle) {
  // A stop waits for a picture being drawn, then no callback runs any more.
  std::lock_guard<std::mutex> render(m_renderLock);
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.append(Call{name, handle, QByteArray(), 0});
  for (Opened& o : m_opened)
    if (o.handle == handle && handle != nullptr) o.open = false;
  // For a null or unknown handle, or a session without a context, take() gives null and the delete
  // does nothing. The stop is logged all the same.
  delete m_contexts.take(handle);
}

bool FakeDevBase::renderPicture(void* session) {
  // Held until the callback has returned, so close() cannot delete the context while it is in use.
  std::lock_guard<std::mutex> render(m_renderLock);
  DrawCallback callback = nullptr;
  _Session_Context_* context = nullptr;
  {
    // Held for the lookup only. The callback may call drawRect() or another recorded operation,
    // which takes m_lock again; the values are therefore copied out first.
    std::lock_guard<std::mutex> lock(m_lock);
    const Opened* o = find(session);
    if (!o || !o->open || !o->drawCallback) return false;
    callback = reinterpret_cast<DrawCallback>(o->drawCallback);
    context = m_contexts.value(session);
  }
  // The view argument is null, so a callback under test must not rely on it.
  callback(nullptr, context);
  return true;
}

// ---- Events ----------------------------------------------------------------------

void FakeDevBase::postText(void* handle, int type, const QByteArray& text) {
  QObject* receiver = nullptr;
  void* user = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const Opened* o = find(handle);
    // Events for an unknown or stopped handle are dropped silently. A test expecting an event must
    // post it while the session is open.
    if (!o || !o->open) return;
    receiver = o->receiver;
    user = o->user;
  }
  // Called after the lock is released, so code it runs may call this object again. A null text is
  // passed on as a null pointer, which is how the end of a batch is told from a text.
  sessionEvent(type, text.isNull() ? nullptr : text.constData(), receiver, user);
}

void FakeDevBase::postPlaybackStatus(void* session, const QString& status, qint64 channel) {
  QJsonObject o;
  // Channel 0 is a real channel and is sent, giving {"channel":0,"status":...}; only negative
  // values leave the key out.
  if (channel >= 0) o.insert(QStringLiteral("channel"), channel);
  o.insert(QStringLiteral("status"), status);
  postText(session, EVT_PLAYBACK_STATUS, compact(o));
}

void FakeDevBase::postDayFile(void* search, int index, const QString& time, quint64 size, quint64 type) {
  QJsonObject o;
  o.insert(QStringLiteral("index"), index);
  o.insert(QStringLiteral("time"), time);
  // QJsonValue takes no quint64, hence the double. Sizes and types stay exact up to 2^53.
  o.insert(QStringLiteral("size"), double(size));
  o.insert(QStringLiteral("type"), double(type));
  postText(search, EVT_RECORD_SEARCH_DAY, compact(o));
}

void FakeDevBase::postDayEnd(void* search) { postText(search, EVT_RECORD_SEARCH_DAY, QByteArray()); }

void FakeDevBase::postMonthDay(void* search, int day) {
  QJsonObject o;
  o.insert(QStringLiteral("day"), day);
  postText(search, EVT_RECORD_SEARCH_MONTH, compact(o));
}

void FakeDevBase::postMonthEnd(void* search) { postText(search, EVT_RECORD_SEARCH_MONTH, QByteArray()); }

// The caller passes the event type, because the same text can answer a day search or a month
// search.
void FakeDevBase::postNoAuthority(void* search, int type) {
  QJsonObject o;
  o.insert(QStringLiteral("status"), QStringLiteral("no authority"));
  postText(search, type, compact(o));
}

void FakeDevBase::postDownloadStatus(void* session, int type, const QString& status, int percent) {
  QJsonObject o;
  o.insert(QStringLiteral("status"), status);
  o.insert(QStringLiteral("percent"), percent);
  postText(session, type, compact(o));
}

// ---- devBase ---------------------------------------------------------------------

int FakeDevBase::startConnect(const _Connect_Params_& params) {
  return record(QStringLiteral("startConnect"), nullptr, textOf(params.json));
}
int FakeDevBase::stopConnect() { return record(QStringLiteral("stopConnect"), nullptr); }
void* FakeDevBase::startPreview(const _Stream_Params_& p) {
  return open(QStringLiteral("startPreview"), p.receiver, p.user, p.json, p.wnd, p.drawCallback);
}
void FakeDevBase::stopPreview(void* s) { close(QStringLiteral("stopPreview"), s); }
void* FakeDevBase::searchRecordByMonth(const _Record_Params_& p) {
  return open(QStringLiteral("searchRecordByMonth"), p.receiver, p.user, p.json);
}
void* FakeDevBase::searchRecordByDay(const _Record_Params_& p) {
  return open(QStringLiteral("searchRecordByDay"), p.receiver, p.user, p.json);
}
void FakeDevBase::stopRecordSearch(void* s) { close(QStringLiteral("stopRecordSearch"), s); }
void* FakeDevBase::startRemotePlay(const _Stream_Params_& p) {
  return open(QStringLiteral("startRemotePlay"), p.receiver, p.user, p.json, p.wnd, p.drawCallback);
}
void FakeDevBase::stopRemotePlay(void* s) { close(QStringLiteral("stopRemotePlay"), s); }
// The window and draw callback in the parameters are not passed on, so renderPicture() returns
// false for a download.
void* FakeDevBase::startDownloadByFile(const _Stream_Params_& p) {
  return open(QStringLiteral("startDownloadByFile"), p.receiver, p.user, p.json);
}
void* FakeDevBase::startDownloadByTime(const _Stream_Params_& p) {
  return open(QStringLiteral("startDownloadByTime"), p.receiver, p.user, p.json);
}
void FakeDevBase::stopDownload(void* s) { close(QStringLiteral("stopDownload"), s); }
void* FakeDevBase::startTalkToDev(const _Stream_Params_& p) {
  return open(QStringLiteral("startTalkToDev"), p.receiver, p.user, p.json);
}
void* FakeDevBase::startTalkToCh(const _Stream_Params_& p) {
  return open(QStringLiteral("startTalkToCh"), p.receiver, p.user, p.json);
}
void FakeDevBase::stopTalk(void* s) { close(QStringLiteral("stopTalk"), s); }
int FakeDevBase::ptzOperator(const char* json) { return record(QStringLiteral("ptzOperator"), nullptr, textOf(json)); }
int FakeDevBase::startRecord(void* s, const char* json) { return record(QStringLiteral("startRecord"), s, textOf(json)); }
int FakeDevBase::stopRecord(void* s) { return record(QStringLiteral("stopRecord"), s); }
int FakeDevBase::switchRecord(void* s, const char* json) {
  return record(QStringLiteral("switchRecord"), s, textOf(json));
}
int FakeDevBase::capturePictureByRemote(const char* json) {
  return record(QStringLiteral("capturePictureByRemote"), nullptr, textOf(json));
}
int FakeDevBase::capturePictureByLocal(void* s, const char* json) {
  return record(QStringLiteral("capturePictureByLocal"), s, textOf(json));
}
int FakeDevBase::switchStreamType(void* s, const char* json) {
  return record(QStringLiteral("switchStreamType"), s, textOf(json));
}
int FakeDevBase::setPlayMode(void* s, const char* json) { return record(QStringLiteral("setPlayMode"), s, textOf(json)); }
int FakeDevBase::soundControl(void* s, int on) { return record(QStringLiteral("soundControl"), s, QByteArray(), on); }
int FakeDevBase::setVolume(void* s, int volume) {
  return record(QStringLiteral("setVolume"), s, QByteArray(), volume);
}
// The call is logged, but its result is ignored: the volume comes from setVolumeValue(), not from
// setResult() or an earlier setVolume().
int FakeDevBase::getVolume(void* s) {
  record(QStringLiteral("getVolume"), s);
  return m_volume;
}
int FakeDevBase::switchDispalyScale(void* s, const char* json) {
  return record(QStringLiteral("switchDispalyScale"), s, textOf(json));
}
// Neither logged nor steered by setResult(): both counts become 0 and the answer is false.
bool FakeDevBase::getchNums(int& channels, int& analogChannels) {
  channels = analogChannels = 0;
  return false;
}
int FakeDevBase::getDevType() { return 0; }
bool FakeDevBase::getDevRsp(QJsonObject&) { return false; }
// The time is the result set for this name, so it is limited to the range of int.
qint64 FakeDevBase::getRemotePlayTimeMillisecond(void* s) {
  return record(QStringLiteral("getRemotePlayTimeMillisecond"), s);
}
int FakeDevBase::switchRemotePlayTime(void* s, const char* text) {
  return record(QStringLiteral("switchRemotePlayTime"), s, textOf(text));
}
int FakeDevBase::getRemotePlayTime(void* s, char* buffer, int size) {
  const int result = record(QStringLiteral("getRemotePlayTime"), s, QByteArray(), size);
  // A negative result leaves the buffer untouched; 0 or more fills it.
  if (result < 0 || buffer == nullptr || size <= 0) return result;
  QByteArray text;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    text = m_playTime.toUtf8();
  }
  // Leaves one byte for the terminator: with size 10, a text of 19 bytes is cut to 9 and buffer[9]
  // gets the zero. The count is in UTF-8 bytes, not characters.
  const int n = std::min(int(text.size()), size - 1);
  std::memcpy(buffer, text.constData(), size_t(n));
  buffer[n] = '\0';
  return result;
}
int FakeDevBase::drawRect(void* s, qv_color colour, const qv_rect* rect, int width) {
  // Locks here instead of calling record(), so that the call and its rectangle enter both logs
  // together. A null rect is logged as a call but adds no drawn rectangle.
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.append(Call{QStringLiteral("drawRect"), s, QByteArray(), width});
  if (rect)
    m_drawn.append(DrawnRect{s, colour.r, colour.g, colour.b,
                             QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)), width});
  return resultOf(QStringLiteral("drawRect"));
}
int FakeDevBase::drawLine(void* s, qv_color, const qv_rect*, int width) {
  return record(QStringLiteral("drawLine"), s, QByteArray(), width);
}
int FakeDevBase::drawSolidRect(void* s, qv_color, const qv_rect*, int width, float) {
  return record(QStringLiteral("drawSolidRect"), s, QByteArray(), width);
}
int FakeDevBase::drawHollowCircle(void* s, qv_color, const qv_rect*, int width) {
  return record(QStringLiteral("drawHollowCircle"), s, QByteArray(), width);
}
int FakeDevBase::drawText(void* s, qv_color, const char* text, const qv_rect*) {
  return record(QStringLiteral("drawText"), s, textOf(text));
}
int FakeDevBase::setFisheyeMode(void* s, qvFISHEYE_COMB_TYPE_E mode) {
  return record(QStringLiteral("setFisheyeMode"), s, QByteArray(), int(mode));
}
int FakeDevBase::mouseCtrFisheye(void* s, const char* json) {
  return record(QStringLiteral("mouseCtrFisheye"), s, textOf(json));
}
int FakeDevBase::ptzCtrFisheye(void* s, const char* json) {
  return record(QStringLiteral("ptzCtrFisheye"), s, textOf(json));
}
// Only the sub-command is kept, as the call's value; the other arguments are dropped.
void FakeDevBase::sendSimpleCmd(unsigned subCommand, unsigned, void*, int) {
  record(QStringLiteral("sendSimpleCmd"), nullptr, QByteArray(), subCommand);
}
int FakeDevBase::setViewArea(void* s, const qv_rect* rect) {
  QByteArray text;
  // A null rect is logged with null text, which keeps it apart from a rectangle of zeros, logged
  // as JSON with four keys.
  if (rect) {
    QJsonObject o;
    o.insert(QStringLiteral("left"), double(rect->left));
    o.insert(QStringLiteral("top"), double(rect->top));
    o.insert(QStringLiteral("right"), double(rect->right));
    o.insert(QStringLiteral("bottom"), double(rect->bottom));
    text = compact(o);
  }
  return record(QStringLiteral("setViewArea"), s, text);
}
void* FakeDevBase::startHumanFaceAlarmReport(QObject* receiver) {
  return open(QStringLiteral("startHumanFaceAlarmReport"), receiver, nullptr, nullptr);
}
// Returns 0 whatever setResult() chose, since close() doesn't consult the results.
int FakeDevBase::stopHumanFaceAlarmReport(void* s) {
  close(QStringLiteral("stopHumanFaceAlarmReport"), s);
  return 0;
}
// Events posted to this handle go to the first receiver; the second is not kept.
void* FakeDevBase::startHumanFaceParam(QObject* dataReceiver, QObject*) {
  return open(QStringLiteral("startHumanFaceParam"), dataReceiver, nullptr, nullptr);
}
int FakeDevBase::sendHumanFaceParam(void* s, const char* data, int length) {
  // Copied by length, so zero bytes inside the data survive. The length is logged even when data
  // is null.
  return record(QStringLiteral("sendHumanFaceParam"), s, data ? QByteArray(data, length) : QByteArray(), length);
}
int FakeDevBase::stopHumanFaceParam(void* s) {
  close(QStringLiteral("stopHumanFaceParam"), s);
  return 0;
}
int FakeDevBase::stopConvertFile(void* job) { return record(QStringLiteral("stopConvertFile"), job); }
void* FakeDevBase::startConvertFile(const char* json, qv_json_callback, void* user) {
  return open(QStringLiteral("startConvertFile"), nullptr, user, json);
}
// Logs how many images came in and returns an empty list, whatever result was set.
QList<void*> FakeDevBase::uploadPictureFromMemory(void* s, QList<QImage> images) {
  record(QStringLiteral("uploadPictureFromMemory"), s, QByteArray(), images.size());
  return QList<void*>();
}
int FakeDevBase::deletePicture(void* s, void*) { return record(QStringLiteral("deletePicture"), s); }
int FakeDevBase::drawPicture(void* s, void*, const qv_rect*, float) { return record(QStringLiteral("drawPicture"), s); }
// Leaves two log entries: the number of sessions under a name of its own, then the start itself,
// so count("startSyncPlayback") rises by one per call. The inner scope must release m_lock before
// open() takes it.
void* FakeDevBase::startSyncPlayback(QList<void*> sessions, _Stream_Params_ p) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.append(Call{QStringLiteral("startSyncPlayback:sessions"), nullptr, QByteArray(), sessions.size()});
  }
  return open(QStringLiteral("startSyncPlayback"), p.receiver, p.user, p.json);
}
int FakeDevBase::startAsyncQueryJson(async_query_json_param*) { return record(QStringLiteral("startAsyncQueryJson"), nullptr); }
int FakeDevBase::startAsyncSetJson(async_set_json_param*) { return record(QStringLiteral("startAsyncSetJson"), nullptr); }
int FakeDevBase::stopAsyncJson(int job) { return record(QStringLiteral("stopAsyncJson"), nullptr, QByteArray(), job); }
