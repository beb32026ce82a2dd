/*
 * Scans C++ sources as plain text to list the text ids and the picture names they use, each with
 * its file and line. Both scans read the files through readSources, which blanks the comments but
 * keeps every position. For text ids, a Resolver first indexes the constants and functions of all
 * the files; then each lookup call's argument is traced to the numbers it can give, and a call
 * that cannot be traced goes to the unresolved list instead of being dropped. Picture names need
 * no tracing: they are string literals judged by their shape.
 */
#include "app/lookups/SourceScan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace qvtest {

namespace {

// A source's index in the list, not its path, is what Resolver uses as its key, so the list must
// keep its order while a Resolver works on it.
struct Source {
  QString path;
  QString code;  // comments blanked out, line breaks kept
};

// Blanks comments out (keeping line breaks and string literals), so that
// positions still give the right line.
QString withoutComments(const QString& text) {
  QString out = text;
  enum { Code, Line, Block, String, Char } state = Code;
  for (int i = 0; i < out.size(); ++i) {
    const QChar c = out.at(i);
    const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
    switch (state) {
      case Code:
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
          // Only the first slash is blanked in this turn; the second is blanked in the next one,
          // by the Line state.
          state = Line;
          out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
          state = Block;
          out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('"')) {
          state = String;
        } else if (c == QLatin1Char('\'')) {
          state = Char;
        }
        break;
      case Line:
        if (c == QLatin1Char('\n')) state = Code;
        else out[i] = QLatin1Char(' ');
        break;
      case Block:
        if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
          out[i] = out[i + 1] = QLatin1Char(' ');
          ++i;
          state = Code;
        } else if (c != QLatin1Char('\n')) {
          out[i] = QLatin1Char(' ');
        }
        break;
      case String:
      case Char:
        // Skips the escaped character, so that an escaped quote does not end the literal.
        if (c == QLatin1Char('\\')) ++i;
        else if (c == QLatin1Char(state == String ? '"' : '\'')) state = Code;
        break;
    }
  }
  return out;
}

int lineOf(const QString& code, int position) { return code.leftRef(position).count(QLatin1Char('\n')) + 1; }

// The text between the parenthesis at open and its partner; -1 end when
// unbalanced.
int closingParen(const QString& code, int open) {
  // Counts nesting from open, which must be the index of a parenthesis: in "f(a(b))" with open 1
  // the depth goes 1, 2, 1, 0 and the result is 6.
  int depth = 0;
  for (int i = open; i < code.size(); ++i) {
    if (code.at(i) == QLatin1Char('(')) ++depth;
    if (code.at(i) == QLatin1Char(')') && --depth == 0) return i;
  }
  return -1;
}

// The same count for braces; the constructor uses it to cut out a function's body.
int closingBrace(const QString& code, int open) {
  int depth = 0;
  for (int i = open; i < code.size(); ++i) {
    if (code.at(i) == QLatin1Char('{')) ++depth;
    if (code.at(i) == QLatin1Char('}') && --depth == 0) return i;
  }
  return -1;
}

// Traces an expression to the set of integers it may give, by matching text: conditions are not
// evaluated and call arguments are ignored, so every branch counts as possible.
class Resolver {
 public:
  explicit Resolver(const QList<Source>& sources) : m_sources(sources) {
    // Takes only constants set to a literal number, such as "const int kRow = 12;"; one set to an
    // expression is not indexed.
    static const QRegularExpression constant(
        QStringLiteral("\\b(?:constexpr|const)\\s+int\\s+(\\w+)\\s*=\\s*(-?\\d+)\\s*;"));
    // The match must end at an opening brace, so a mere declaration, which ends in a semicolon, is
    // not taken for a function.
    static const QRegularExpression function(
        QStringLiteral("\\bint\\s+(?:\\w+::)*(\\w+)\\s*\\([^;{()]*\\)\\s*(?:const\\s*)?\\{"));
    for (int s = 0; s < sources.size(); ++s) {
      const QString& code = sources.at(s).code;
      for (auto m = constant.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        m_constants[s].insert(match.captured(1), match.captured(2).toInt());
      }
      for (auto m = function.globalMatch(code); m.hasNext();) {
        const auto match = m.next();
        const int open = match.capturedEnd() - 1;
        const int close = closingBrace(code, open);
        if (close > open) m_functions.insert(match.captured(1), {s, code.mid(open, close - open + 1)});
      }
    }
  }

