// One picture request of the device web pages to the local picture server,
// read from the bytes its connection sent. The request line is
//   GET /action?ch=C,streamType=T,w=W,h=H,t=TIME,token=TOKEN,end HTTP/1.1
// and only a complete head (request line and headers up to the empty line)
// within kMaxHeadBytes is read. The first four items are channel, stream
// type, width and height by position; every item but the closing "end"
// needs its "=", numbers must be decimal and in range, and the token must
// be the page's own.
#pragma once

#include <QByteArray>

struct QVWebPictureRequest {
  enum Result {
    NeedMore = 0,   // no complete head yet, still within the bound
    Accepted = 1,
    Malformed = 2,  // not our request line, or an item refused
    Forbidden = 3,  // token missing or not the page's
    TooLarge = 4,   // no complete head within the bound
  };
  static constexpr int kMaxHeadBytes = 4096;
  static constexpr int kMaxRequestLineBytes = 1024;
  static constexpr int kMaxChannel = 255;
  static constexpr int kMaxStreamType = 2;
  static constexpr int kMaxSide = 4096;

  int channel = 0;
  int streamType = 0;
  int width = 0;   // 0: keep the size in force
  int height = 0;
  int headBytes = 0;  // the bytes of the head this request used

  // Reads the head at the start of buffer; with Accepted the fields above
  // are set and headBytes tells how much of buffer to drop.
  static Result parse(const QByteArray& buffer, const QByteArray& token, QVWebPictureRequest& out);
};
