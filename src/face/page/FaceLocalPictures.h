// Face pictures chosen from local files (JPEG or PNG, one at a time, from
// the desktop folder), each encoded again in its file's format. A file
// that holds no picture is left out with a notice naming it, rather than
// sent as an empty picture. The face page's compare list and the face
// record dialog choose their local pictures here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace FaceLocalPictures {

constexpr int kMaxFiles = 30;

// The chosen pictures' bytes; none chosen (or too many): notice
// `tooManyText` and none.
QList<QByteArray> choose(const QString& tooManyText);

}  // namespace FaceLocalPictures
