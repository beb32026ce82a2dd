// Face pictures chosen from local files (JPEG or PNG, one at a time, from
// the desktop folder), each as {"Id": -1, "Image1": Base64 of the picture
// encoded again in its file's format}. A file that holds no picture is
// left out with a notice naming it, rather than sent as an empty picture.
#pragma once

#include <QJsonObject>
#include <QList>

namespace FaceLocalPictures {

constexpr int kMaxFiles = 30;

// Appends the chosen pictures; none chosen (or too many): notice
// `chooseText` and nothing appended.
void choose(QList<QJsonObject>& out, int chooseText);

}  // namespace FaceLocalPictures
