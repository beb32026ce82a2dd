/*
 * Checks that a copied message buffer stands on its own: the source is filled, copied and then
 * cleared, and only afterwards are the copy's extension and payload compared with the original
 * patterns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "MsgTestUtil.h"
#include "sdk/net/msg/MsgBuf.h"

using namespace qvnet;

using msgtest::Pattern;

// Deep copies keep header, extension and payload, inline or separate, and
// never share the separate area.
TEST(MsgBuf, CopyFromIsDeep) {
  // With the 8 extension bytes, 102392 and 102393 come to 102400 and 102401, so these two sizes
  // step across that total by one byte.
  for (uint32_t size : {0u, 100u, 102392u, 102393u, 300000u}) {
    auto source = std::make_unique<MsgBuf>();
    // 2 << 2 declares two 4-byte extension words, matching the 8 bytes reserved next.
    source->head = msgtest::MakeHead(5, 6, size, 7, 2 << 2);
    ASSERT_TRUE(source->ReservePayload(8, size));
    const auto ext = Pattern(8, 1);
    const auto payload = Pattern(size, size);
    std::memcpy(source->Extension(), ext.data(), 8);
    if (size) std::memcpy(source->Payload(), payload.data(), size);

    auto copy = std::make_unique<MsgBuf>();
    ASSERT_TRUE(copy->CopyFrom(*source));
    EXPECT_EQ(std::memcmp(&copy->head, &source->head, sizeof copy->head), 0);
    EXPECT_EQ(static_cast<bool>(copy->separate), static_cast<bool>(source->separate)) << size;
    if (copy->separate) {
      EXPECT_NE(copy->separate.get(), source->separate.get());
    }
    source->Clear();
    EXPECT_EQ(std::vector<uint8_t>(copy->Extension(), copy->Extension() + 8), ext);
    EXPECT_EQ(std::vector<uint8_t>(copy->Payload(), copy->Payload() + copy->PayloadSize()), payload) << size;
  }
}
