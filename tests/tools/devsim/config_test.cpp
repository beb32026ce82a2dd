// Configuration, the device information block, pictures, packs and start
// codes: the simulator's parts on their own.
#include <gtest/gtest.h>

#include <cstring>

#include "devsim/DevInfoBlock.h"
#include "devsim/DevSimCameraSearch.h"
#include "devsim/DevSimConfig.h"
#include "devsim/DevSimEncoder.h"
#include "devsim/DevSimFrames.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimReports.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgHead.h"
#include "support/BuildPaths.h"

using namespace qvnet;

using namespace devsim;

// Both loads go into the same cfg, so the second half also checks that the legacy file's values
// win over whatever the example file put there. The channel count is asserted rather than expected
// because the checks after it index up to channels[3].
TEST(DevSimConfig, ExampleFilesLoad) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(LoadConfigFile(qvtest::BuildPath("DEVSIM_EXAMPLE_CONFIG"), cfg, error)) << error;
  ASSERT_EQ(cfg.channels.size(), 4u);
  EXPECT_EQ(cfg.login, LoginProfile::Srp);
  EXPECT_EQ(cfg.channels[3].main.codec, VideoCodec::H265);
  EXPECT_EQ(cfg.channels[2].sub.width, 352);
  EXPECT_EQ(cfg.channels[1].name, "Yard");
  EXPECT_EQ(cfg.channels[0].colour.r, 0xC8);
  EXPECT_EQ(cfg.audio, AudioCodec::G711A);
  // Used up before cfg is loaded again below; don't carry op past that second load.
  const UserConfig* op = cfg.FindUser("operator");
  ASSERT_TRUE(op);
  EXPECT_TRUE(op->playback.test(1));
  EXPECT_FALSE(op->playback.test(2));
  EXPECT_TRUE(op->backup.none());

  ASSERT_TRUE(LoadConfigFile(qvtest::BuildPath("DEVSIM_LEGACY_CONFIG"), cfg, error)) << error;
  EXPECT_EQ(cfg.login, LoginProfile::Legacy);
  EXPECT_EQ(cfg.packBytes, 8192u);
  EXPECT_FALSE(cfg.device.longAlarmRecords);
}

// Each row holds one bad setting, and the parse must both fail and name it. Limits are tested just
// past the edge: 129 channels, port 65536, or 393217 bytes where 393216 is accepted in a later
// test. Some rows fail on a combination: gop 600 with loop_gops 2 makes 1200 frames, over the 1000
// that the message must mention.
TEST(DevSimConfig, BadSettingsAreNamed) {
  // A configuration without a user is itself refused, as the "no [user" row shows. Appending this
  // section leaves the bad setting as the one thing wrong; rows that test a user section bring
  // their own.
  const std::string user = "[user a]\npassword = b\n";
  const struct {
    std::string text;
    // A piece of text looked for anywhere in the error, not the whole message, so the wording
    // around it may change freely.
    const char* mentions;
  } cases[] = {
      {"[device]\nchannels = 0\n" + user, "channels"},
      {"[device]\nchannels = 129\n" + user, "channels"},
      {"[device]\nflavour = sweet\n" + user, "flavour"},
      {"[main]\nwidth = 351\n" + user, "width"},
      {"[main]\ncodec = mpeg2\n" + user, "codec"},
      {"[media]\npack_bytes = 4096\n" + user, "pack_bytes"},
      {"[login]\nprofile = magic\n" + user, "profile"},
      {"[channel 4]\ncolour = #FFFFFF\n" + user, "channel 4"},
      {"[channel 0]\ncolour = red\n" + user, "colour"},
      {"[ipc_param]\nbytes = 393217\n" + user, "bytes"},
      {"[ipc_param]\nfail = 1-x\n" + user, "fail"},
      {"[ipc_param]\nsize = 4\n" + user, "size"},
      {"[devinfo]\nu8@300 = 256\n" + user, "u8@300"},
      {"[user x]\npreview = 0-300\n", "preview"},
      {"[device]\nname = ok\n", "no [user"},
      {"[main]\ngop = 600\n[media]\nloop_gops = 2\n" + user, "1000"},
      {"[device\n" + user, "line 1"},
      {"[reports]\nchannel_record_bytes = 3\n" + user, "channel_record_bytes"},
      {"[all_status]\nu8@300 = 256\n" + user, "u8@300"},
      {"[all_status]\nrecord = 1\n" + user, "record"},
      {"[channel 0]\nrecord_state = 300\n" + user, "record_state"},
      {"[channel 0]\nip = maybe\n" + user, "ip"},
      {"[param 7]\nitem = 0800000001\n" + user, "item"},       // a block whose size field disagrees
      {"[param 7]\nlist = 04000000,0500\n" + user, "list"},
      {"[param 70000]\nitem = 04000000\n" + user, "param 70000"},
      {"[lan]\nip = 10.0.0\n" + user, "ip"},
      {"[lan]\nnet_mode = 3\n" + user, "net_mode"},
      {"[user x]\nparams = maybe\n", "params"},
      {"[found_camera 1]\nip = 10.0.0\n" + user, "ip"},
      {"[found_camera 1]\nkind = NVR-LONGER\n" + user, "kind"},
      {"[found_camera 256]\nport = 80\n" + user, "found_camera 256"},
      {"[found_camera 1]\nport = 65536\n" + user, "port"},
  };
  for (const auto& k : cases) {
    DevSimConfig cfg;
    std::string error;
    EXPECT_FALSE(ParseConfigText(k.text, cfg, error)) << k.text;
    EXPECT_NE(error.find(k.mentions), std::string::npos) << error;
  }
}

