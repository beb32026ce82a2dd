// The web client's fixed lists: the client editions by position (the index
// the device web pages know an edition by) and the web client's language
// codes. A process-wide singleton; its lists never change after creation,
// so lookups need no lock.
#pragma once

#include <QString>
#include <QStringList>

class QVWebClientDef {
 public:
  static constexpr int kEditionCount = 256;
  static constexpr int kNeutralEdition = 23;  // "NORMAL", and every name not found
  static constexpr int kLanguageCount = 33;

  // The singleton, made on the first call; null once it was destroyed at
  // process exit.
  static QVWebClientDef* instance();

  // The edition index of a company name: the first position whose name
  // equals it exactly (case-sensitive, untrimmed), else kNeutralEdition.
  int getClientType(const QString& vendor) const;

  const QStringList& languageCodes() const { return m_languages; }
  const QStringList& clientTypes() const { return m_clientTypes; }

 private:
  QVWebClientDef();
  static void destroy();

  QStringList m_languages;
  QStringList m_clientTypes;
};
