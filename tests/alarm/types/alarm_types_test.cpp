// The client's alarm types over every device message type: which messages
// map to which type (and which are no alarm of the client), the folded type,
// the bit of the intelligent linkage row, whether and as which sub-type the
// alarm log keeps it (the admission mask), and the ids of its texts.
#include <gtest/gtest.h>

#include <climits>

#include "alarm/types/AlarmType.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/AlarmTestTexts.h"
#include "alarm/log/QVAlarmLog.h"
#include "core/services/QVTextSource.h"

namespace qvtest {
namespace {

struct AlarmTypeRow {
  int message;  // 0: no message maps to the type
  int type;
  int folded;
  int bit;  // -1: none
  int kindText, startText, endText, ipCameraText;  // 0: empty
  int subType;                                      // -1: not logged
};

constexpr AlarmTypeRow kAlarmTypes[] = {
    {191, 0, 0, -1, 148, 147, 149, 0, 3},    {192, 1, 1, -1, 105, 115, 116, 0, 5},
    {189, 2, 2, -1, 308, 308, 310, 0, 2},    {213, 3, 3, -1, 102, 0, 0, 0, -1},
    {0, 4, 4, -1, 111, 0, 0, 0, -1},         {218, 5, 4, 0, 111, 188, 187, 186, 8},
    {215, 6, 4, 1, 111, 122, 121, 120, 9},   {216, 7, 4, 2, 111, 252, 251, 250, 10},
    {187, 8, 8, -1, 190, 192, 191, 0, 11},   {0, 9, 9, -1, 309, 0, 0, 0, -1},
    {248, 10, 4, 3, 111, 181, 180, 179, 12}, {249, 11, 4, 4, 111, 85, 84, 83, 13},
    {250, 12, 4, 5, 111, 35, 34, 33, 14},    {259, 13, 13, -1, 296, 298, 297, 0, 7},
    {861, 14, 14, -1, 257, 259, 258, 0, 6},
};

TEST(AlarmTypes, EveryMessageTypeMapsAsTheTableSays) {
  int mapped = 0;
  for (int message = -2; message <= 70000; ++message) {
    const AlarmTypeRow* row = nullptr;
    for (const AlarmTypeRow& r : kAlarmTypes)
      if (r.message == message && message != 0) row = &r;
    ALARM_TYPE out = static_cast<ALARM_TYPE>(-7);  // untouched unless mapped
    const bool ok = DevMsgDistributor::setAlarmType(message, out);
    ASSERT_EQ(ok, row != nullptr) << "message " << message;
    if (row) {
      ++mapped;
      EXPECT_EQ(out, row->type) << "message " << message;
    } else {
      EXPECT_EQ(out, -7) << "message " << message;
    }
  }
  EXPECT_EQ(mapped, 13);
  // The intelligent-management report itself and the video cover are no
  // alarms of the client; the device model splits 251 before.
  ALARM_TYPE out = ALARM_MOTION;
  EXPECT_FALSE(DevMsgDistributor::setAlarmType(251, out));
  EXPECT_FALSE(DevMsgDistributor::setAlarmType(207, out));
}

TEST(AlarmTypes, FoldingBitsAdmissionAndTexts) {
  setTextLookup(textOf);
  for (const AlarmTypeRow& r : kAlarmTypes) {
    SCOPED_TRACE(r.type);
    const auto type = static_cast<ALARM_TYPE>(r.type);
    EXPECT_EQ(qvAlarmType::folded(type), r.folded);
    EXPECT_EQ(qvAlarmType::intelligentBit(type), r.bit);
    EXPECT_EQ(qvAlarmType::kindText(type), textOrNone(r.kindText));
    EXPECT_EQ(qvAlarmType::startText(type), textOrNone(r.startText));
    EXPECT_EQ(qvAlarmType::endText(type), textOrNone(r.endText));
    EXPECT_EQ(qvAlarmType::ipCameraText(type), textOrNone(r.ipCameraText));
    QVAlarmLog::AlarmSubType subType = QVAlarmLog::kAllTypes;
    EXPECT_EQ(QVAlarmLog::subTypeOf(r.type, subType), r.subType >= 0);
    EXPECT_EQ(((QVAlarmLog::kLoggedAlarmTypes >> r.type) & 1u) != 0, r.subType >= 0);
    if (r.subType >= 0) {
      EXPECT_EQ(subType, r.subType);
    }
  }
  // The bits of the intelligent kinds are distinct and fill bits 0 to 5.
  unsigned bits = 0;
  for (const AlarmTypeRow& r : kAlarmTypes)
    if (r.bit >= 0) bits |= 1u << r.bit;
  EXPECT_EQ(bits, 0x3Fu);
}

TEST(AlarmTypes, TypesOutsideTheTableAreNeitherLoggedNorNamed) {
  setTextLookup(textOf);
  for (int type : {-1, 15, 16, 31, 32, 63, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(type);
    QVAlarmLog::AlarmSubType subType = QVAlarmLog::kMotion;
    EXPECT_FALSE(QVAlarmLog::subTypeOf(type, subType));
    EXPECT_EQ(subType, QVAlarmLog::kMotion);
    const auto alarm = static_cast<ALARM_TYPE>(type);
    EXPECT_EQ(qvAlarmType::folded(alarm), alarm);
    EXPECT_EQ(qvAlarmType::intelligentBit(alarm), -1);
    EXPECT_TRUE(qvAlarmType::kindText(alarm).isEmpty());
    EXPECT_TRUE(qvAlarmType::startText(alarm).isEmpty());
  }
}

}  // namespace
}  // namespace qvtest