TEST(DevSimConfig, DeviceProfilesLoad) {
  const struct {
    const char* file;
    uint8_t type;
    size_t channels;
    // Size of one channel's record in the channel status report; the profiles cover 200, 312 and
    // 400 bytes.
    uint32_t recordBytes;
  } profiles[] = {{"ipc-4ch", 4, 4, 312}, {"dvr-8ch", 3, 8, 312}, {"nvr-16ch", 6, 16, 200}, {"nvr-32ch", 6, 32, 400},
                  {"nvr-64ch-d1", 6, 64, 312}};
  for (const auto& p : profiles) {
    DevSimConfig cfg;
    std::string error;
    ASSERT_TRUE(LoadConfigFile(std::string(qvtest::BuildPath("QV_DEVSIM_PROFILES")) + "/" + p.file + ".ini", cfg, error))
        << error;
    EXPECT_EQ(cfg.device.deviceType, p.type) << p.file;
    EXPECT_EQ(cfg.channels.size(), p.channels) << p.file;
    EXPECT_EQ(cfg.channelRecordBytes, p.recordBytes) << p.file;
  }
}

// Forty channels are used so that some lie past 31, where the report continues in a second area.
// Channel 1 stands for the first area and channel 35 for the second, and every other channel shows
// that the defaults stay untouched.
TEST(DevSimConfig, StatusReportsFollowTheChannelSettings) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText("[device]\nchannels = 40\n[reports]\nchannel_record_bytes = 200\n"
                              "[all_status]\nu32@12 = 1\ntext@44/32 = V1\n"
                              "[channel 1]\nip = 1\nrecord_state = 15\n[channel 35]\nrecord_state = 3\nonline = 0\n"
                              "[user u]\npassword = p\n",
                              cfg, error))
      << error;
  DeviceState state;
  // Channel 2 goes offline through the running state, channel 35 through its online key; either
  // one alone must be enough.
  state.offline.set(2);
  // Written at offset 336, 4 bytes wide, value 7. It comes from the state and is applied along
  // with the [all_status] patches of the configuration, which are checked at offsets 12 and 44.
  state.allStatus.push_back(DevInfoPatch{336, 4, 7, "", 0});
  const std::vector<uint8_t> all = BuildAllStatus(cfg, state);
  ASSERT_EQ(all.size(), kAllStatusBytes);
  EXPECT_EQ(LeU32(&all[12]), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&all[44])), "V1");
  // Record states are one byte per channel: channels 0 to 31 start at 300, so channel 1 is at 301,
  // and channels from 32 start at 448, so channel 35 is at 448 + 3.
  EXPECT_EQ(all[301], 15);
  EXPECT_EQ(all[448 + 3], 3);
  EXPECT_EQ(LeU32(&all[336]), 7u);
  EXPECT_EQ(LeU32(&all[32]), 1u << 2);       // channel 2 taken offline

  const std::vector<uint8_t> records = BuildChannelStatus(cfg, state);
  ASSERT_EQ(records.size(), 200u * 40);
  for (size_t c = 0; c < 40; ++c) {
    const uint8_t* r = &records[c * 200];
    // Every record opens with its own length, little-endian, and the stride between records equals
    // it.
    EXPECT_EQ(LeU32(r), 200u);
    // 2 means online and 0 offline, so both ways of going offline must show here.
    EXPECT_EQ(r[36], c == 2 || c == 35 ? 0 : 2) << c;
    EXPECT_EQ(r[184], c == 1 ? 1 : 0) << c;
    // Just a flag: record states 15 and 3 both give 1, while the state value itself travels in the
    // all-status block.
    EXPECT_EQ(r[37], c == 1 || c == 35 ? 1 : 0) << c;
  }
  EXPECT_FALSE(ChannelOnline(cfg, state, 35));
  EXPECT_TRUE(ChannelOnline(cfg, state, 34));
}

