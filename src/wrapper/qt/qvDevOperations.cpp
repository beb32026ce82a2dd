// The request operations of the device object: each is one call of the
// vendor dispatch with the object's vendor and either its wrapper device or
// the caller's session; results are passed back as the wrapper gives them.
#include <QBuffer>
#include <QByteArray>
#include <QJsonDocument>
#include <mutex>
#include <cstring>
#include <memory>

#include "wrapper/qt/DevObjectLog.h"
#include "wrapper/qt/qvDev.h"

namespace {

// The login answer is read into a buffer that starts small and doubles while
// the wrapper says it does not fit (-6), up to the largest answer taken.
constexpr int kLoginRspFirstBytes = 0x4000;
// Reached exactly by doubling 0x4000 seven times, so this size is itself tried, as the eighth and
// last.
constexpr int kLoginRspBytes = 0x200000;
constexpr int kAnswerDoesNotFit = -6;
constexpr uint32_t kJsonTextMessage = 429;

}  // namespace

// ---- Device operations -------------------------------------------------------------

int qvDev::startConnect(const _Connect_Params_& params) {
  {
    // Both fields are set before the login starts, since a callback can read the receiver under
    // this mutex as soon as the login runs. The block ends before the login call: the mutex is not
    // recursive, and a callback raised inside the login would block on it.
    std::lock_guard<std::mutex> lock(s_devMutex);
    m_receiver = params.receiver;
    m_user = params.user;
  }
  // The maker's devices report raw only (event 1007): without a named-report
  // receiver the wrapper builds no JSON text for each of their reports.
  const qv_alarm_json_callback named = m_vendor == QV_VENDOR_QV ? nullptr : &qvDev::alarmJsonRptCallback;
  // The user pointer has to be the devBase address: liveDevice casts the void pointer straight
  // back to devBase and looks it up in the registry, and a qvDev pointer passed as it is need not
  // have the same value.
  return qt_device_login(m_vendor, m_devHandle, params.json, &qvDev::connectcallback, named, &qvDev::alarmRptCallback,
                         static_cast<devBase*>(this));
}

int qvDev::stopConnect() { return qt_device_logout(m_vendor, m_devHandle); }

int qvDev::ptzOperator(const char* json) { return qt_ptz_control(m_vendor, m_devHandle, json); }

int qvDev::capturePictureByRemote(const char* json) {
  return qt_capture_picture_from_device(m_vendor, m_devHandle, json);
}

// Both outputs are written in either case; the result depends on the first count alone, where -1
// means failure. A count of 0 is a valid answer and gives true.
bool qvDev::getchNums(int& channels, int& analogChannels) {
  channels = qt_get_channel_number(m_vendor, m_devHandle);
  analogChannels = qt_get_analogy_channel_number(m_vendor, m_devHandle);
  return channels != -1;
}

int qvDev::getDevType() { return qt_get_device_type(m_vendor, m_devHandle); }

// Gives true only for a JSON object with at least one member; on every false return the caller's
// object is left as it was.
bool qvDev::getDevRsp(QJsonObject& out) {
  QByteArray buffer;
  int result = kAnswerDoesNotFit;
  // Any result but -6 ends the loop. An answer of 40000 bytes does not fit 0x4000 (16384) or
  // 0x8000 (32768) and is taken at 0x10000 (65536). If 0x200000 is too small as well, the next
  // size fails the test, the result is still -6 and the function returns false.
  for (int size = kLoginRspFirstBytes; result == kAnswerDoesNotFit && size <= kLoginRspBytes; size *= 2) {
    buffer.resize(size);
    buffer[size - 1] = '\0';
    result = qt_get_login_rsp(m_vendor, m_devHandle, buffer.data(), size);
  }
  if (result != 0) return false;
  // The buffer can be larger than the answer, and the JSON parser rejects stray bytes after the
  // end of the document, so the text is cut at its first null byte. The search for that byte stops
  // at the buffer's size even if there is none.
  const QByteArray text(buffer.constData(), static_cast<int>(strnlen(buffer.constData(), size_t(buffer.size()))));
  const QJsonObject object = QJsonDocument::fromJson(text).object();
  if (object.isEmpty()) return false;
  out = object;
  return true;
}

