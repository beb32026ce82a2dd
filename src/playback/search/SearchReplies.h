// How the record search reads the device's replies: the search's number as
// the reply context, the reply text as a JSON object (empty for an end
// marker), the refused-right reply.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QtGlobal>

#include "events/CustomEvents.h"
#include "wrapper/qt/DevReplies.h"

namespace SearchReplies {

inline void* contextOf(quint64 id) { return reinterpret_cast<void*>(static_cast<quintptr>(id)); }
inline quint64 idOf(void* context) { return static_cast<quint64>(reinterpret_cast<quintptr>(context)); }

// No text, a text that is no JSON object, or an empty object: an end marker.
inline QJsonObject replyObject(const QDevDataEvent& event) { return devreply::object(event.m_data); }

inline bool isNoAuthority(const QJsonObject& reply) { return devreply::status(reply) == QLatin1String("no authority"); }

}  // namespace SearchReplies
