// One row of the live face alarm list: the snapped picture, the matched
// library face (or the stranger placeholder), channel, time and, for a
// match, name, similarity and group. Kind 0 a face without a match (also
// an entry without "Id": nothing says it matched), 1 a face that matched a
// person, 2 a human or vehicle object. The row's device is found by the
// device ID at the head of the entry's "UniquelyId", never by a name.
#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QPointer>

class DeviceIteminfo;
class QLabel;
class QVFacePicWidget;

class PreViewFaceListItem : public QFrame {
  Q_OBJECT

 public:
  enum Kind { Unmatched = 0, Matched = 1, Object = 2 };

  explicit PreViewFaceListItem(const QJsonObject* entry, QWidget* parent = nullptr);

  // The entry without its pictures (they are shown, and its file keeps
  // them).
  const QJsonObject* getObj() const { return &m_entry; }
  int kind() const { return m_kind; }
  DeviceIteminfo* device() const { return m_pDev; }

  QLabel* m_pLabFaceName = nullptr;
  QLabel* m_pLabItemTitle = nullptr;
  QFrame* m_pTitleFrame = nullptr;
  QVFacePicWidget* m_pFaceCapture = nullptr;
  QVFacePicWidget* m_pFaceMatch = nullptr;
  QLabel* m_pLabCh = nullptr;
  QLabel* m_pLabTime = nullptr;
  QLabel* m_pLabSimilar = nullptr;
  QLabel* m_pLabSimilarValue = nullptr;
  QLabel* m_pLabGroup = nullptr;
  QLabel* m_pLabGroupValue = nullptr;

  // The device of a "UniquelyId" ("<device ID>-<channel>-<uuid>"): the
  // logged-in device of that ID, or the device of the device login.
  static DeviceIteminfo* deviceOf(const QJsonObject& entry);

 private:
  void setupUi();
  void Init();
  void noMatchSet();
  void setLooks(const char* titleBackground, const char* border);

  QJsonObject m_entry;
  int m_kind = Unmatched;
  QPointer<DeviceIteminfo> m_pDev;
};
