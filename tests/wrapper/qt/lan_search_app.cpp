// qv_lan_search_app: the application side of a LAN search, for the tests
// that run it inside a network namespace (started there with `ip netns
// exec`). It searches by broadcast through the search objects, as the
// application does, and prints each result event it got on the main thread:
//   qv_lan_search_app TIMESCALE search
//     -> "found <JSON on one line>" per device, then "end"
//   qv_lan_search_app TIMESCALE modify JSON
//     -> the search's lines, then "modify=N" (the result of modifyDev on
//        that search with the JSON)
// A result event that arrives on another thread prints "off-main-thread".
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdk/base/QvTimeScale.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/searchBase.h"

namespace {

constexpr int kSafetyMs = 60000;

class ResultPrinter : public QObject {
 public:
  explicit ResultPrinter(QEventLoop& loop) : m_loop(loop) {}

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(EVT_DEV_SEARCH_RESULT)) return;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) std::printf("off-main-thread\n");
    auto* e = static_cast<QDevDataEvent*>(event);
    if (e->m_data == nullptr) {
      std::printf("end\n");
      m_loop.quit();
      return;
    }
    const QByteArray line = QJsonDocument::fromJson(QByteArray(e->m_data, e->m_len)).toJson(QJsonDocument::Compact);
    std::printf("found %s\n", line.constData());
  }

 private:
  QEventLoop& m_loop;
};

int Usage() {
  std::fprintf(stderr, "usage: qv_lan_search_app TIMESCALE search\n       qv_lan_search_app TIMESCALE modify JSON\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return Usage();
  const std::string mode = argv[2];
  if (!(mode == "search" && argc == 3) && !(mode == "modify" && argc == 4)) return Usage();
  QvSetTimeScaleDivisor(static_cast<uint32_t>(std::atoi(argv[1])));

  QEventLoop loop;
  ResultPrinter printer(loop);
  const _Search_Params_ params{QV_VENDOR_QV, &printer, nullptr, "{}"};
  void* search = devBase::searchDev(&params);
  QTimer::singleShot(kSafetyMs, &loop, &QEventLoop::quit);
  loop.exec();
  if (mode == "modify") {
    devBase* dev = devBase::createDev(QV_VENDOR_QV);
    std::printf("modify=%d\n", dev->modifyDev(search, argv[3]));
    devBase::destroyDev(&dev);
  }
  devBase::searchDevStop(&search);
  std::fflush(stdout);
  return 0;
}
