// A device's reply of one page of 30 pictures (the simulator's stored
// pictures at 352 x 288, JPEG and PNG in turn) parsed by the picture
// service, its tiles made by the picture grid and the grid drawn into an
// image, as a page button brings it on screen. Prints milliseconds per page;
// the target is under 500 ms.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>

#include <string>

#include "devsim/DevSimPicturePages.h"
#include "devsim/DevSimStill.h"
#include "playback/picture/QVPicOperateObj.h"
#include "playback/picture/QVPicPlayBackWidget.h"

namespace {

std::string pageReply() {
  std::string pictures;
  for (uint32_t i = 0; i < 30; ++i) {
    std::string error;
    const std::vector<uint8_t> still = devsim::EncodeStill(i % 2 ? devsim::StillFormat::Png : devsim::StillFormat::Jpeg,
                                                           devsim::Rgb{40, 90, 150}, 0, i, 352, 288, error);
    if (!pictures.empty()) pictures += ',';
    pictures += "{\"Channel\":0,\"Image\":\"" + devsim::Base64(still) + "\",\"Time\":[24,5,1,8," +
                std::to_string(i) + ",0]}";
  }
  return "{\"msgType\":\"PIC_getPicture\",\"data\":{\"MsgId\":\"PicPlayBack\",\"Result\":0,\"Count\":61,"
         "\"Picture\":[" + pictures + "]}}";
}

void BM_PicturePageToTiles(benchmark::State& state) {
  const std::string reply = pageReply();
  QVPicOperateObj service;
  QVPicPlayBackWidget grid;
  grid.resize(1300, 900);
  QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    service.ParseJsonData(reply.c_str(), int(reply.size()), nullptr);
    grid.AddPlayBackPicWidget(service.m_pictures);
    grid.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["ms_per_page"] =
      static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
  state.counters["reply_kib"] = static_cast<double>(reply.size()) / 1024.0;
}
BENCHMARK(BM_PicturePageToTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
