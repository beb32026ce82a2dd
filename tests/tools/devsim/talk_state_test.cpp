// The device's one talk slot on real loopback connections: a talk whose
// client is still connected keeps it (a second open is busy), a talk whose
// client has closed, shut down or reset its socket gives it up at the next
// open even before the talk's own thread has seen that, and the late end of
// such a talk leaves the newer one running.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devsim/DevSimTalk.h"
#include "support/Loopback.h"

namespace {

// A connected pair on 127.0.0.1: the client's end and the device's.
struct Connection {
  explicit Connection(qvtest::LoopbackListener& listener) {
    client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(listener.Port());
    if (client >= 0 && ::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) device = listener.Accept();
  }
  ~Connection() {
    if (client >= 0) ::close(client);
    if (device >= 0) ::close(device);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int client = -1;
  int device = -1;
};

enum class ClientEnd { Shutdown, Close, Reset };

void EndClient(Connection& c, ClientEnd how) {
  switch (how) {
    case ClientEnd::Shutdown:
      ::shutdown(c.client, SHUT_RDWR);
      break;
    case ClientEnd::Reset: {
      const linger abort{1, 0};
      ::setsockopt(c.client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
      [[fallthrough]];
    case ClientEnd::Close:
      ::close(c.client);
      c.client = -1;
      break;
  }
}

TEST(DevSimTalkState, AnOpenTalkIsBusyUntilItsClientLeavesAndItsLateEndKeepsTheNextTalk) {
  for (const ClientEnd how : {ClientEnd::Shutdown, ClientEnd::Close, ClientEnd::Reset}) {
    SCOPED_TRACE(static_cast<int>(how));
    qvtest::LoopbackListener listener;
    ASSERT_TRUE(listener.Ok());
    Connection first(listener), second(listener), third(listener);
    ASSERT_GE(first.device, 0);
    ASSERT_GE(second.device, 0);
    ASSERT_GE(third.device, 0);
    devsim::TalkState state;

    const uint64_t talk1 = state.TryBegin(false, 143, 0, first.device);
    EXPECT_EQ(talk1, 1u);
    // Its client is connected: the device has one talk.
    EXPECT_EQ(state.TryBegin(false, 143, 1, second.device), 0u);
    EXPECT_EQ(state.Record().refusedBusy, 1u);

    // The client ends its talk and opens again before the talk's thread ran.
    EndClient(first, how);
    const uint64_t talk2 = state.TryBegin(false, 143, 1, second.device);
    EXPECT_EQ(talk2, 2u);
    EXPECT_EQ(state.Record().opened, 2u);
    EXPECT_EQ(state.Record().lastChannel, 1u);
    // The first talk's thread ends late: the second still holds the slot.
    state.End(talk1);
    EXPECT_TRUE(state.Record().running);
    EXPECT_EQ(state.TryBegin(false, 143, 2, third.device), 0u);
    // A device's end request reaches the running talk only.
    EXPECT_TRUE(state.RequestEnd());
    EXPECT_FALSE(state.TakeEndRequest(talk1));
    EXPECT_TRUE(state.TakeEndRequest(talk2));
    state.End(talk2);
    EXPECT_FALSE(state.Record().running);
    EXPECT_EQ(state.TryBegin(false, 143, 2, third.device), 3u);
    EXPECT_EQ(state.Record().refusedBusy, 2u);
    // Busy configured or commanded refuses whatever the sockets say.
    state.End(3);
    EXPECT_EQ(state.TryBegin(true, 143, 0, third.device), 0u);
    state.SetBusy(true);
    EXPECT_EQ(state.TryBegin(false, 143, 0, third.device), 0u);
  }
}

}  // namespace