  // The ids an expression can give in file s before position; false when it
  // cannot be read.
  bool resolve(int s, int position, QString expression, QSet<int>& ids, int depth = 0) const {
    expression = expression.trimmed();
    // The depth limit ends definitions that lead back to themselves, such as a function returning
    // its own call.
    if (depth > 8 || expression.isEmpty()) return false;
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_]\\w*$"));
    static const QRegularExpression call(QStringLiteral("^(?:[\\w.>-]*(?:\\.|->))?(\\w+)\\s*\\(.*\\)$"));
    static const QRegularExpression ternary(QStringLiteral("^[^?]+\\?([^:]+):(.+)$"));
    if (number.match(expression).hasMatch()) {
      ids.insert(expression.toInt());
      return true;
    }
    // Both arms must be readable: "on ? 12 : 13" gives 12 and 13. On failure ids may already hold
    // one arm's values, so a caller must not use them after false.
    if (const auto t = ternary.match(expression); t.hasMatch())
      return resolve(s, position, t.captured(1), ids, depth + 1) && resolve(s, position, t.captured(2), ids, depth + 1);
    // A constant named through its namespace or class: its own name.
    static const QRegularExpression qualified(QStringLiteral("^(?:\\w+::)+(\\w+)$"));
    QString scope;
    if (const auto q = qualified.match(expression); q.hasMatch()) {
      scope = expression.left(expression.lastIndexOf(QStringLiteral("::")));
      // Keeps the innermost scope only: "a::Texts::kRow" leaves the scope "Texts" and the name
      // "kRow".
      scope = scope.mid(scope.lastIndexOf(QStringLiteral("::")) + (scope.contains(QStringLiteral("::")) ? 2 : 0));
      expression = q.captured(1);
    }
    if (identifier.match(expression).hasMatch()) {
      // The order of lookups matters: the file's own constants come first, then a local variable,
      // then the named scope, and last a constant of that name in any file.
      if (m_constants.value(s).contains(expression)) {
        ids.insert(m_constants.value(s).value(expression));
        return true;
      }
      // A local variable: its nearest definition before the use.
      const QRegularExpression local(QStringLiteral("\\bint\\s+%1\\s*=\\s*([^;]+);").arg(expression));
      QString found;
      // Each match overwrites the one before, so the last definition ahead of position remains.
      for (auto m = local.globalMatch(m_sources.at(s).code.left(position)); m.hasNext();) found = m.next().captured(1);
      if (!found.isEmpty()) return resolve(s, position, found, ids, depth + 1);
      // A qualified name is looked up first where its namespace or class is
      // declared: short names such as kOk live in many files.
      if (!scope.isEmpty()) {
        const QRegularExpression declares(
            QStringLiteral("\\b(?:namespace|class|struct)\\s+%1\\b").arg(QRegularExpression::escape(scope)));
        for (auto it = m_constants.cbegin(); it != m_constants.cend(); ++it)
          if (it.value().contains(expression) && declares.match(m_sources.at(it.key()).code).hasMatch()) {
            ids.insert(it.value().value(expression));
            return true;
          }
      }
      for (const auto& constants : m_constants)
        if (constants.contains(expression)) {
          ids.insert(constants.value(expression));
          return true;
        }
      return false;
    }
    if (const auto c = call.match(expression); c.hasMatch()) {
      // Functions are found by bare name, so all those sharing it are followed, and one unreadable
      // return value makes the whole call unreadable.
      const QList<QPair<int, QString>> bodies = m_functions.values(c.captured(1));
      if (bodies.isEmpty()) return false;
      static const QRegularExpression ret(QStringLiteral("\\breturn\\s+([^;]+);"));
      for (const auto& body : bodies)
        for (auto m = ret.globalMatch(body.second); m.hasNext();) {
          const QString value = m.next().captured(1);
          // The stored body has no offset into its file, so the file's end is passed as the
          // position and definitions anywhere in it can be found.
          if (!resolve(body.first, m_sources.at(body.first).code.size(), value, ids, depth + 1)) return false;
        }
      return true;
    }
    return false;
  }

 private:
  // A reference, not a copy: the list must outlive the Resolver.
  const QList<Source>& m_sources;
  // File index to the constants of that file, by name.
  QHash<int, QHash<QString, int>> m_constants;
  // Function name to file index and body, braces included; a multi-hash, because several classes
  // may have a method of the same name.
  QMultiHash<QString, QPair<int, QString>> m_functions;
};

// A file that cannot be opened is left out, so an index here may differ from the one in files.
QList<Source> readSources(const QStringList& files) {
  QList<Source> sources;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    sources.append({path, withoutComments(QString::fromUtf8(file.readAll()))});
  }
  return sources;
}

}  // namespace

