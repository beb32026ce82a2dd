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

std::string DevlogEnvelope(const std::string& data) {
  Json::Value request;
  request["message"] = 160608;
  request["type"] = 900;
  request["data"] = data;
  return qvwrapper::WriteJsonText(request);
}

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
  ASSERT_TRUE(qvwrapper::ParseJsonObject(answer.c_str(), json)) << answer;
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
  EXPECT_EQ(json["logArr"].size(), 0u);
  EXPECT_NE(Query("not json", answer), 0) << "the page answers err";
}
