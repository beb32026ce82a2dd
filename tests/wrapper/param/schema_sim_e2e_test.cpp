// The parameter page engine through the C interface against the
// simulator's block store: one field changed through qv_set_param changes
// exactly that field's bytes of the stored block, for every page of the
// enabled families; the store's channel masks, channel selector and size
// check; the one-channel query; factory defaults; an account without the
// right.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devsim/DevSimParamSeeds.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SchemaProbePage.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/ParamSchema.h"

using namespace sessiontest;
using qvwrapper::FindParamSchema;
using qvwrapper::ParamCodec;
using qvwrapper::ParamField;
using qvwrapper::ParamPageSchema;
using qvwrapper::ParamShape;
using wraptest::SchemaProbePage;

namespace {

// The families whose schema the one-field property holds for; a family
// under rework leaves the list until its layout is right again.
const std::set<std::string> kEnabledFamilies = {"alarm", "analytics", "record", "system", "video", "network"};
// Messages the simulator serves from elsewhere than its block store.
const std::set<uint32_t> kServedElsewhere = {505};
// Pages outside the one-field property, with their own tests: their save is
// not their query's form (530), their entries come in another order (517:
// its family's one-value test), their block is built afresh for every save
// (521: a restore names only the groups asked), or their answer or save has
// a shape of its own (591 under "data", 597 the analog channels alone, 701
// read only, 715 saved by channel, 815 the event stream under "AlarmStream"),
// or they send a record made afresh (596 and 728, the push pages) or files
// the operator chose (823 and 827, certificates and keys).
const std::set<int32_t> kOwnSaveForm = {517, 521, 530, 591, 596, 597, 701, 715, 728, 815, 823, 827};

std::string Envelope(int type) {
  Json::Value request;
  request["message"] = SchemaProbePage::kProbeKey;
  request["type"] = type;
  return qvwrapper::WriteJsonText(request);
}

bool IsWholeNumber(const ParamField& f) {
  switch (f.codec) {
    case ParamCodec::U8:
    case ParamCodec::I8:
    case ParamCodec::U16:
    case ParamCodec::I16:
    case ParamCodec::U32:
    case ParamCodec::I32:
      return f.count == 0 && f.direction == qvwrapper::ParamDirection::Both;
    default:
      return false;
  }
}

const ParamField* FirstWholeNumber(const ParamField* fields, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (IsWholeNumber(fields[i])) return &fields[i];
  return nullptr;
}

// The next value of the field's bytes, as JSON, in the field's range.
Json::Value NextValue(const ParamField& f, const uint8_t* p) {
  switch (f.codec) {
    case ParamCodec::U8:
      return Json::UInt(uint8_t(p[0] + 1));
    case ParamCodec::I8:
      return Json::Int(int8_t(uint8_t(p[0] + 1)));
    case ParamCodec::U16:
      return Json::UInt(uint16_t(LeU16(p) + 1));
    case ParamCodec::I16:
      return Json::Int(int16_t(uint16_t(LeU16(p) + 1)));
    case ParamCodec::U32:
      return Json::UInt(LeU32(p) + 1);
    default:
      return Json::Int(int32_t(LeU32(p) + 1));
  }
}

class SchemaSimE2E : public SessionSimTest {
 protected:
  void SetUp() override {
    SchemaProbePage::Register();
    StartSim(SessionSimConfig(2, true, "[user guest]\npassword = guest1\nparams = 0\n"));
  }

