#include "web/host/QVWebClientDef.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "web/WebLog.h"

namespace {
std::atomic<QVWebClientDef*> g_instance{nullptr};
std::atomic<bool> g_destroyed{false};
std::mutex g_createMutex;

// The edition names are neutral placeholders: "EDITION_<position>", except
// the fixed points the device web pages rely on.
QString editionName(int position) {
  switch (position) {
    case 4: return QStringLiteral("QUORVANE");  // the maker
    case 23: return QStringLiteral("NORMAL");   // the neutral edition
    // One customer stands twice; the pages' list has it at both places,
    // and a lookup finds the first.
    case 134: return editionName(99);
    // The pages' list carries this name with a trailing space; a company
    // name must carry it too to match.
    case 225: return QStringLiteral("EDITION_225 ");
    default: return QStringLiteral("EDITION_%1").arg(position, 3, 10, QLatin1Char('0'));
  }
}
}  // namespace

QVWebClientDef::QVWebClientDef() {
  static const char* const kLanguages[kLanguageCount] = {
      "CHS", "CHT", "CSY", "DAN", "ENU", "FIN", "FRA", "DEU", "ELL", "HEB", "HUN",
      "ITA", "JPN", "PLK", "PTG", "RUS", "ESN", "THA", "SLV", "ROM", "BRG", "ARA",
      "HIN", "VIE", "HOL", "TUR", "POS", "SVE", "KOR", "IND", "PTB", "FLM", "UKA"};
  for (const char* code : kLanguages) m_languages.append(QString::fromLatin1(code));
  m_clientTypes.reserve(kEditionCount);
  for (int i = 0; i < kEditionCount; ++i) m_clientTypes.append(editionName(i));
}

QVWebClientDef* QVWebClientDef::instance() {
  if (g_destroyed.load()) return nullptr;
  if (QVWebClientDef* existing = g_instance.load()) return existing;
  std::lock_guard<std::mutex> lock(g_createMutex);
  if (g_destroyed.load()) return nullptr;
  if (!g_instance.load()) {
    g_instance.store(new QVWebClientDef);
    std::atexit(&QVWebClientDef::destroy);
  }
  return g_instance.load();
}

void QVWebClientDef::destroy() {
  g_destroyed.store(true);
  delete g_instance.exchange(nullptr);
}

int QVWebClientDef::getClientType(const QString& vendor) const {
  const int position = m_clientTypes.indexOf(vendor);
  if (position < 0) return kNeutralEdition;
  qCDebug(lcWeb) << "getClientType" << "vendor:" << vendor << "Client Type:" << position;
  return position;
}
