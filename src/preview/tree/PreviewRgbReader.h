// Reads the colour values of one channel (parameter page 508) from its
// device. The query goes to the device object's parameter worker, which
// runs each device's requests one after another on a thread of its own, so
// the interface thread never waits for the device; the values come back by
// rgbRead when the answer arrives. Only the latest read is answered: a new
// read or cancel drops the receiver of the one before, whose answer is then
// never delivered (nor shown for a channel chosen later).
#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>

class devBase;

struct PreviewRgbValues {
  unsigned char colour = 0;
  unsigned char brightness = 0;
  unsigned char contrast = 0;
  unsigned char saturation = 0;
  unsigned char sharpness = 0;
  unsigned char colourMode = 0;  // low 2 bits
};
Q_DECLARE_METATYPE(PreviewRgbValues)

class PreviewRgbReader : public QObject {
  Q_OBJECT

 public:
  static constexpr int kColourPage = 508;

  explicit PreviewRgbReader(QObject* parent = nullptr);
  ~PreviewRgbReader() override;

  // Asks the device for the channel's values; false (and nothing asked)
  // without a device object or with a negative channel.
  bool read(devBase* device, int channel);
  // Drops the read in progress, if any.
  void cancel();
  bool isReading() const { return !m_pending.isNull(); }

  // The values of a reply text; false when it is not a JSON object (the
  // values are then all 0).
  static bool parse(const QByteArray& reply, PreviewRgbValues& values);

 signals:
  // ok false: the device refused or did not answer; the values are 0.
  void rgbRead(int channel, const PreviewRgbValues& values, bool ok);

 private:
  class Receiver;
  void answered(Receiver* receiver, int result, const QByteArray& reply);

  QPointer<QObject> m_pending;
};
