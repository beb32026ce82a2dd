// Page 160608, the device's own log, through the C interface against the
// simulator: the entries of the span and type the request names, in the
// order the device sent them, with the alarm entries' channels; "suc" or an
// empty list for a span without entries, and "err" for a request that does
// not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;

namespace {

// The page's request goes in "data" as a string that itself holds JSON, not as a nested object. A
// test can therefore put broken text there while the envelope around it still parses.
std::string DevlogEnvelope(const std::string& data) {
  Json::Value request;
  request["message"] = 160608;
  request["type"] = 900;
  request["data"] = data;
  return qvwrapper::WriteJsonText(request);
}

// The span runs from 00:00:00 of the first day to 23:59:59 of the last, so both days count in full
// and the same date twice means one whole day. SubType stays 0, and the tests pass main type 255
// to get entries of different types together.
std::string Span(int year1, int month1, int day1, int year2, int month2, int day2, int mainType) {
  Json::Value data;
  data["year1"] = year1;
  data["month1"] = month1;
  data["day1"] = day1;
  data["hour1"] = data["minute1"] = data["second1"] = 0;
  data["year2"] = year2;
  data["month2"] = month2;
  data["day2"] = day2;
  data["hour2"] = 23;
  data["minute2"] = data["second2"] = 59;
  data["MainType"] = mainType;
  data["SubType"] = 0;
  return qvwrapper::WriteJsonText(data);
}

class DeviceLogPageE2E : public SessionSimTest {
 protected:
  // Gives back the C interface's own result, with 0 for success. On failure the answer is emptied,
  // so a test that reuses its string cannot check the text of an earlier query.
  int Query(const std::string& data, std::string& answer) {
    std::vector<char> buffer(256 * 1024);
    const int result =
        qv_query_param(&device, DevlogEnvelope(data).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    answer = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
  }
};

}  // namespace

TEST_F(DeviceLogPageE2E, EntriesOfTheSpanAndTypeInTheDevicesOrder) {
  // An entry reads as date, time, main type and operation, then the channel for main type 2. The
  // fourth entry lies one second past the end of the first query's span, which ends at 23:59:59 on
  // May 6.
  StartSim(SessionSimConfig(2, true,
                            "[device_log]\nentry = 2024-05-06 08:00:01 2 17 3\nentry = 2024-05-06 09:30:00 0 4\n"
                            "entry = 2024-05-06 10:00:00 2 18 0\nentry = 2024-05-07 00:00:00 2 19 1\n"));
  std::string answer;
  ASSERT_EQ(Query(Span(2024, 5, 6, 2024, 5, 6, 255), answer), 0);
  Json::Value json;
  ASSERT_TRUE(qvwrapper::ParseJsonObject(answer.c_str(), json)) << answer;
  const Json::Value& logArr = json["logArr"];
  ASSERT_EQ(logArr.size(), 3u) << answer;
  EXPECT_EQ(logArr[0]["time"].asString(), "2024-05-06 08:00:01");
  EXPECT_EQ(logArr[0]["MainType"].asUInt(), 2u);
  EXPECT_EQ(logArr[0]["Operation"].asUInt(), 17u);
  EXPECT_EQ(logArr[0]["LogInfo"]["ChnID"].asUInt(), 3u);
  EXPECT_EQ(logArr[1]["time"].asString(), "2024-05-06 09:30:00");
  EXPECT_EQ(logArr[1]["MainType"].asUInt(), 0u);
  EXPECT_EQ(logArr[2]["LogInfo"]["ChnID"].asUInt(), 0u);

  // Alarm entries only.
  ASSERT_EQ(Query(Span(2024, 5, 1, 2024, 5, 31, 2), answer), 0);
  // This parse refills json, which logArr above refers into, so the checks from here on fetch the
  // array through json again.
  ASSERT_TRUE(qvwrapper::ParseJsonObject(answer.c_str(), json)) << answer;
  // The month holds four entries; the one of main type 0 at 09:30 drops out, which leaves
  // operations 17, 18 and 19.
  ASSERT_EQ(json["logArr"].size(), 3u);
  EXPECT_EQ(json["logArr"][2]["time"].asString(), "2024-05-07 00:00:00");
  EXPECT_EQ(json["logArr"][2]["Operation"].asUInt(), 19u);
}

TEST_F(DeviceLogPageE2E, AnEmptySpanAndARequestThatDoesNotRead) {
  StartSim(SessionSimConfig(2, true, "[device_log]\nentry = 2024-05-06 08:00:01 2 17 3\n"));
  std::string answer;
  ASSERT_EQ(Query(Span(2023, 1, 1, 2023, 1, 2, 255), answer), 0);
  Json::Value json;
  ASSERT_TRUE(qvwrapper::ParseJsonObject(answer.c_str(), json)) << answer;
  // Holds for an empty list and also for an answer without the member, because operator[] on a
  // non-const value adds a null whose size is 0.
  EXPECT_EQ(json["logArr"].size(), 0u);
  EXPECT_NE(Query("not json", answer), 0) << "the page answers err";
}

// Seeded entries of each main type answer their user, address and time
// details from the places of their main type.
TEST_F(DeviceLogPageE2E, EveryMainTypeAnswersItsDetails) {
  // One entry for each main type from 0 to 6, in rising order, so the index in the answer equals
  // the main type and the address ends in index + 1. Main type 2 carries a channel in place of
  // user and address.
  StartSim(SessionSimConfig(2, true,
                            "[device_log]\n"
                            "entry = 2024-06-01 01:00:00 0 1 admin 10.0.0.1\n"
                            "entry = 2024-06-01 02:00:00 1 2 operator 10.0.0.2\n"
                            "entry = 2024-06-01 03:00:00 2 3 5\n"
                            "entry = 2024-06-01 04:00:00 3 4 guest 10.0.0.4\n"
                            "entry = 2024-06-01 05:00:00 4 5 recorder 10.0.0.5\n"
                            "entry = 2024-06-01 06:00:00 5 6 keeper 10.0.0.6\n"
                            "entry = 2024-06-01 07:00:00 6 7 netadmin 10.0.0.7\n"));
  std::string answer;
  ASSERT_EQ(Query(Span(2024, 6, 1, 2024, 6, 1, 255), answer), 0);
  Json::Value json;
  ASSERT_TRUE(qvwrapper::ParseJsonObject(answer.c_str(), json)) << answer;
  const Json::Value& logArr = json["logArr"];
  ASSERT_EQ(logArr.size(), 7u) << answer;
  // The empty name at index 2 only keeps the others aligned; the loop leaves that entry before it
  // compares users.
  const char* const users[] = {"admin", "operator", "", "guest", "recorder", "keeper", "netadmin"};
  for (Json::ArrayIndex i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const Json::Value& info = logArr[i]["LogInfo"];
    EXPECT_EQ(logArr[i]["MainType"].asUInt(), i);
    if (i == 2) {
      EXPECT_EQ(info["ChnID"].asUInt(), 5u);
      continue;
    }
    EXPECT_EQ(info["UserName"].asString(), users[i]);
    EXPECT_EQ(info["IPaddr"].asString(), "10.0.0." + std::to_string(i + 1));
  }
  // The entry's own time comes back as a detail too: as TimeSrc for main type 0 and as StartTime
  // for main type 4.
  EXPECT_EQ(logArr[0]["LogInfo"]["TimeSrc"].asString(), "2024-06-01 01:00:00");
  EXPECT_EQ(logArr[4]["LogInfo"]["StartTime"].asString(), "2024-06-01 05:00:00");
}
