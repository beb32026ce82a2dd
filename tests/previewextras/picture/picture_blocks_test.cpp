// The picture settings dialog's records without a widget: the colour
// page's range and the values it shows, the light page's fields, level
// steps and the keys of its set, the on-screen text record's decoding,
// cutting and saving, and the bookkeeping of what the dialog waits for.
// Rows marked "mended" are where the dialog does what a user expects
// rather than what the old dialog did.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "previewextras/picture/PictureColourBlock.h"
#include "previewextras/picture/PictureLightBlock.h"
#include "previewextras/picture/PictureOsdRecord.h"
#include "previewextras/picture/PictureRequests.h"

namespace {

// Text that does not parse gives an empty object, and a missing key then reads 0 through toInt().
// A check that expects 0 therefore cannot tell a zero from an absent key; the key lists compared
// further down can.
QJsonObject object(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

TEST(PictureColourBlock, MaximumByVendorAndUiType) {
  // The rows run with 99 as the current maximum, which no fixed result equals, so falling through
  // to "keep the range" would show. At vendor 0 and UI type 1 the chroma decides: 1 gives 255, 0
  // gives 63 and 50 gives 100.
  const struct {
    int vendor, ui, chroma, current, maximum;
  } cases[] = {
      {1, 3, 0, 99, 63},   {1, 1, 1, 99, 63},    // vendor 1 whatever the UI type
      {0, 0, 5, 99, 63},                         //
      {0, 1, 1, 99, 255},  {0, 1, 0, 99, 63},  {0, 1, 50, 99, 100},
      {0, 3, 0, 99, 255},  {0, 4, 0, 99, 255}, {0, 6, 0, 99, 255},
      {0, 2, 0, 99, 99},   {0, 5, 0, 63, 63},  {0, 9, 0, 255, 255},  // the range stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(PictureColourBlock::maximum(c.vendor, c.ui, c.chroma, c.current), c.maximum)
        << c.vendor << " " << c.ui << " " << c.chroma;
}

TEST(PictureColourBlock, AnswersReadHeldInRangeAndShownWithinTheMaximum) {
  PictureColourBlock b;
  // Values are held to 0..255 while reading, so 300 becomes 255 and -3 becomes 0. Gamma is a key
  // the block does not know and must not make the read fail.
  ASSERT_TRUE(b.read(R"({"Chroma":300,"Brightness":40,"contrast":-3,"Gamma":9})"));
  EXPECT_EQ(b.chroma, 255) << "mended: 300 shows as the top, not its low byte 44";
  EXPECT_EQ(b.brightness, 40);
  EXPECT_EQ(b.contrast, 0);
  EXPECT_EQ(b.saturation, 0) << "a missing key reads 0";
  // A value within 0..255 can still exceed the slider's own maximum, so showing it is a second
  // limit: 120 on a range up to 99 shows 99, while 40 on 255 is left alone.
  EXPECT_EQ(PictureColourBlock::shown(120, 99), 99);
  EXPECT_EQ(PictureColourBlock::shown(255, 63), 63);
  EXPECT_EQ(PictureColourBlock::shown(40, 255), 40);
  for (const char* unusable : {"", "[]", "{}", "not json"}) {
    EXPECT_FALSE(b.read(unusable)) << unusable;
    // Chroma still holds 255 from the good answer on the first pass, so 0 here means that a
    // refused read clears the value instead of leaving the old one.
    EXPECT_EQ(b.chroma, 0);
  }
  b.brightness = 40;
  const QJsonObject set = object(b.setText(PictureColourBlock::kKeyBrightness));
  // QJsonObject keeps its keys sorted with capitals before small letters, hence this order.
  // Comparing the whole list also catches an extra or a lost key.
  EXPECT_EQ(set.keys(), (QStringList{"Brightness", "Chroma", "contrast", "key", "saturation"}));
  EXPECT_EQ(set.value("key").toInt(), 1);
  EXPECT_EQ(set.value("Brightness").toInt(), 40);
}

TEST(PictureLightBlock, LevelStepsBothWays) {
  // The entries change between 33 and 34 and between 66 and 67, so both sides of each step are
  // listed. A level above 100 falls back to entry 0, not to the highest entry.
  const struct {
    int level, entry;
  } load[] = {{0, 0}, {33, 0}, {34, 1}, {50, 1}, {66, 1}, {67, 2}, {100, 2}, {101, 0}, {150, 0}};
  for (const auto& c : load) EXPECT_EQ(PictureLightBlock::levelEntry(c.level), c.entry) << c.level;
  // The way back is a table of its own and no inverse of the load: entry 0 gives 40, which lies in
  // the 34 to 66 span that loads as entry 1. No selection, -1, gives 10.
  const struct {
    int entry, level;
  } choose[] = {{0, 40}, {1, 70}, {2, 90}, {-1, 10}};
  for (const auto& c : choose) EXPECT_EQ(PictureLightBlock::levelOfEntry(c.entry), c.level) << c.entry;
}

TEST(PictureLightBlock, FieldsEachControlSets) {
  // The starting state for each row below: light on at 50, siren off at volume 3, strobe on with
  // frequency 2. An expected number that differs from these is the work of the control under test.
  const char* answer =
      R"({"chn":2,"IntCrossSwitch":1,"PreviewAudioEnable":7,"FloodLightMode":1,"FloodLightValue":50,)"
      R"("AudioAlarmSwitch":0,"FlashLight":1,"LineOutVolume":3,"FlashFrequency":2})";
  // The light's controls send OperBtn 2, the siren's 1 and the boxes 0. The light slider at 0
  // clears mode and value, but the light switch clears the mode alone and keeps 50. The first
  // argument of setBoxes lands in FlashLight, not in FloodLightMode, which is why the mode stays 1
  // in the last two rows.
  const struct {
    const char* what;
    void (*act)(PictureLightBlock&);
    int mode, value, alarm, volume, flash, frequency, oper;
  } cases[] = {
      {"light slider to 0", [](PictureLightBlock& b) { b.setLightLevel(0); }, 0, 0, 0, 3, 1, 2, 2},
      {"light slider to 30", [](PictureLightBlock& b) { b.setLightLevel(30); }, 1, 30, 0, 3, 1, 2, 2},
      // mended: the siren sounds at a level above 0 (the old dialog sent 0)
      {"siren slider to 5", [](PictureLightBlock& b) { b.setSirenLevel(5); }, 1, 50, 1, 5, 1, 2, 1},
      {"siren slider to 0", [](PictureLightBlock& b) { b.setSirenLevel(0); }, 1, 50, 0, 0, 1, 2, 1},
      {"siren switch on", [](PictureLightBlock& b) { b.setSirenSwitch(1); }, 1, 50, 1, 3, 1, 2, 1},
      {"light switch off", [](PictureLightBlock& b) { b.setLightSwitch(0); }, 0, 50, 0, 3, 1, 2, 2},
      {"mode 0, level 2, strobe 1", [](PictureLightBlock& b) { b.setBoxes(0, 2, 1); }, 1, 90, 0, 3, 0, 1, 0},
      {"boxes without entries", [](PictureLightBlock& b) { b.setBoxes(-1, -1, -1); }, 1, 10, 0, 3, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh block for each row, so that no control builds on what the row before it changed.
    PictureLightBlock b;
    ASSERT_TRUE(b.read(answer));
    c.act(b);
    const QJsonObject set = object(b.setText());
    EXPECT_EQ(set.value("FloodLightMode").toInt(), c.mode) << c.what;
    EXPECT_EQ(set.value("FloodLightValue").toInt(), c.value) << c.what;
    EXPECT_EQ(set.value("AudioAlarmSwitch").toInt(), c.alarm) << c.what;
    EXPECT_EQ(set.value("LineOutVolume").toInt(), c.volume) << c.what;
    EXPECT_EQ(set.value("FlashLight").toInt(), c.flash) << c.what;
    EXPECT_EQ(set.value("FlashFrequency").toInt(), c.frequency) << c.what;
    EXPECT_EQ(set.value("OperBtn").toInt(), c.oper) << c.what;
    // What the page does not show goes back as it came.
    EXPECT_EQ(set.value("chn").toInt(), 2) << c.what;
    EXPECT_EQ(set.value("IntCrossSwitch").toInt(), 1) << c.what;
    // 7 is neither 0 nor 1, so turning the value into a plain switch on the way through would show
    // here.
    EXPECT_EQ(set.value("PreviewAudioEnable").toInt(), 7) << c.what;
  }
}

TEST(PictureLightBlock, TheSetSpeaksTheDevicePagesKeysOnly) {
  PictureLightBlock b;
  // SirenValue 9 and LineOutVolume 4 differ on purpose: a volume of 9 would mean the wrong key was
  // read.
  ASSERT_TRUE(b.read(R"({"SirenValue":9,"StrobeFrequency":2,"SirenTime":30,"LineOutVolume":4})"));
  EXPECT_EQ(b.lineOutVolume, 4);
  EXPECT_EQ(b.flashFrequency, 0) << "the strobe is FlashFrequency; StrobeFrequency is no key of the page";
  // mended: one key contract with the device page 715
  EXPECT_EQ(object(b.setText()).keys(),
            (QStringList{"AudioAlarmSwitch", "FlashFrequency", "FlashLight", "FloodLightMode", "FloodLightValue",
                         "IntCrossSwitch", "LineOutVolume", "OperBtn", "PreviewAudioEnable", "chn"}));
  // An object without keys is refused, although the answer above was accepted with most of the
  // page's keys absent.
  EXPECT_FALSE(b.read("{}"));
}

TEST(PictureOsdRecord, NamesAreCutAtACharactersEnd) {
  const QString e = QString::fromUtf8("\xc3\xa9");        // 2 bytes
  const QString han = QString::fromUtf8("\xe4\xb8\xad");  // 3 bytes
  // The limit counts bytes, not characters. 43 characters of 3 bytes make 129, over 127; 42 of
  // them make 126, and the one byte left over stays unused because it cannot hold a whole
  // character.
  const struct {
    QString text;
    int max;
    int bytes;
  } cases[] = {
      {QString(45, 'a'), 39, 39},       {QString(39, 'a'), 39, 39},  {QString(3, 'a'), 39, 3},
      {QString(38, 'a') + e, 39, 38},   // mended: é would be cut in half
      {QString(37, 'a') + e, 39, 39},   {han.repeated(13), 39, 39}, {han.repeated(14), 39, 39},
      {han.repeated(43), 127, 126},     {QString(126, 'a') + han, 127, 126},
  };
  for (const auto& c : cases) {
    const QByteArray cut = PictureOsdRecord::cutUtf8(c.text, c.max);
    EXPECT_EQ(cut.size(), c.bytes) << c.text.size() << " " << c.max;
    // fromUtf8 puts U+FFFD in place of a broken sequence, so finding none shows that the cut fell
    // between characters, which the size alone would not prove.
    EXPECT_FALSE(QString::fromUtf8(cut).contains(QChar(0xFFFD))) << "no character in part";
  }
}

// Both names are present whatever the flag, so a record that picks the wrong one gives a different
// text instead of an empty one.
QJsonObject channelObject(int flag) {
  return QJsonObject{{"ch", 2},           {"ChnNamePos_X", 101},   {"ChnNamePos_Y", 60},   {"DateTimePos_X", 400},
                     {"DateTimePos_Y", 500}, {"ChnName", "Gate"},   {"NewChName", "Long gate"}, {"NewNameFlag", flag},
                     {"ChnNameFlag", 1},  {"PreviewTimeFlag", 0},  {"RecTimeFlag", 1},    {"TimeMode", 1},
                     {"DateMode", 2},     {"Covert", 3},           {"ColorArr", QJsonArray{QJsonArray{1, 2, 3, 4}}},
                     {"ShowLiveFpsFlag", 1}, {"signalStrength", 5}, {"MulitRowOsdContent", QJsonArray{"a", "b"}}};
}

TEST(PictureOsdRecord, ReadsTheNameInUseAndConvertsPositions) {
  PictureOsdRecord r;
  ASSERT_TRUE(r.read(channelObject(0)));
  EXPECT_EQ(r.name, "Gate");
  EXPECT_EQ(r.nameBytes(), 39);
  // Flag 165 switches two things together: the name is taken from NewChName and its limit grows
  // from 39 to 127 bytes. Reading again into the same record must replace both.
  ASSERT_TRUE(r.read(channelObject(165)));
  EXPECT_EQ(r.name, "Long gate");
  EXPECT_EQ(r.nameBytes(), 127);
  EXPECT_EQ((QList<int>{r.namePosX, r.timePosY, r.timeMode, r.dateMode}), (QList<int>{101, 500, 1, 2}));
  EXPECT_FALSE(r.read(QJsonObject()));
  const QSize picture(352, 288);
  // At 352 by 288 one pixel stands for two device units. 101 halves to 50 with the rest dropped,
  // and 50 goes back as 100, so a round trip can lose a unit.
  EXPECT_EQ(PictureOsdRecord::toPicture(101, 60, picture), QPoint(50, 30));
  EXPECT_EQ(PictureOsdRecord::toDevice(QPoint(50, 30), picture), QPoint(100, 60));
  EXPECT_EQ(PictureOsdRecord::toDevice(QPoint(90, 30), picture), QPoint(180, 60));
}

TEST(PictureOsdRecord, ApplyAndTheObjectSent) {
  const QSize picture(352, 288);
  // nameMove is in pixels, the expected positions in device units. Each axis is judged alone: 40
  // px right turns 50 into 90 and sends X 180 with Y kept at 60, while 5 px down sends Y 70 and
  // keeps X at 101. With recordings false RecTimeFlag stays at the received 1; in the last row it
  // goes to 0 along with the hidden time.
  const struct {
    const char* what;
    int flag;
    QPoint nameMove;
    int dateIndex, timeIndex;
    bool showTime, recordings;
    int nameX, nameY, date, time, preview, rec;
  } cases[] = {
      // mended: an unmoved label keeps the device's odd 101 (the old dialog sent 100)
      {"nothing moved", 0, {0, 0}, 2, 1, false, false, 101, 60, 2, 1, 0, 1},
      {"name 40 px right", 0, {40, 0}, 2, 1, false, false, 180, 60, 2, 1, 0, 1},
      {"name 5 px down", 0, {0, 5}, 2, 1, false, false, 101, 70, 2, 1, 0, 1},
      // mended: a box without a selection keeps the received mode (not 15)
      {"boxes without a selection", 0, {0, 0}, -1, -1, false, false, 101, 60, 2, 1, 0, 1},
      {"formats chosen", 0, {0, 0}, 0, 0, true, false, 101, 60, 0, 0, 1, 1},
      {"time in recordings, shown off", 165, {0, 0}, 2, 1, false, true, 101, 60, 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const QJsonObject received = channelObject(c.flag);
    PictureOsdRecord r;
    ASSERT_TRUE(r.read(received));
    PictureOsdRecord::Edit e;
    e.picture = picture;
    // The shown positions are the baseline for apply: a label counts as moved only where its pixel
    // differs from them. They must come from the same conversion as the picture's, or rounding
    // would look like a drag.
    e.nameShown = PictureOsdRecord::toPicture(r.namePosX, r.namePosY, picture);
    e.timeShown = PictureOsdRecord::toPicture(r.timePosX, r.timePosY, picture);
    e.namePixel = e.nameShown + c.nameMove;
    e.timePixel = e.timeShown;
    e.dateIndex = c.dateIndex;
    e.timeIndex = c.timeIndex;
    e.showName = true;
    e.showTime = c.showTime;
    e.name = r.name;
    r.apply(e, c.recordings);
    // The received object is passed in again because keys the record does not edit, such as Covert
    // and ColorArr, are carried over from it.
    const QJsonObject sent = r.saveObject(received);
    EXPECT_EQ(sent.value("ChnNamePos_X").toInt(), c.nameX) << c.what;
    EXPECT_EQ(sent.value("ChnNamePos_Y").toInt(), c.nameY) << c.what;
    EXPECT_EQ(sent.value("DateTimePos_X").toInt(), 400) << c.what;
    EXPECT_EQ(sent.value("DateTimePos_Y").toInt(), 500) << c.what;
    EXPECT_EQ(sent.value("DateMode").toInt(), c.date) << c.what;
    EXPECT_EQ(sent.value("TimeMode").toInt(), c.time) << c.what;
    EXPECT_EQ(sent.value("PreviewTimeFlag").toInt(), c.preview) << c.what;
    EXPECT_EQ(sent.value("RecTimeFlag").toInt(), c.rec) << c.what;
    // The name under the key in use only; what the device keeps for itself
    // is not sent; the other keys go back as they came.
    EXPECT_EQ(sent.contains("NewChName"), c.flag == 165) << c.what;
    EXPECT_EQ(sent.contains("ChnName"), c.flag != 165) << c.what;
    for (const char* kept : {"ch", "NewNameFlag", "ShowLiveFpsFlag", "signalStrength"})
      EXPECT_FALSE(sent.contains(kept)) << c.what << " " << kept;
    EXPECT_EQ(sent.value("Covert"), received.value("Covert")) << c.what;
    EXPECT_EQ(sent.value("ColorArr"), received.value("ColorArr")) << c.what;
    EXPECT_EQ(sent.value("MulitRowOsdContent"), received.value("MulitRowOsdContent")) << c.what;
    EXPECT_FALSE(sent.contains("WaterMark")) << "a key the device did not give stays the device's";
  }
}

TEST(PictureRequests, TheLoadCompletesOnItsLastAnswer) {
  using Page = PictureRequests::Page;
  PictureRequests r;
  int text = -1;
  // All three pages are asked before any answer comes in; otherwise the first answer would already
  // be the last one out and complete the load.
  for (Page p : {Page::Colour, Page::Light, Page::Osd}) r.queryAsked(p);
  EXPECT_FALSE(r.queryAnswered(Page::Colour, true, text)) << "the light answer is still out";
  EXPECT_FALSE(r.queryAnswered(Page::Osd, false, text));
  EXPECT_TRUE(r.loading());
  // The text is looked at only after a true return. This last answer is usable, yet the failure of
  // the earlier page is remembered and decides the text.
  ASSERT_TRUE(r.queryAnswered(Page::Light, true, text));
  EXPECT_EQ(text, PictureRequests::kTextReadFailed) << "one unusable answer";
  EXPECT_FALSE(r.anythingOut());
  // A lone later answer completes nothing.
  EXPECT_FALSE(r.queryAnswered(Page::Colour, true, text));

  // Light is never asked here, so the load must not wait for it: completion depends on the pages
  // asked, not on a fixed three.
  PictureRequests two;
  two.queryAsked(Page::Colour);
  two.queryAsked(Page::Osd);
  EXPECT_FALSE(two.queryAnswered(Page::Osd, true, text));
  ASSERT_TRUE(two.queryAnswered(Page::Colour, true, text));
  EXPECT_EQ(text, PictureRequests::kTextNone) << "two pages, both usable";
}

TEST(PictureRequests, ABatchIsOverWhenNothingIsOut) {
  PictureRequests r;
  int text = -1;
  // Two sets and one on-screen text save make a single batch of three, which may be answered in
  // any order and ends with whichever answer comes last.
  r.setSent();
  r.setSent();
  r.osdSaveSent();
  EXPECT_FALSE(r.setAnswered(true, text));
  EXPECT_FALSE(r.setAnswered(false, text));
  EXPECT_TRUE(r.setsOut()) << "the on-screen text save is still out";
  ASSERT_TRUE(r.osdSaveAnswered(true, text));
  EXPECT_EQ(text, PictureRequests::kTextSaveFailed);
  // A new batch on the same object: the failure reported above must not colour its text.
  r.setSent();
  ASSERT_TRUE(r.setAnswered(true, text));
  EXPECT_EQ(text, PictureRequests::kTextSaved) << "failures are reported once";
  EXPECT_FALSE(r.setAnswered(true, text)) << "an answer for nothing out";

  // Answers that never come end as failures.
  r.queryAsked(PictureRequests::Page::Colour);
  r.setSent();
  int load = 0, set = 0;
  // Giving up closes the load and the sets in one call and reports a text for each. It returns
  // true only while something was out, so the second call below finds nothing to end.
  ASSERT_TRUE(r.giveUp(load, set));
  EXPECT_EQ(load, PictureRequests::kTextReadFailed);
  EXPECT_EQ(set, PictureRequests::kTextSaveFailed);
  EXPECT_FALSE(r.anythingOut());
  EXPECT_FALSE(r.giveUp(load, set));
}

}  // namespace
