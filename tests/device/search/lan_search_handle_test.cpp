// The search tab's hold on a LAN search: stopped through its service once,
// when the holder goes or takes another search; network changes reach the
// search it holds; an empty holder sends nothing.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <utility>

#include "ScriptedLanSearch.h"
#include "device/search/QVLanSearchHandle.h"

namespace {

TEST(LanSearchHandle, StopsItsSearchOnceAndHandsChangesToIt) {
  auto lan = std::make_shared<qvtest::ScriptedLanSearch>();
  QObject receiver;
  int first = 1, second = 2;
  {
    QVLanSearchHandle started = QVLanSearchHandle::start(lan, QByteArrayLiteral("{\"oem type\":\"default\"}"),
                                                         &receiver, &first);
    ASSERT_TRUE(started);
    ASSERT_EQ(lan->searches.size(), 1u);
    EXPECT_EQ(lan->searches[0].request, QByteArrayLiteral("{\"oem type\":\"default\"}"));
    EXPECT_EQ(lan->searches[0].context, &first);
    QVLanSearchHandle held = std::move(started);
    EXPECT_FALSE(started);
    EXPECT_EQ(held.modifyFound(QByteArrayLiteral("{\"change ip\":\"10.0.0.7\"}")), 0);
    ASSERT_EQ(lan->changes.size(), 1u);
    EXPECT_EQ(lan->changes[0].search, lan->searches[0].handle);

    held = QVLanSearchHandle::start(lan, QByteArrayLiteral("{}"), &receiver, &second);
    ASSERT_EQ(lan->searches.size(), 2u);
    EXPECT_TRUE(lan->searches[0].stopped) << "the search held before stops";
    EXPECT_FALSE(lan->searches[1].stopped);
  }
  EXPECT_TRUE(lan->searches[1].stopped) << "the holder's end stops its search";

  QVLanSearchHandle none;
  EXPECT_EQ(none.modifyFound(QByteArrayLiteral("{}")), -1);
  none.stop();
  EXPECT_FALSE(QVLanSearchHandle::start(nullptr, QByteArrayLiteral("{}"), &receiver, nullptr));
  EXPECT_EQ(lan->changes.size(), 1u);
}

}  // namespace
