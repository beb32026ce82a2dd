// The rules of a toast, apart from its window: which texts a kind accepts,
// its title, the rich-text link to a saved file, the eliding of that link and
// the toast's place on the screen.
//
// Kinds: 0 plain message (any text), 1 picture file saved, 2 record file
// saved, 3 report file saved (a path whose suffix, in lower case, is one of
// the kind's suffixes); any other kind is refused.
#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The colour scheme of a file link, by the edition flags.
enum class ToastLinkScheme { Default, Green, Gold };

inline constexpr int kToastLinkWidthPx = 160;

// The part of the text after its last "." (the whole text without one).
QString toastSuffix(const QString& text);
// The suffixes a kind accepts (kinds 1 to 3; empty for any other kind).
QStringList toastSuffixes(int kind);
// Whether a toast of the kind can show the text.
bool toastTextSuits(const QString& text, int kind);
// The text id of a kind's title: 30, 306, 81 for kinds 1 to 3; 289
// ("Notice") for a plain message, so that no toast shows an empty title
// line; 0 for a kind that is refused.
int toastTitleTextId(int kind);
// The link to a saved file: the path as target, the elided path as its
// text, in the scheme's colour. Both are HTML-escaped, so that no path can
// add markup to the label.
QString toastFileLink(const QString& path, const QString& elided, ToastLinkScheme scheme);
// The path cut at its end to fit the link's 160 pixels (an ellipsis for
// what is cut).
QString elideToastText(const QString& path, const QFontMetrics& metrics);
// The toast's top-left corner: at the bottom right of the available desktop
// area, one pixel from its right edge.
QPoint toastPosition(const QRect& available, QSize toast);