  int Query(CQVDevice& on, int type, std::string& reply) {
    std::vector<char> buffer(512 * 1024);
    const int result =
        qv_query_param(&on, Envelope(type).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    reply = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
  }
  int Save(CQVDevice& on, const std::string& text) { return qv_set_param(&on, Envelope(2000).c_str(), text.c_str()); }

  devsim::ParamBlock Stored(uint32_t message) {
    return sim->Services().Params().Current(static_cast<uint16_t>(message)).value();
  }
  void OnProbe(const std::function<void(SchemaProbePage&)>& op) {
    ASSERT_TRUE(device.run_param_page(SchemaProbePage::kProbeKey,
                                      [&](CParamBase& page) { op(static_cast<SchemaProbePage&>(page)); }));
  }
};

TEST_F(SchemaSimE2E, OneFieldSavedChangesOnlyThatFieldOfTheStoredBlock) {
  size_t checked = 0;
  for (const ParamPageSchema* s : qvwrapper::ParamSchemas()) {
    if (s->shape == ParamShape::None || kServedElsewhere.count(s->message) != 0) continue;
    if (kEnabledFamilies.count(s->family) == 0 || kOwnSaveForm.count(s->key) != 0) continue;
    const bool inItems = s->shape == ParamShape::List || s->shape == ParamShape::Array;
    const ParamField* f = inItems ? FirstWholeNumber(s->itemFields, s->itemFieldCount)
                                  : FirstWholeNumber(s->leadFields, s->leadFieldCount);
    if (f == nullptr) continue;
    SCOPED_TRACE(std::to_string(s->key) + " " + s->className + " " + f->key);
    SchemaProbePage::Serve(s->key);
    std::string reply;
    ASSERT_EQ(Query(device, 1000, reply), 0);
    const devsim::ParamBlock before = Stored(s->message);
    const std::vector<uint8_t>& target = inItems ? before.list.at(0) : before.item;
    Json::Value change(Json::objectValue);
    const Json::Value value = NextValue(*f, target.data() + f->at);
    change[f->key] = value;
    // A page that answers its device-wide block within a list (element 0
    // carries it) takes it back the same way.
    const bool listed = inItems || wraptest::ParsedJson(reply).isArray();
    Json::Value text = change;
    if (listed) {
      text = Json::Value(Json::arrayValue);
      text.append(change);
    }
    ASSERT_EQ(Save(device, qvwrapper::WriteJsonText(text)), 0);
    const devsim::ParamBlock after = Stored(s->message);
    const std::vector<uint8_t>& changed = inItems ? after.list.at(0) : after.item;
    ASSERT_EQ(changed.size(), target.size());
    for (uint32_t b = 0; b < target.size(); ++b) {
      if (b >= f->at && b < f->at + f->width) continue;
      ASSERT_EQ(changed[b], target[b]) << "byte " << b;
    }
    EXPECT_NE(std::vector<uint8_t>(changed.begin() + f->at, changed.begin() + f->at + f->width),
              std::vector<uint8_t>(target.begin() + f->at, target.begin() + f->at + f->width));
    // Every other block as it was.
    EXPECT_EQ(after.list.size(), before.list.size());
    for (size_t i = inItems ? 1 : 0; i < before.list.size(); ++i) EXPECT_EQ(after.list[i], before.list[i]) << i;
    if (inItems) {
      EXPECT_EQ(after.item, before.item);
    }
    // And the engine answers the new value.
    ASSERT_EQ(Query(device, 1000, reply), 0);
    const Json::Value answer = wraptest::ParsedJson(reply);
    EXPECT_EQ((listed ? answer[0] : answer)[f->key].asInt64(), value.asInt64());
    ++checked;
  }
  // Every page with a whole number but those of their own save form.
  EXPECT_GT(checked, 66u);
}

TEST_F(SchemaSimE2E, StoreAnswersTheChannelsAskedForAndReplacesASelectedChannel) {
  const ParamPageSchema& motion = *FindParamSchema(516);
  const devsim::ParamBlock seeded = Stored(motion.message);
  ASSERT_GE(seeded.list.size(), 4u);
  // Current values and defaults seeded apart, each block its own.
  const devsim::ParamBlock defaults = sim->Services().Params().Default(static_cast<uint16_t>(motion.message)).value();
  EXPECT_NE(defaults.list[0], seeded.list[0]);
  EXPECT_NE(seeded.list[0], seeded.list[1]);
  EXPECT_EQ(LeU32(seeded.list[2].data() + 4), 4u);

  OnProbe([&](SchemaProbePage& probe) {
    std::vector<std::vector<uint8_t>> items;
    ASSERT_EQ(probe.RawQuery(motion.message, 2, 0, motion.itemSize, items), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], seeded.list[2]);
    ASSERT_EQ(probe.RawQuery(motion.message, -1, 0, motion.itemSize, items), 1);
    EXPECT_EQ(items.size(), seeded.list.size());

    // One item selecting channel 2 replaces that block alone.
    std::vector<uint8_t> item = seeded.list[2];
    item[8] ^= 0xFF;
    ASSERT_EQ(probe.RawSave(motion.message, nullptr, {item}), 1);
    // A block of another size is refused, and nothing changes.
    std::vector<uint8_t> shorter(item.begin(), item.end() - 4);
    PutLeU32(shorter.data(), static_cast<uint32_t>(shorter.size()));
    EXPECT_EQ(probe.RawSave(motion.message, nullptr, {shorter}), 0);
  });
  const devsim::ParamBlock after = Stored(motion.message);
  ASSERT_EQ(after.list.size(), seeded.list.size());
  for (size_t i = 0; i < seeded.list.size(); ++i) {
    if (i == 2) {
      EXPECT_EQ(after.list[i][8], uint8_t(seeded.list[i][8] ^ 0xFF));
    }
    else
      EXPECT_EQ(after.list[i], seeded.list[i]) << i;
  }
}

TEST_F(SchemaSimE2E, OneChannelQueryRefreshesItsBlockAndDefaultsComeFromTheDevice) {
  SchemaProbePage::Serve(516);
  std::string reply;
  EXPECT_EQ(Query(device, 3, reply), -1) << "no whole query yet";
  ASSERT_EQ(Query(device, 1000, reply), 0);
  devsim::ParamBlock block = Stored(516);
  block.list[3][8] = 0x77;
  block.list[1][8] = 0x66;
  sim->Services().Params().SetCurrent(516, block);
  ASSERT_EQ(Query(device, 3, reply), 0);
  const Json::Value one = wraptest::ParsedJson(reply);
  EXPECT_EQ(one["Sensitivity"].asUInt(), 0x77u);
  EXPECT_EQ(one["ch"].asUInt(), 3u);
  // Slot 1 is still what the whole query read.
  ASSERT_EQ(Save(device, "[]"), 0);
  EXPECT_NE(Stored(516).list[1][8], 0x66);
  EXPECT_EQ(Stored(516).list[3][8], 0x77);

  ASSERT_EQ(Query(device, 1200, reply), 0);
  const Json::Value defaults = wraptest::ParsedJson(reply);
  const devsim::ParamBlock factory = sim->Services().Params().Default(516).value();
  EXPECT_EQ(defaults[0]["Sensitivity"].asUInt(), factory.list[0][8]);
}

TEST_F(SchemaSimE2E, AnAccountWithoutTheRightIsToldSoAndSendsNothing) {
  wraptest::WrapperRecorder rec;
  CQVDevice guest;
  Login(guest, rec, "guest", "guest1");
  SchemaProbePage::Serve(516);
  std::string reply;
  ASSERT_EQ(Query(guest, 1000, reply), 0);
  EXPECT_EQ(reply, "no_right");
  SchemaProbePage::Serve(548);
  ASSERT_EQ(Query(guest, 1000, reply), 0);
  EXPECT_EQ(reply, "no_right");
  // Without a query of this device the save never reaches it.
  const devsim::ParamBlock before = Stored(548);
  EXPECT_EQ(Save(guest, "{\"RtspPort\":1}"), -1);
  EXPECT_EQ(Stored(548).item, before.item);
  qv_device_logout(&guest);
}

}  // namespace
