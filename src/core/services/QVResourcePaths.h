// Where the skin pictures of the current skin live. The skin belongs to the
// application frame (above the core), which installs its lookup at start-up;
// until then a name reads as ":/skin/<name>" (".png" appended on request).
#pragma once

#include <QString>
#include <functional>

enum class PngSuffix { Without, Append };

using QVPngLookup = std::function<QString(const QString& name, PngSuffix suffix)>;

void setPngLookup(QVPngLookup lookup);
QString pngResUrl(const QString& name, PngSuffix suffix = PngSuffix::Append);