// A block is written in hex and starts with a 4-byte little-endian size that counts itself:
// 0600000011aa is 6 bytes, 4 of size and 2 of data. A list separates its blocks with commas, and
// 04000000 is a valid block with no data.
TEST(DevSimConfig, ParameterBlocksAndLanSettings) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText("[param 7]\nitem = 0600000011aa\nlist = 04000000,05000000ff\n"
                              "[lan]\nip = 10.1.2.3\nweb_port = 8080\nnet_mode = 0\n"
                              "[user a]\npassword = b\nparams = 0\n",
                              cfg, error))
      << error;
  ASSERT_EQ(cfg.services.params.size(), 1u);
  const ParamSeed& seed = cfg.services.params[0];
  EXPECT_EQ(seed.type, 7);
  EXPECT_EQ(seed.item, (std::vector<uint8_t>{6, 0, 0, 0, 0x11, 0xAA}));
  ASSERT_EQ(seed.list.size(), 2u);
  EXPECT_EQ(seed.list[1], (std::vector<uint8_t>{5, 0, 0, 0, 0xFF}));
  EXPECT_EQ(cfg.services.lan.ip, "10.1.2.3");
  EXPECT_EQ(cfg.services.lan.webPort, 8080u);
  EXPECT_EQ(cfg.services.lan.netMode, 0);
  EXPECT_FALSE(cfg.users[0].params);
}

// The byte count is the largest accepted value. Channel sets may be written as a list (2,3) or as
// a range with both ends included (5-6).
TEST(DevSimConfig, CameraParametersOfTheJsonChannel) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText("[ipc_param]\nbytes = 393216\nbase64 = 2,3\nfail = 8\noversize = 5-6\n"
                              "[user a]\npassword = b\n",
                              cfg, error))
      << error;
  EXPECT_EQ(cfg.ipcParams.bytes, 393216u);
  EXPECT_TRUE(cfg.ipcParams.base64.test(2) && cfg.ipcParams.base64.test(3) && !cfg.ipcParams.base64.test(1));
  EXPECT_EQ(cfg.ipcParams.fail.count(), 1u);
  EXPECT_TRUE(cfg.ipcParams.oversize.test(5) && cfg.ipcParams.oversize.test(6));
  EXPECT_EQ(DefaultConfig().ipcParams.bytes, 1024u);
}

// Section 9 is written before section 2 on purpose: the result must follow the numbers, not the
// order in the text. The reply is then one fixed-size record per camera in that same order.
TEST(DevSimConfig, FoundCamerasInTheOrderOfTheirNumbers) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText("[found_camera 9]\nip = 10.0.0.9\nkind = NVR4\n"
                              "[found_camera 2]\nip = 10.0.0.2\nport = 8000\npassword = pw\n"
                              "[user a]\npassword = b\n",
                              cfg, error))
      << error;
  ASSERT_EQ(cfg.services.foundCameras.size(), 2u);
  EXPECT_EQ(cfg.services.foundCameras[0].ip, "10.0.0.2");
  EXPECT_EQ(cfg.services.foundCameras[0].port, 8000u);
  EXPECT_EQ(cfg.services.foundCameras[1].kind, "NVR4");
  const std::vector<uint8_t> reply = BuildCameraSearchReply(cfg.services.foundCameras);
  ASSERT_EQ(reply.size(), 2 * kFoundCameraBytes);
  EXPECT_EQ(LeU32(reply.data()), kFoundCameraBytes);
  // The address is stored as four bytes in the order it is written, unlike the little-endian size
  // and port around it.
  EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 4, reply.begin() + 8), (std::vector<uint8_t>{10, 0, 0, 2}));
  EXPECT_EQ(LeU32(reply.data() + 24), 8000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data() + kFoundCameraBytes + 32)), "NVR4");
}

