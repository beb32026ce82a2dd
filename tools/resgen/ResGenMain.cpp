// The resource generator of the build:
//   qv_resgen language <strings.tsv> <out-folder>
//     writes <out-folder>/ENU.xml and <out-folder>/PSEUDO.xml from the table;
//   qv_resgen skin <pictures.tsv> <icon-theme-folder> <theme> <style-sheet> <out-folder> <qrc>
//     draws the skin pictures, copies the style sheet and writes the .qrc.
// Faults go to standard error with the table's line numbers; the exit code is
// then 1, so the build stops.
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "LanguageFileWriter.h"
#include "SkinResourceWriter.h"
#include "SkinTable.h"
#include "StringTable.h"

namespace {

int fail(const QString& what, const QStringList& errors) {
  QTextStream err(stderr);
  for (const QString& e : errors) err << what << ": " << e << '\n';
  return 1;
}

int language(const QStringList& args) {
  StringTable table;
  if (!table.read(args.at(0))) return fail(args.at(0), table.errors());
  QDir().mkpath(args.at(1));
  LanguageFileWriter writer;
  if (!writer.write(table, args.at(1) + QStringLiteral("/ENU.xml"), LanguageFileWriter::Mode::Plain) ||
      !writer.write(table, args.at(1) + QStringLiteral("/PSEUDO.xml"), LanguageFileWriter::Mode::Pseudo))
    return fail(QStringLiteral("language files"), {writer.error()});
  return 0;
}

int skin(const QStringList& args) {
  SkinTable table;
  if (!table.read(args.at(0))) return fail(args.at(0), table.errors());
  QDir().mkpath(args.at(4));
  SkinResourceWriter writer(args.at(1), args.at(2));
  if (!writer.write(table, args.at(3), args.at(4), args.at(5))) return fail(args.at(0), writer.errors());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Text in icons needs fonts, which need a GUI application; no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const QString mode = args.isEmpty() ? QString() : args.takeFirst();
  if (mode == QLatin1String("language") && args.size() == 2) return language(args);
  if (mode == QLatin1String("skin") && args.size() == 6) return skin(args);
  QTextStream(stderr) << "usage: qv_resgen language <strings.tsv> <out-folder>\n"
                         "       qv_resgen skin <pictures.tsv> <icon-theme-folder> <theme> <style-sheet> "
                         "<out-folder> <qrc>\n";
  return 2;
}
