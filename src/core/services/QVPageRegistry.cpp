#include "core/services/QVPageRegistry.h"

namespace {
struct FixedRow {
  const char* name;
  int titleId;
  const char* icon;
};

// Page id -> object name, title text, tab icon.
const FixedRow kRows[kPageCount] = {
    {"Mainview", 132, "home/Header/MainViewTab"},
    {"Remote_PlayBack", 216, "home/Header/RemotePBTab"},
    {"Local_PlayBack", 1148, "home/Header/LocalPBTab"},
    {"Local_Log", 744, "home/Header/LogTab"},
    {"File_Management", 650, "home/Header/FileTab"},
    {"Face_ID", 1153, "home/Header/FaceTab"},
    {"Device_Management", 919, "home/Header/DeviceTab"},
    {"Alarm_Config", 652, "home/Header/AlarmConfigTab"},
    {"Cruise_Setting", 653, "home/Header/CruiseTab"},
    {"Account_Management", 654, "home/Header/AccountTab"},
    {"Local_Record", 1152, "home/Header/RecordTab"},
    {"System_Config", 279, "home/Header/SystemTab"},
    {"Intelligent_Search", 656, "home/Header/IntelligentTab"},
    {"Emap_Config", 0, "home/Header/MapTab"},
};
}  // namespace

QVPageRegistry& QVPageRegistry::instance() {
  static QVPageRegistry registry;
  return registry;
}

QVPageRow QVPageRegistry::row(int id) {
  QVPageRow page;
  if (id < 0 || id >= kPageCount) return page;
  page.id = id;
  page.objectName = QString::fromLatin1(kRows[id].name);
  page.titleId = kRows[id].titleId;
  if (id == kPageEmapConfig) page.literalTitle = QStringLiteral("Emap Config");
  page.icon = QString::fromLatin1(kRows[id].icon);
  return page;
}

void QVPageRegistry::setMaker(int id, Maker maker) {
  if (id < 0 || id >= kPageCount || !maker) return;
  m_makers[id] = std::move(maker);
}

void QVPageRegistry::removeMaker(int id) { m_makers.erase(id); }

void QVPageRegistry::clear() { m_makers.clear(); }

bool QVPageRegistry::isOffered(int id) const { return m_makers.count(id) != 0; }

QWidget* QVPageRegistry::make(int id, QWidget* parent) const {
  const auto it = m_makers.find(id);
  return it == m_makers.end() ? nullptr : it->second(parent);
}
