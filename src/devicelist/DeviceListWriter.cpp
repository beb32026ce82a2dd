/*
 * Serialises a DeviceListFile into the form readDeviceList reads. Nothing is checked here, so the
 * values must already lie within the reader's limits for the file to be read back. The root's
 * credentials attribute, the encode of each device and the credentials themselves all follow from
 * whether the file is sealed. A file that is not sealed loses its user names and passwords on
 * writing, and the output carries the current version whatever file.version says.
 */
#include "devicelist/DeviceListWriter.h"

#include <QXmlStreamWriter>

namespace {

QString num(quint64 value) { return QString::number(value); }

}  // namespace

QByteArray writeDeviceList(const DeviceListFile& file, int indent) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setCodec("UTF-8");
  xml.setAutoFormatting(indent > 0);
  // Only for a positive indent, since Qt takes a negative number as a count of tabs.
  if (indent > 0) xml.setAutoFormattingIndent(indent);
  xml.writeStartElement(QStringLiteral("tree"));
  xml.writeAttribute(QStringLiteral("version"), QString::number(DeviceListFile::kCurrentVersion));
  if (file.credentials == DeviceListFile::CredentialsSealed) {
    xml.writeAttribute(QStringLiteral("credentials"), QStringLiteral("sealed"));
    xml.writeAttribute(QStringLiteral("iterations"), QString::number(file.iterations));
    xml.writeAttribute(QStringLiteral("salt"), QString::fromLatin1(file.salt.toBase64()));
    xml.writeAttribute(QStringLiteral("check"), file.check);
  } else {
    xml.writeAttribute(QStringLiteral("credentials"), QStringLiteral("none"));
  }
  const bool sealed = file.credentials == DeviceListFile::CredentialsSealed;
  for (const DeviceListDevice& d : file.devices) {
    // An empty element stays open for attributes until the next element is written, so it needs no
    // end call.
    xml.writeEmptyElement(QStringLiteral("Devices"));
    xml.writeAttribute(QStringLiteral("DeviceName"), d.name);
    xml.writeAttribute(QStringLiteral("IP"), d.address);
    xml.writeAttribute(QStringLiteral("DeviceType"), d.deviceType);
    xml.writeAttribute(QStringLiteral("Protocol"), QString::number(d.protocol));
    xml.writeAttribute(QStringLiteral("AgreementType"), d.agreementType);
    xml.writeAttribute(QStringLiteral("MediaPort"), num(d.port));
    xml.writeAttribute(QStringLiteral("ChannelNum"), num(d.channelNum));
    xml.writeAttribute(QStringLiteral("P2PID"), d.p2pId);
    xml.writeAttribute(QStringLiteral("m_nLoginType"), QString::number(d.loginType));
    xml.writeAttribute(QStringLiteral("nID"), num(d.id));
    xml.writeAttribute(QStringLiteral("GroupID"), num(d.groupId));
    // The reader refuses a device whose encode disagrees with the root: 2 goes with sealed, 0 with
    // none.
    xml.writeAttribute(QStringLiteral("encode"), QString::number(sealed ? DeviceListFile::EncodeSealed : 0));
    xml.writeAttribute(QStringLiteral("Password"), sealed ? d.password : QString());
    xml.writeAttribute(QStringLiteral("UserName"), sealed ? d.user : QString());
  }
  for (const DeviceListGroup& g : file.groups) {
    xml.writeEmptyElement(QStringLiteral("Groups"));
    xml.writeAttribute(QStringLiteral("GroupName"), g.name);
    xml.writeAttribute(QStringLiteral("ID"), num(g.id));
    xml.writeAttribute(QStringLiteral("ParentID"), num(g.parentId));
  }
  for (const DeviceListChannel& c : file.channels) {
    xml.writeEmptyElement(QStringLiteral("Channels"));
    xml.writeAttribute(QStringLiteral("ID"), num(c.id));
    xml.writeAttribute(QStringLiteral("GroupID"), num(c.groupId));
    xml.writeAttribute(QStringLiteral("DeviceID"), num(c.deviceId));
    xml.writeAttribute(QStringLiteral("ChannelName"), c.name);
    xml.writeAttribute(QStringLiteral("number"), num(c.number));
    // Written even when it is 0, because the reader takes a missing StreamType as 1.
    xml.writeAttribute(QStringLiteral("StreamType"), num(c.streamType));
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}
