// The playback page's test bed for its picture mode: the page fixture's
// page made again over the picture checks (PictureChecks) and a real
// picture service installed as the application's one.
#pragma once

#include <memory>

#include "playback/page/PageFixture.h"
#include "playback/page/PictureChecks.h"
#include "playback/picture/QVPicOperateObj.h"

namespace Ui {
class Widget_Playback;
}

namespace pbpage {

class PicturePageTest : public PageTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  Ui::Widget_Playback& ui() { return *page().form(); }

  QVPicOperateObj service;
  std::shared_ptr<PictureChecks> checks;
};

}  // namespace pbpage
