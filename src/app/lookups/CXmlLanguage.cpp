/*
 * Keeps the language texts in file order, so that an id is the zero-based position of its text.
 * The free functions work on one shared table, which InitXmlLanguage creates and UnInitXmlLanguage
 * frees.
 */
#include "app/lookups/CXmlLanguage.h"

#include <QFile>
#include <QXmlStreamReader>
#include <memory>

namespace {

std::unique_ptr<CXmlLanguage>& table() {
  static std::unique_ptr<CXmlLanguage> instance;
  return instance;
}

}  // namespace

void CXmlLanguage::ReadXml(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.hasError()) break;
    if (xml.isStartElement() && xml.name() == QLatin1String("string")) {
      // A child element inside a "string" is an error: reading stops there.
      const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      if (xml.hasError()) break;
      m_texts.append(text);
    }
  }
  // Also reached after an XML error, so the count always fits the texts kept; with three texts the
  // valid ids are 0 to 2.
  m_count = m_texts.size();
}

QString CXmlLanguage::LoadStringFromID(int id) const {
  if (id < 0 || id >= m_count) return QString();
  return m_texts.at(id);
}

void CXmlLanguage::clear() {
  m_texts.clear();
  m_count = 0;
}

void InitXmlLanguage(const QString& path) {
  if (table()) return;
  auto loaded = std::make_unique<CXmlLanguage>();
  loaded->ReadXml(path);
  // Published only once it is filled.
  table() = std::move(loaded);
}

QString LoadStringFromID(int id) { return table() ? table()->LoadStringFromID(id) : QString(); }

void UnInitXmlLanguage() {
  if (!table()) return;
  table()->clear();
  table().reset();
}
