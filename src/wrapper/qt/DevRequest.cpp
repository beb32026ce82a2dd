/*
 * Writes the held object out as UTF-8 JSON text in either layout.
 */
#include "wrapper/qt/DevRequest.h"

#include <QJsonDocument>

QByteArray DevRequest::compact() const { return QJsonDocument(m_json).toJson(QJsonDocument::Compact); }

QByteArray DevRequest::indented() const { return QJsonDocument(m_json).toJson(QJsonDocument::Indented); }
