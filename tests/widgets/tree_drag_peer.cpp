// Another program that offers drags to ours: it writes, as hexadecimal text,
// the drag records a foreign or outdated program would send, built from the
// addresses given on its command line:
//   tree_drag_peer draged <kind> <address>        kind (32-bit) + address (64-bit), big-endian
//   tree_drag_peer grouptree <row> <column> <pointer> <model>
//                                                 the raw 24 bytes of an index, machine order
#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QByteArray record;
  if (args.size() == 3 && args.at(0) == QLatin1String("draged")) {
    QDataStream out(&record, QIODevice::WriteOnly);
    out << qint32(args.at(1).toInt()) << qint64(args.at(2).toULongLong(nullptr, 0));
  } else if (args.size() == 5 && args.at(0) == QLatin1String("grouptree")) {
    const qint32 row = args.at(1).toInt();
    const qint32 column = args.at(2).toInt();
    const quint64 pointer = args.at(3).toULongLong(nullptr, 0);
    const quint64 model = args.at(4).toULongLong(nullptr, 0);
    record.append(reinterpret_cast<const char*>(&row), sizeof row);
    record.append(reinterpret_cast<const char*>(&column), sizeof column);
    record.append(reinterpret_cast<const char*>(&pointer), sizeof pointer);
    record.append(reinterpret_cast<const char*>(&model), sizeof model);
  } else {
    return 2;
  }
  QTextStream(stdout) << record.toHex() << Qt::endl;
  return 0;
}