// One try with the caller's buffer: an answer that does not fit gives false like any other
// failure, so the caller cannot tell the two apart.
bool qvDev::getDevRspchar(char* buffer, int size) { return qt_get_login_rsp(m_vendor, m_devHandle, buffer, size) == 0; }

void qvDev::sendSimpleCmd(unsigned subCommand, unsigned command, void* data, int length) {
  simple_command_param p{};
  p.command = command;
  p.sub_command = subCommand;
  p.payload = data;
  p.length = length;
  qt_send_simple_command(m_vendor, m_devHandle, &p);
}

void* qvDev::startConvertFile(const char* json, qv_json_callback callback, void* user) {
  return qt_start_convert_file(m_vendor, json, callback, user);
}

int qvDev::stopConvertFile(void* job) { return qt_stop_convert_file(m_vendor, job); }

void qvDev::setParam(QString request, QString data, int page, QObject* receiver) {
  // Saving is only queued here, so a return says nothing about the outcome; with no worker the
  // request is dropped with a log line.
  if (DeviceMessageQueue* queue = messageQueue()) {
    queue->postSetMsgToDev(m_vendor, m_devHandle, page, request, data, receiver);
    return;
  }
  qCWarning(lcDevObject) << "parameter page" << page << "not saved: no device message worker";
}

void qvDev::queryParam(QString request, int page, QObject* receiver) {
  if (DeviceMessageQueue* queue = messageQueue()) {
    queue->postQueryMsgToDev(m_vendor, m_devHandle, page, request, receiver);
    return;
  }
  qCWarning(lcDevObject) << "parameter page" << page << "not read: no device message worker";
}

int qvDev::startAsyncQueryJson(async_query_json_param* param) {
  if (param == nullptr) return 0;
  // The message type is written into the caller's own struct, over whatever stood there, so the
  // job runs as JSON text.
  param->msg_type = kJsonTextMessage;
  return qt_start_async_query_json(m_vendor, m_devHandle, param);
}

int qvDev::startAsyncSetJson(async_set_json_param* param) {
  if (param == nullptr) return 0;
  param->msg_type = kJsonTextMessage;
  return qt_start_async_set_json(m_vendor, m_devHandle, param);
}

int qvDev::stopAsyncJson(int job) { return qt_stop_async_json(m_vendor, m_devHandle, job); }

// ---- Operations on a session ------------------------------------------------------------

int qvDev::startRecord(void* session, const char* json) { return qt_start_record(m_vendor, session, json); }

int qvDev::stopRecord(void* session) { return qt_stop_record(m_vendor, session, nullptr); }

// The caller's struct is written only after a stop that returned 0; every other result becomes -1,
// so the wrapper's own code does not get out.
int qvDev::stopRecordEx(void* session, QVRecordParam& out) {
  record_ex_param result{};
  if (qt_stop_record(m_vendor, session, &result) != 0) return -1;
  out.beginTime = result.begin_time;
  out.endTime = result.end_time;
  return 0;
}

int qvDev::switchRecord(void* session, const char* json) { return qt_manual_switch_record(m_vendor, session, json); }

int qvDev::capturePictureByLocal(void* session, const char* json) {
  return qt_capture_picture(m_vendor, session, json);
}

int qvDev::switchStreamType(void* session, const char* json) {
  return qt_switch_stream_type(m_vendor, session, json);
}

int qvDev::setPlayMode(void* session, const char* json) { return qt_set_play_mode(m_vendor, session, json); }

// Only 1 opens the sound; 0 and any other number, such as 2 or -1, close it.
int qvDev::soundControl(void* session, int on) {
  return on == 1 ? qt_open_sound(m_vendor, session) : qt_close_sound(m_vendor, session);
}