QStringList sourceFiles(const QStringList& roots) {
  QStringList files;
  for (const QString& root : roots)
    for (QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      files.append(it.next());
  // The directory iterator promises no order; sorting keeps the results the same from run to run.
  files.sort();
  return files;
}

TextIdScan scanTextIds(const QStringList& files, const QStringList& skipFiles) {
  const QList<Source> sources = readSources(files);
  const Resolver resolver(sources);
  static const QRegularExpression use(QStringLiteral("\\b(?:LoadStringFromID|coreText)\\s*\\("));
  static const QRegularExpression argCall(QStringLiteral("^\\s*\\.arg\\s*\\("));
  static const QRegularExpression declaration(QStringLiteral("^\\s*(?:const\\s+)?(?:int|QString)\\b"));
  TextIdScan scan;
  for (int s = 0; s < sources.size(); ++s) {
    const Source& source = sources.at(s);
    if (skipFiles.contains(QFileInfo(source.path).fileName())) continue;
    for (auto m = use.globalMatch(source.code); m.hasNext();) {
      const auto match = m.next();
      // The pattern ends with the opening parenthesis, so the match's last character is where
      // closingParen starts.
      const int open = match.capturedEnd() - 1;
      const int close = closingParen(source.code, open);
      const QString where = QStringLiteral("%1:%2").arg(source.path).arg(lineOf(source.code, match.capturedStart()));
      if (close < 0) {
        scan.unresolved.append(where + QStringLiteral(": unbalanced call"));
        continue;
      }
      const QString argument = source.code.mid(open + 1, close - open - 1).trimmed();
      if (declaration.match(argument).hasMatch()) continue;  // the declaration or definition itself
      QSet<int> ids;
      if (!resolver.resolve(s, match.capturedStart(), argument, ids)) {
        scan.unresolved.append(where + QStringLiteral(": ") + argument);
        continue;
      }
      // "id ? coreText(id) : ..." never asks for the 0 that means no text.
      const QString before = source.code.mid(std::max(0, match.capturedStart() - 80), 80);
      // The argument is escaped because it may be a whole expression with dots or parentheses. The
      // pattern is tied to the end of the text, so the test must stand directly before the call.
      if (QRegularExpression(QStringLiteral("\\b%1\\s*\\?\\s*$").arg(QRegularExpression::escape(argument)))
              .match(before)
              .hasMatch())
        ids.remove(0);
      int argCalls = 0;
      // Counts the .arg calls chained to the lookup, jumping over each one's parentheses:
      // "coreText(12).arg(a).arg(b)" gives 2, while a single "arg(a, b)" counts once.
      for (int at = close + 1;;) {
        const auto next = argCall.match(source.code.mid(at, 40));
        if (!next.hasMatch()) break;
        const int end = closingParen(source.code, at + next.capturedEnd() - 1);
        if (end < 0) break;
        ++argCalls;
        at = end + 1;
      }
      // One entry for each possible id, all with the same place and count, so a call with two
      // possible ids adds two uses.
      for (int id : ids) scan.uses.append({where, id, argCalls});
    }
  }
  return scan;
}

QList<PictureUse> scanPictureNames(const QStringList& files) {
  // Only files that include one of these headers are scanned, since elsewhere a literal with a
  // slash need not be a picture.
  static const QRegularExpression lookupHeader(
      QStringLiteral("^\\s*#\\s*include\\s*\"[^\"]*/(?:ResFun|QVResourcePaths)\\.h\""),
      QRegularExpression::MultilineOption);
  static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\\\n]*)\""));
  // At least one slash is required and the extension is optional: "login/logo" and
  // "login/logo.png" match, "logo.png" does not.
  static const QRegularExpression pictureName(
      QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(?:/[A-Za-z0-9_+-]+)+(?:\\.(?:png|gif|bmp))?$"));
  QList<PictureUse> uses;
  for (const Source& source : readSources(files)) {
    if (!lookupHeader.match(source.code).hasMatch()) continue;
    const QStringList lines = source.code.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
      // Literals on preprocessor lines, include paths above all, are not counted as pictures.
      if (lines.at(n).trimmed().startsWith(QLatin1Char('#'))) continue;
      for (auto m = literal.globalMatch(lines.at(n)); m.hasNext();) {
        const QString text = m.next().captured(1);
        if (pictureName.match(text).hasMatch())
          uses.append({QStringLiteral("%1:%2").arg(source.path).arg(n + 1), text});
      }
    }
  }
  return uses;
}

}  // namespace qvtest