// The [devinfo] patches are laid over the finished settings, and three of the cases are edges: a
// patch aimed at the marker, texts that fill or overflow their field, and channel rights that
// cross from the first 32-channel word into the second.
TEST(DevSimConfig, DeviceInformationBlockLayout) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText(
      "[device]\ntype = 3\nlow_type = 0x12345678\nname = A device name of 35 characters, ok!\n"
      "version = V9\nproduct = P\nserial = ZX81\nchannels = 40\nvideo_format = 1\nalarm_in = 16\n"
      "[devinfo]\nu32@228 = 0x80400000\nu8@233 = 4\nu16@6 = 0\ntext@420/4 = abcdef\n"
      "[user u]\npassword = p\npreview = 1,33-34\nptz = none\n",
      cfg, error))
      << error;
  const std::vector<uint8_t> b = BuildDevInfoBlock(cfg, cfg.users[0], 0xCAFEF00D);
  ASSERT_EQ(b.size(), kDevInfoBytes);
  EXPECT_EQ(LeU32(b.data()), 0x12345678u);
  // The patch u16@6 = 0 aims at the upper half of this word, yet 0x5156 must survive there.
  EXPECT_EQ(LeU32(b.data() + 4), 0x51560300u);  // marker kept over the patch, type 3 in bits 8-11
  // The name takes 35 of the field's 36 bytes (44 to 79), the longest text that still leaves room
  // for the terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[44]), 35), "A device name of 35 characters, ok!");
  EXPECT_EQ(b[79], 0) << "a text keeps its terminator inside the field";
  EXPECT_EQ(LeU32(b.data() + 124), 1u << 1);
  // Rights for channels from 32 up continue in this word with bit = channel - 32, so 33 and 34 set
  // bits 1 and 2.
  EXPECT_EQ(LeU32(b.data() + 288), (1u << 1) | (1u << 2));  // channels 33 and 34
  EXPECT_EQ(LeU32(b.data() + 136), 0u);
  EXPECT_EQ(b[140], 1);
  EXPECT_EQ(b[143], 0);
  EXPECT_EQ(LeU32(b.data() + 160), 0xCAFEF00Du);
  EXPECT_EQ(b[166], 40);
  EXPECT_EQ(b[167], 1);
  EXPECT_EQ(b[168], 16);
  EXPECT_EQ(LeU32(b.data() + 228), 0x80400000u);
  EXPECT_EQ(b[233], 4);
  EXPECT_EQ(b[247] & 0x04, 0x04);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[248])), "ZX81");
  // The patch gives the field 4 bytes, so abcdef is cut to three letters and a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[420])), "abc");
}

TEST(DevSimConfig, PicturePlaybackIsAnnouncedOnlyWhenAsked) {
  struct Case {
    const char* section;
    // When false, no block is built and word0 is not looked at.
    bool parses;
    uint32_t word0;  // "ControlBitArray" word 0
  };
  const Case cases[] = {
      {"", true, 0},
      {"[pictures]\nplayback = 0\n", true, 0},
      {"[pictures]\nplayback = 1\n", true, 1u << 11},
      // A raw write of the word still wins over the key.
      {"[pictures]\nplayback = 1\n[devinfo]\nu32@552 = 0x80\n", true, 0x80},
      {"[pictures]\nplayback = 2\n", false, 0},
      {"[pictures]\nplayback = yes\n", false, 0},
  };
  for (const Case& c : cases) {
    DevSimConfig cfg;
    std::string error;
    const bool parsed = ParseConfigText(std::string(c.section) + "[user u]\npassword = p\n", cfg, error);
    ASSERT_EQ(parsed, c.parses) << c.section << error;
    if (!parsed) continue;
    const std::vector<uint8_t> b = BuildDevInfoBlock(cfg, cfg.users[0], 1);
    // The raw patch replaces the whole word: with 0x80 written, bit 11 from the playback key is
    // gone, not merged.
    EXPECT_EQ(LeU32(b.data() + kDevInfoControlBitArray), c.word0) << c.section;
  }
}