int qvDev::setVolume(void* session, int volume) { return qt_set_volume(m_vendor, session, volume); }

int qvDev::getVolume(void* session) { return qt_get_volume(m_vendor, session); }

int qvDev::switchDispalyScale(void* session, const char* json) {
  return qt_set_video_proportion(m_vendor, session, json);
}

qint64 qvDev::getRemotePlayTimeMillisecond(void* session) {
  return static_cast<qint64>(qt_get_current_time_millisecond(m_vendor, session));
}

int qvDev::switchRemotePlayTime(void* session, const char* json) { return qt_seek_by_time(m_vendor, session, json); }

int qvDev::getRemotePlayTime(void* session, char* buffer, int size) {
  return qt_get_current_time(m_vendor, session, buffer, size);
}

// The draw call takes no colour, so the colour is set on the session just before it; with the two
// lines swapped the shape would not get this colour. The other draw functions with a colour
// argument keep the same order.
int qvDev::drawRect(void* session, qv_color colour, const qv_rect* rect, int width) {
  qt_set_color(m_vendor, session, &colour);
  return qt_draw_rect(m_vendor, session, rect, width);
}

int qvDev::drawLine(void* session, qv_color colour, const qv_rect* rect, int width) {
  qt_set_color(m_vendor, session, &colour);
  return qt_draw_line(m_vendor, session, rect, width);
}

int qvDev::drawSolidRect(void* session, qv_color colour, const qv_rect* rect, int width, float alpha) {
  qt_set_color(m_vendor, session, &colour);
  return qt_draw_solid_rect(m_vendor, session, rect, width, alpha);
}

int qvDev::drawHollowCircle(void* session, qv_color colour, const qv_rect* rect, int width) {
  qt_set_color(m_vendor, session, &colour);
  return qt_draw_hollow_circle(m_vendor, session, rect, width);
}

int qvDev::drawText(void* session, qv_color colour, const char* text, const qv_rect* rect) {
  qt_set_color(m_vendor, session, &colour);
  return qt_draw_text(m_vendor, session, text, rect);
}

int qvDev::setFisheyeMode(void* session, qvFISHEYE_COMB_TYPE_E mode) {
  return qt_set_fishsye_mode(m_vendor, session, mode);
}

int qvDev::mouseCtrFisheye(void* session, const char* json) {
  return qt_fisheye_mouse_control(m_vendor, session, json);
}

int qvDev::ptzCtrFisheye(void* session, const char* json) { return qt_fisheye_ptz_control(m_vendor, session, json); }

int qvDev::setViewArea(void* session, const qv_rect* rect) {
  return qt_adjust_render_frame_rect(m_vendor, session, rect);
}

int qvDev::sendHumanFaceParam(void* session, const char* data, int length) {
  return qt_send_human_face_param(m_vendor, session, data, length);
}

// The result has one entry per image in the same order, so entry i belongs to image i even when
// some failed. Each image is encoded as PNG in memory, whatever its own format, and the wrapper
// gets those file bytes, not raw pixels.
QList<void*> qvDev::uploadPictureFromMemory(void* session, QList<QImage> images) {
  QList<void*> pictures;
  for (const QImage& image : images) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded is not handed over: its entry is null.
    const bool encoded = image.save(&buffer, "PNG") && !bytes.isEmpty();
    pictures.append(encoded ? qt_upload_picture_from_memory(m_vendor, session, bytes.constData(), bytes.size())
                            : nullptr);
  }
  return pictures;
}

int qvDev::deletePicture(void* session, void* picture) { return qt_delete_picture(m_vendor, session, picture); }

int qvDev::drawPicture(void* session, void* picture, const qv_rect* rect, float alpha) {
  return qt_draw_picture(m_vendor, session, picture, rect, alpha);
}

int qvDev::drawingChanged(void* session) { return qt_drawing_changed(m_vendor, session); }
