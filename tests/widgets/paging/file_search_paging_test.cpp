// The result page selector: no label and a spin box at 0 until it is told
// the pages; the operator's page comes out zero-based; a new count or a
// reset never reports a page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <functional>

#include "core/standins/PageTestHome.h"
#include "widgets/paging/Widget_FileSearch_Paging.h"
#include "widgets/SSToolButton.h"

namespace {

class FileSearchPaging : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qvtest::preparePageTests(); }
  void SetUp() override {
    // isVisible() is true for a child only while its parents are shown, so the label checks need
    // the selector itself on screen.
    paging.show();
    spin = paging.findChild<QSpinBox*>(QStringLiteral("spinBox"));
    label = paging.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_TRUE(spin && label);
  }
  // Steps as the operator does with the arrows.
  void stepTo(int value) {
    while (spin->value() < value) spin->stepUp();
    while (spin->value() > value) spin->stepDown();
  }
  // Takes the first argument of each recorded signal, in the order they were sent.
  QList<int> pages(const QSignalSpy& spy) const {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
    return out;
  }

  Widget_FileSearch_Paging paging;
  QSpinBox* spin = nullptr;
  QLabel* label = nullptr;
};

TEST_F(FileSearchPaging, StartsWithoutPages) {
  QSignalSpy opened(&paging, &Widget_FileSearch_Paging::openPage);
  EXPECT_EQ(spin->minimum(), 0);
  EXPECT_EQ(spin->maximum(), 0);
  EXPECT_EQ(spin->value(), 0);
  EXPECT_FALSE(label->isVisible());
  for (const char* name : {"beginBtn", "endBtn"})
    EXPECT_FALSE(paging.findChild<SSToolButton*>(QLatin1String(name))->isVisible()) << name;
  EXPECT_EQ(opened.count(), 0);
}

TEST_F(FileSearchPaging, PagesThenTheOperatorsChoice) {
  QSignalSpy opened(&paging, &Widget_FileSearch_Paging::openPage);
  paging.setPages(3);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("1/3"));
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 3);
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(opened.count(), 0) << "telling the pages opens none";
  stepTo(2);
  EXPECT_EQ(label->text(), QStringLiteral("2/3"));
  stepTo(3);
  // The box counts from 1 and the signal from 0: stepping to 2 and 3 reports 1 and 2.
  EXPECT_EQ(pages(opened), (QList<int>{1, 2}));
  // The box goes from 3 back to 1 here, which is a change of value that must not be reported.
  paging.setPages(3);
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(label->text(), QStringLiteral("1/3"));
  EXPECT_EQ(opened.count(), 2) << "the same count again resets quietly";
}

TEST_F(FileSearchPaging, NoPagesAfterPagesKeepsTheRange) {
  struct Case {
    const char* name;
    std::function<void(Widget_FileSearch_Paging&)> clear;
  };
  const Case cases[] = {
      {"setPages(0)", [](Widget_FileSearch_Paging& p) { p.setPages(0); }},
      {"setPages(-4)", [](Widget_FileSearch_Paging& p) { p.setPages(-4); }},
      {"resetWidget", [](Widget_FileSearch_Paging& p) { p.resetWidget(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases share one widget, so each begins by bringing back the range 1 to 3 that the
    // case before it has changed.
    paging.setPages(3);
    stepTo(2);
    // The spy is made after the step to 2, so the page reported by that step is not counted.
    QSignalSpy opened(&paging, &Widget_FileSearch_Paging::openPage);
    c.clear(paging);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(spin->minimum(), 0);
    // Clearing lowers the minimum to 0 but leaves the maximum and the page count, so the operator
    // can still step.
    EXPECT_EQ(spin->maximum(), 3);
    EXPECT_EQ(paging.pageCount(), 3);
    EXPECT_EQ(opened.count(), 0);
    stepTo(3);
    stepTo(0);
    // From 0 up to 3 the box passes 1, 2, 3 and reports 0, 1, 2; back down it passes 2, 1, 0 and
    // reports 1, 0, -1. The value 0 thus comes out as page -1.
    EXPECT_EQ(pages(opened), (QList<int>{0, 1, 2, 1, 0, -1}));
    EXPECT_FALSE(label->isVisible()) << "a change does not show the label again";
  }
}

}  // namespace