// Draws and reads back without a codec in between, so any mismatch lies in the drawing or the
// reading. The sizes go down to 64x64, and the numbers cover one to three digits up to 127 and
// 999.
TEST(DevSimPicture, DrawnDigitsReadBack) {
  for (const auto& size : {std::pair<int, int>{352, 288}, {176, 144}, {1280, 720}, {64, 64}}) {
    for (uint32_t channel : {0u, 7u, 127u}) {
      for (uint32_t counter : {0u, 19u, 486u, 999u}) {
        I420Picture pic;
        pic.Allocate(size.first, size.second);
        const Rgb colour = DefaultChannelColour(channel);
        DrawChannelPicture(pic, colour, channel, counter);
        // Only points into pic's buffers, so pic must outlive it. The strides are the full width
        // for luma and half of it for both chroma planes.
        PicturePlanes p{pic.y.data(), pic.u.data(), pic.v.data(), pic.width, pic.width / 2, pic.width / 2,
                        pic.width, pic.height};
        const PictureReading r = ReadChannelPicture(p);
        ASSERT_TRUE(r.ok) << size.first << "x" << size.second;
        EXPECT_EQ(r.channel, static_cast<int>(channel));
        EXPECT_EQ(r.counter, static_cast<int>(counter));
        // Tolerance 0 is possible only because the picture was never encoded.
        EXPECT_TRUE(ColoursClose(r.background, RgbToYuv(colour), 0));
        EXPECT_EQ(ReadChannelCounter(p), static_cast<int>(counter));
      }
    }
  }
}

TEST(DevSimFrames, PacksOfOneFrame) {
  // A 3000-byte run (FrameSize 2960) goes out as packs of 1400, 1400 and 200.
  std::vector<uint8_t> frame(3000, 0xAB);
  // Just the two head fields that matter here are filled in: the magic at 0 and the frame number
  // at 8, which every pack head must repeat.
  std::memcpy(frame.data(), "QVFm", 4);
  const uint32_t frameNo = 77;
  std::memcpy(frame.data() + 8, &frameNo, 4);
  const std::vector<uint8_t> packs = CutIntoPacks(frame, 1400, PackFault::None);
  // Each pack adds a 12-byte head: 3000 + 36 = 3036 bytes.
  ASSERT_EQ(packs.size(), 3000u + 3 * 12);
  size_t at = 0;
  for (uint16_t no = 0; no < 3; ++no) {
    PackHead h;
    std::memcpy(&h, &packs[at], 12);
    EXPECT_EQ(h.CodingExt, 0);
    EXPECT_EQ(h.PackNum, 3);
    EXPECT_EQ(h.PackNo, no);
    EXPECT_EQ(h.FrameNo, 77u);
    EXPECT_EQ(h.PackSize, no < 2 ? 1400 : 200);
    // Heads lie at 0, 1412 and 2824; the last step, 12 + 200, ends exactly at 3036.
    at += 12 + h.PackSize;
  }
  const std::vector<uint8_t> big = CutIntoPacks(frame, 8192, PackFault::None);
  PackHead h;
  std::memcpy(&h, big.data(), 12);
  // The low two bits tell the pack size class: 0 for packs of 1400, 1 for 8192. The whole
  // 3000-byte run now fits into one pack.
  EXPECT_EQ(h.CodingExt & 3, 1);
  EXPECT_EQ(h.PackNum, 1);
  EXPECT_EQ(h.PackSize, 3000);
}

// Three-byte start codes gain a zero, the four-byte one stays as it is, and the zeros at the end
// are dropped. Two bytes added and two removed leave both vectors 20 long, so only the contents
// show a mistake.
TEST(DevSimEncoder, StartCodesBecomeFourBytes) {
  const std::vector<uint8_t> in = {0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x65, 4, 5, 0, 0};
  const std::vector<uint8_t> want = {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0x65, 4, 5};
  EXPECT_EQ(WithLongStartCodes(in.data(), in.size()), want);
}

TEST(DevSimEncoder, LoopsAreSharedAndKeepTheirGop) {
  LoopKey key;
  // The last value is the GOP length, 5, which with the 10 frames asked for below gives two whole
  // GOPs.
  key.profile = StreamProfile{VideoCodec::H265, 176, 144, 25, 128, 5};
  key.colour = {10, 200, 30};
  key.channel = 9;
  key.frames = 10;
  std::string error;
  const auto a = GetEncodedLoop(key, error);
  ASSERT_TRUE(a) << error;
  const auto b = GetEncodedLoop(key, error);
  // Compares addresses, not contents: an equal key must return the very same loop rather than a
  // second encoding.
  EXPECT_EQ(a.get(), b.get());
  ASSERT_EQ(a->frames.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    // Key frames are due at 0 and 5 and nowhere else.
    EXPECT_EQ(a->frames[i].key, i % 5 == 0);
    // The length is given explicitly because the literal begins with zero bytes, at which a string
    // comparison would stop.
    EXPECT_EQ(std::memcmp(a->frames[i].data.data(), "\0\0\0\1", 4), 0);
  }
  // Key frames carry their parameter sets (VPS, type 32, first).
  EXPECT_EQ((a->frames[5].data[4] >> 1) & 0x3F, 32);
}
