/*
 * Holds the toast's decisions as functions without state, so they depend on their arguments alone.
 * The suffix check ties a kind to its list of file types, and the link functions turn an accepted
 * path into markup whose target stays complete while its visible text is cut.
 */
#include "widgets/notices/ToastRules.h"

#include "widgets/notices/FileSuffixLists.h"

namespace {
constexpr int kMessageTitle = 289;
constexpr int kPictureTitle = 30;
constexpr int kRecordTitle = 306;
constexpr int kReportTitle = 81;
}  // namespace

QString toastSuffix(const QString& text) {
  const int dot = text.lastIndexOf(QLatin1Char('.'));
  // "/a/b.tar.JPG" gives "JPG". Text without a dot comes back whole, so a bare "jpg" also suits
  // kind 1.
  return dot < 0 ? text : text.mid(dot + 1);
}

QStringList toastSuffixes(int kind) {
  switch (kind) {
    case 1: return captureSuffixs();
    case 2: return recordSuffixs();
    case 3: return fileSuffixs();
    default: return {};
  }
}

bool toastTextSuits(const QString& text, int kind) {
  if (kind == 0) return true;
  if (kind < 1 || kind > 3) return false;
  // The lists are in lower case, so lowering the suffix makes the exact comparison accept "JPG".
  return toastSuffixes(kind).contains(toastSuffix(text).toLower(), Qt::CaseSensitive);
}

int toastTitleTextId(int kind) {
  switch (kind) {
    case 1: return kPictureTitle;
    case 2: return kRecordTitle;
    case 3: return kReportTitle;
    case 0: return kMessageTitle;
    default: return 0;
  }
}

QString toastFileLink(const QString& path, const QString& elided, ToastLinkScheme scheme) {
  QString opening;
  switch (scheme) {
    case ToastLinkScheme::Green: opening = QStringLiteral("<a style=\"color:rgb(0, 180, 80);\" href = \""); break;
    case ToastLinkScheme::Gold: opening = QStringLiteral("<a style=\"color:rgb(210, 175, 31);\" href = \""); break;
    case ToastLinkScheme::Default: opening = QStringLiteral("<a style=\"color:rgb(15,76,178);\" href = \""); break;
  }
  // The label decodes the escapes when it parses the link, so a click reports the original path.
  return opening + path.toHtmlEscaped() + QStringLiteral("\">") + elided.toHtmlEscaped() + QStringLiteral("</a>");
}

QString elideToastText(const QString& path, const QFontMetrics& metrics) {
  return metrics.elidedText(path, Qt::ElideRight, kToastLinkWidthPx);
}

// For an area at (0, 0) of 1920 x 1040 and a toast of 220 x 165, the corner is (1699, 875).
QPoint toastPosition(const QRect& available, QSize toast) {
  // Against the available area's own corner, so that the toast stays on the
  // screen that holds the area whatever its place in the desktop and
  // whichever edges the panels take.
  return QPoint(available.x() + available.width() - toast.width() - 1,
                available.y() + available.height() - toast.height());
}
