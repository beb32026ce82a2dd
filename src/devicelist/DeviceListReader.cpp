/*
 * Turns the bytes of a device list into a DeviceListFile, or into one error with the first reason
 * for refusal. readDeviceList walks the XML as a stream, takes the version and protection data
 * from the root and hands each known child of the root to its read function. Those functions pull
 * attributes through an ElementReader, which notes a bad value in the shared error and lets the
 * remaining reads run on, so failed() is tested once before the element is stored. Duplicate IDs
 * are looked for after the walk.
 */
#include "devicelist/DeviceListReader.h"

#include <QSet>
#include <limits>
#include <QXmlStreamReader>

using namespace DeviceListLimits;

namespace {

// An unsigned decimal without sign, blanks or leading "+"; false when it is
// empty, malformed or above max.
bool parseUnsigned(QStringView text, quint64 max, quint64* out) {
  if (text.isEmpty() || text.size() > 20) return false;
  quint64 value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    const quint64 digit = quint64(c.unicode() - '0');
    // Tested before multiplying, so value * 10 + digit can neither overflow nor pass max; digit >
    // max comes first because max - digit would wrap. With max 65535, the text 65536 reaches value
    // 6553 and digit 6, and 6553 > (65535 - 6) / 10 = 6552 refuses it; a last digit 5 gives 6553
    // and passes.
    if (digit > max || value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

// Reads the attributes of one element and records the first bad one in an error shared with the
// caller. A failed read still returns a value, so a caller can read its fields in a row but must
// check failed() before using them.
class ElementReader {
 public:
  ElementReader(const QXmlStreamAttributes& attributes, const QString& element, int position,
                DeviceListReadError* error)
      : m_attributes(attributes), m_element(element), m_position(position), m_error(error) {}

  // A missing attribute reads as empty text.
  QString text(const char* name, int maxChars) {
    const QString value = m_attributes.value(QLatin1String(name)).toString();
    if (value.size() > maxChars) fail(name, value.left(32) + QStringLiteral("…"));
    return value;
  }
  // A number in [min, max]; missing, malformed or out of range is refused.
  quint64 number(const char* name, quint64 min, quint64 max) {
    const QStringRef value = m_attributes.value(QLatin1String(name));
    quint64 n = 0;
    if (!parseUnsigned(value, max, &n) || n < min) {
      fail(name, value.left(32).toString());
      return 0;
    }
    return n;
  }
  // The same, where a missing attribute stands for the default.
  quint64 optionalNumber(const char* name, quint64 min, quint64 max, quint64 fallback) {
    // An empty attribute counts as missing. The fallback is not held to the range: the root's
    // version has minimum 1 and fallback 0, so a missing version gives 0 while a written 0 is
    // refused.
    if (!m_attributes.hasAttribute(QLatin1String(name)) || m_attributes.value(QLatin1String(name)).isEmpty())
      return fallback;
    return number(name, min, max);
  }
  bool failed() const { return !m_error->ok(); }

 private:
  void fail(const char* name, const QString& value) {
    if (failed()) return;  // the first reason is the one reported
    m_error->code = DeviceListReadError::BadValue;
    m_error->element = m_element;
    m_error->position = m_position;
    m_error->attribute = QString::fromLatin1(name);
    m_error->value = value;
  }

  // Held by reference, so the attribute list has to outlive this object; as an argument of the
  // read functions it does.
  const QXmlStreamAttributes& m_attributes;
  QString m_element;
  int m_position;
  DeviceListReadError* m_error;
};

DeviceListReadError refusal(DeviceListReadError::Code code, const QString& element = {}, int position = 0,
                            const QString& value = {}) {
  DeviceListReadError e;
  e.code = code;
  e.element = element;
  e.position = position;
  e.value = value;
  return e;
}

// Has to run before any device is read, because readDevice compares each device's encode with the
// credentials kind set here.
bool readRoot(const QXmlStreamAttributes& a, DeviceListFile* file, DeviceListReadError* error) {
  ElementReader root(a, QStringLiteral("tree"), 1, error);
  // The upper bound keeps the conversion to int exact. Version 3 passes it and is reported as
  // NewerVersion below, while 1000001 is a BadValue.
  file->version = int(root.optionalNumber("version", 1, 1000000, 0));
  if (root.failed()) return false;
  if (file->version > DeviceListFile::kCurrentVersion) {
    *error = refusal(DeviceListReadError::NewerVersion, QStringLiteral("tree"), 1, QString::number(file->version));
    return false;
  }
  if (file->version < 2) return true;  // older files carry no protection data
  const QString credentials = a.value(QLatin1String("credentials")).toString();
  if (credentials == QLatin1String("none")) {
    file->credentials = DeviceListFile::CredentialsNone;
    return true;
  }
  if (credentials != QLatin1String("sealed")) {
    *error = refusal(DeviceListReadError::BadProtection, QStringLiteral("tree"), 1, credentials.left(32));
    return false;
  }
  file->credentials = DeviceListFile::CredentialsSealed;
  file->iterations = int(root.number("iterations", kMinIterations, kMaxIterations));
  file->salt = QByteArray::fromBase64(root.text("salt", 64).toLatin1());
  file->check = root.text("check", 256);
  if (root.failed()) {
    // Only the code changes, so element, attribute and value still point to the damaged entry.
    error->code = DeviceListReadError::BadProtection;
    return false;
  }
  if (file->salt.size() < 16 || file->check.isEmpty()) {
    *error = refusal(DeviceListReadError::BadProtection, QStringLiteral("tree"), 1);
    return false;
  }
  return true;
}

bool readDevice(const QXmlStreamAttributes& a, int position, DeviceListFile* file, DeviceListReadError* error) {
  ElementReader e(a, QStringLiteral("Devices"), position, error);
  DeviceListDevice d;
  d.name = e.text("DeviceName", kMaxNameChars);
  d.address = e.text("IP", kMaxTextChars);
  d.deviceType = e.text("DeviceType", kMaxTextChars);
  d.agreementType = e.text("AgreementType", kMaxTextChars);
  d.p2pId = e.text("P2PID", kMaxTextChars);
  d.protocol = int(e.optionalNumber("Protocol", 0, kMaxProtocol, 0));
  // Read ahead of the port, whose lower bound depends on it: port 0 is refused for login type 0
  // and accepted for the others.
  d.loginType = int(e.optionalNumber("m_nLoginType", 0, kMaxLoginType, 0));
  // An address login needs a port; an ID login may leave it to the ID server.
  d.port = quint16(e.number("MediaPort", d.loginType == 0 ? 1 : 0, 65535));
  d.channelNum = quint32(e.number("ChannelNum", 0, kMaxChannelNum));
  // The upper limit keeps IDs within a signed 64-bit integer, and the lower one leaves 0 free to
  // mean "no duplicate" in firstDuplicate.
  d.id = e.number("nID", 1, std::numeric_limits<qint64>::max());
  d.groupId = e.number("GroupID", 2, std::numeric_limits<qint64>::max());
  d.encode = int(e.optionalNumber("encode", 0, 2, 0));
  d.user = e.text("UserName", kMaxSealedChars);
  d.password = e.text("Password", kMaxSealedChars);
  if (e.failed()) return false;
  // Sealed credentials only in a sealed file, and a sealed file holds no
  // other kind.
  const bool sealedFile = file->credentials == DeviceListFile::CredentialsSealed;
  // Both sides must agree: encode 2 in a file of version 1 is refused, and so is a device of a
  // sealed file with encode 0, 1 or none, since a missing encode reads as 0.
  if ((d.encode == DeviceListFile::EncodeSealed) != sealedFile) {
    *error = refusal(DeviceListReadError::BadValue, QStringLiteral("Devices"), position, QString::number(d.encode));
    error->attribute = QStringLiteral("encode");
    return false;
  }
  if (file->credentials == DeviceListFile::CredentialsNone) d.user.clear(), d.password.clear();
  file->devices << d;
  return true;
}

bool readGroup(const QXmlStreamAttributes& a, int position, DeviceListFile* file, DeviceListReadError* error) {
  ElementReader e(a, QStringLiteral("Groups"), position, error);
  DeviceListGroup g;
  g.name = e.text("GroupName", kMaxNameChars);
  g.id = e.number("ID", 1, std::numeric_limits<qint64>::max());
  g.parentId = e.optionalNumber("ParentID", 0, std::numeric_limits<qint64>::max(), 0);
  if (e.failed()) return false;
  file->groups << g;
  return true;
}

bool readChannel(const QXmlStreamAttributes& a, int position, DeviceListFile* file, DeviceListReadError* error) {
  ElementReader e(a, QStringLiteral("Channels"), position, error);
  DeviceListChannel c;
  c.id = e.number("ID", 1, std::numeric_limits<qint64>::max());
  c.groupId = e.number("GroupID", 1, std::numeric_limits<qint64>::max());
  c.deviceId = e.number("DeviceID", 1, std::numeric_limits<qint64>::max());
  c.name = e.text("ChannelName", kMaxNameChars);
  c.number = e.number("number", 0, kMaxChannelNum - 1);
  c.streamType = e.optionalNumber("StreamType", 0, kMaxStreamType, 1);
  if (e.failed()) return false;
  file->channels << c;
  return true;
}

// The first ID that two elements of one kind share, or 0.
template <typename T>
quint64 firstDuplicate(const QList<T>& items, int* position) {
  // The position reported is that of the second holder: IDs 5, 7, 5 give 5 with position 3.
  QSet<quint64> seen;
  seen.reserve(items.size());
  for (int i = 0; i < items.size(); ++i) {
    if (seen.contains(items[i].id)) {
      *position = i + 1;
      return items[i].id;
    }
    seen.insert(items[i].id);
  }
  return 0;
}

}  // namespace

DeviceListReadError readDeviceList(const QByteArray& bytes, DeviceListFile* out) {
  *out = DeviceListFile();
  if (bytes.size() > kMaxFileBytes) return refusal(DeviceListReadError::TooLarge, {}, 0, QString::number(kMaxFileBytes));
  // Filled in a local object, so that a refusal at any later point leaves *out empty.
  DeviceListFile file;
  DeviceListReadError error;
  QXmlStreamReader xml(bytes);
  int depth = 0;
  int elements = 0;
  bool rootSeen = false;
  // A break below leaves only the switch; the error.ok() test here is what ends the walk after a
  // refusal, which is why the results of the read functions can be ignored.
  while (!xml.atEnd() && error.ok()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        error = refusal(DeviceListReadError::HasDtd);
        break;
      case QXmlStreamReader::StartElement: {
        ++depth;
        if (depth > kMaxDepth) {
          error = refusal(DeviceListReadError::TooDeep, {}, 0, QString::number(kMaxDepth));
          break;
        }
        // Counts elements at every depth, unknown ones included, so a file full of ignored
        // elements is bounded as well: 4096 + 8192 + 262144 + 1024 = 275456.
        if (++elements > kMaxElements) {
          error = refusal(DeviceListReadError::TooMany, xml.name().toString(), 0, QString::number(kMaxElements));
          break;
        }
        if (depth == 1) {
          rootSeen = true;
          readRoot(xml.attributes(), &file, &error);
          break;
        }
        if (depth != 2) break;  // the known elements are children of the root
        const QStringRef name = xml.name();
        if (name == QLatin1String("Devices")) {
          if (file.devices.size() >= kMaxDevices)
            error = refusal(DeviceListReadError::TooMany, name.toString(), 0, QString::number(kMaxDevices));
          else
            readDevice(xml.attributes(), file.devices.size() + 1, &file, &error);
        } else if (name == QLatin1String("Groups")) {
          if (file.groups.size() >= kMaxGroups)
            error = refusal(DeviceListReadError::TooMany, name.toString(), 0, QString::number(kMaxGroups));
          else
            readGroup(xml.attributes(), file.groups.size() + 1, &file, &error);
        } else if (name == QLatin1String("Channels")) {
          if (file.channels.size() >= kMaxChannels)
            error = refusal(DeviceListReadError::TooMany, name.toString(), 0, QString::number(kMaxChannels));
          else
            readChannel(xml.attributes(), file.channels.size() + 1, &file, &error);
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  if (error.ok() && (xml.hasError() || !rootSeen)) {
    error = refusal(DeviceListReadError::NotXml, {}, 0, xml.hasError() ? xml.errorString() : QString());
    error.line = xml.lineNumber();
  }
  if (!error.ok()) return error;

  int position = 0;
  // The read functions admit no ID 0, so a nonzero result is a real duplicate. IDs are compared
  // within one kind only; a device and a group may both have ID 5.
  if (const quint64 id = firstDuplicate(file.devices, &position))
    return refusal(DeviceListReadError::DuplicateId, QStringLiteral("Devices"), position, QString::number(id));
  if (const quint64 id = firstDuplicate(file.groups, &position))
    return refusal(DeviceListReadError::DuplicateId, QStringLiteral("Groups"), position, QString::number(id));
  if (const quint64 id = firstDuplicate(file.channels, &position))
    return refusal(DeviceListReadError::DuplicateId, QStringLiteral("Channels"), position, QString::number(id));
  *out = std::move(file);
  return error;
}
