// Requests to the lookup servers and the parsing of their replies.
#include <gtest/gtest.h>

#include <string>

#include "sdk/net/conn/ConnAddress.h"

using namespace qvnet;

TEST(ConnAddress, RequestsAsTheServersExpectThem) {
  EXPECT_EQ(BuildIdServerRequest(11, "AB12", "id.example"),
            "GET /get_info?dev_id=AB12 HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: id.example\r\n\r\n");
  // Type 1 has its own path and parameter name, and a second question mark after the identifier
  // that belongs to the expected form.
  EXPECT_EQ(BuildIdServerRequest(1, "AB12", "id.example"),
            "GET /queryinfo.php?DevID=AB12? HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: "
            "id.example\r\n\r\n");
  EXPECT_EQ(BuildDdnsRequest("AB12"), "DIRGETSVRINFO BMSP/0.3\r\nID:AB12\r\n\r\n\r\n");
  EXPECT_EQ(BuildRedirectRequest("ddns.example"),
            "GET / HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: ddns.example\r\n\r\n");
}

TEST(ConnAddress, OnlyPlainTokensGoIntoARequest) {
  // Letters, digits, dash, underscore, dot and colon pass; the colon lets a server be given with
  // its port.
  for (const char* ok : {"AB12", "dev-01_x.y", "id.example:8080", "0123456789abcdefABCDEF"})
    EXPECT_TRUE(IsSafeRequestText(ok)) << ok;
  // Covers the empty text, blanks and line ends, the characters with a meaning in a URL, the
  // control character 0x7f, and bytes above it, here a two-byte UTF-8 letter.
  for (const char* bad : {"", "AB 12", "AB12\r\nHost: evil", "AB12\n", "a#b", "a?b", "a&b=c", "a%0d", "\x7f",
                          "caf\xc3\xa9"})
    EXPECT_FALSE(IsSafeRequestText(bad)) << bad;
  // The limit is 255 characters inclusive, so both sides of it are tried.
  EXPECT_FALSE(IsSafeRequestText(std::string(256, 'a')));
  EXPECT_TRUE(IsSafeRequestText(std::string(255, 'a')));
}

TEST(ConnAddress, IdServerReply) {
  std::string host;
  uint16_t port = 0;
  // The parser has to pass over the DevID element, which it does not need, and accept the blanks
  // around the port number.
  const std::string reply =
      "HTTP/1.1 200 OK\r\n\r\n<?xml version=\"1.0\"?><response><DevID>AB12</DevID>"
      "<RemoteIP>127.0.0.9</RemoteIP><MediaPort> 6036 </MediaPort></response>";
  ASSERT_TRUE(ParseIdServerReply(reply, host, port));
  EXPECT_EQ(host, "127.0.0.9");
  EXPECT_EQ(port, 6036);

  // MediaPort before RemoteIP is found by the second search from the start.
  ASSERT_TRUE(ParseIdServerReply("<response><MediaPort>80</MediaPort><RemoteIP>h.example</RemoteIP></response>",
                                 host, port));
  EXPECT_EQ(host, "h.example");
  EXPECT_EQ(port, 80);

  // Each entry breaks one rule. Among the last three, 70000 does not fit a 16-bit port, 8x has
  // text after the digits, and the host has a blank inside.
  const char* bad[] = {
      "<RemoteIP>1.2.3.4</RemoteIP><MediaPort>80</MediaPort>",                       // no <response
      "<response><MediaPort>80</MediaPort></response>",                              // no RemoteIP
      "<response><RemoteIP>1.2.3.4</RemoteIP></response>",                           // no MediaPort
      "<response><RemoteIP></RemoteIP><MediaPort>80</MediaPort></response>",          // empty host
      "<response><RemoteIP>1.2.3.4</RemoteIP><MediaPort>70000</MediaPort></response>",
      "<response><RemoteIP>1.2.3.4</RemoteIP><MediaPort>8x</MediaPort></response>",
      "<response><RemoteIP>1.2 .3.4</RemoteIP><MediaPort>80</MediaPort></response>",
  };
  // Only the result is checked: host and port still hold values from the calls above, and nothing
  // here fixes what a failed call leaves in them.
  for (const char* b : bad) EXPECT_FALSE(ParseIdServerReply(b, host, port)) << b;
}

TEST(ConnAddress, DdnsReply) {
  std::string host;
  uint16_t port = 0;
  ASSERT_TRUE(ParseDdnsReply("BMSP/0.3 200 OK\r\nIP: 127.0.0.5\r\nSTREAM_PORT: 9000\r\n\r\n", host, port));
  EXPECT_EQ(host, "127.0.0.5");
  EXPECT_EQ(port, 9000);
  EXPECT_FALSE(ParseDdnsReply("IP: 127.0.0.5\r\n\r\n", host, port));
  EXPECT_FALSE(ParseDdnsReply("STREAM_PORT: 9000\r\n", host, port));
  // A value counts only once its line end has arrived. Otherwise a reply cut off after "90" would
  // pass as port 90 instead of 9000.
  EXPECT_FALSE(ParseDdnsReply("IP: 127.0.0.5\r\nSTREAM_PORT: 9000", host, port));  // no line end
}

TEST(ConnAddress, RedirectReply) {
  std::string host;
  // The host ends at the colon, so neither the port nor the path gets into it. The next two
  // replies end it at a slash and at the end of the line.
  ASSERT_TRUE(ParseRedirectReply("HTTP/1.1 302 Found\r\nLocation: http://dev.example:8080/x\r\n\r\n", host));
  EXPECT_EQ(host, "dev.example");
  // The header name is also accepted in lower case.
  ASSERT_TRUE(ParseRedirectReply("HTTP/1.1 302 Found\r\nlocation: http://127.0.0.4/index\r\n\r\n", host));
  EXPECT_EQ(host, "127.0.0.4");
  ASSERT_TRUE(ParseRedirectReply("HTTP/1.1 302 Found\r\nLocation: http://plain.example\r\n\r\n", host));
  EXPECT_EQ(host, "plain.example");
  EXPECT_FALSE(ParseRedirectReply("HTTP/1.1 200 OK\r\n\r\n", host));
  EXPECT_FALSE(ParseRedirectReply("HTTP/1.1 302 Found\r\nLocation: https://dev.example/\r\n\r\n", host));
  EXPECT_FALSE(ParseRedirectReply("HTTP/1.1 302 Found\r\nLocation: http:///x\r\n\r\n", host));
}

TEST(ConnAddress, KindsOfAddress) {
  for (uint32_t t : {2u, 4u, 5u, 7u, 12u, 13u, 14u}) EXPECT_TRUE(IsTunnelP2PType(t)) << t;
  // Types 3 and 21 are no tunnels but are not known either, so a false here does not mean that a
  // type can be used. That takes IsKnownP2PType as well.
  for (uint32_t t : {0u, 1u, 3u, 10u, 11u, 23u, 21u}) EXPECT_FALSE(IsTunnelP2PType(t)) << t;
  EXPECT_FALSE(IsKnownP2PType(21));
  EXPECT_FALSE(IsKnownP2PType(3));
  EXPECT_TRUE(IsKnownP2PType(23));
}
