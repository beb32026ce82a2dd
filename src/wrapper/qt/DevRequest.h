// A JSON request for the device wrapper as a typed builder of DevRequests.h
// made it: the object, written out in the layout the caller hands on
// (compact one-line text, or Qt's indented form). Receivers parse it; no
// layout is relied on.
#pragma once

#include <QByteArray>
#include <QJsonObject>

class DevRequest {
 public:
  DevRequest() = default;
  explicit DevRequest(QJsonObject json) : m_json(std::move(json)) {}

  const QJsonObject& json() const { return m_json; }
  QByteArray compact() const;
  QByteArray indented() const;

 private:
  QJsonObject m_json;
};
