// One parameter message of a device web page ({"message", "type", "data",
// "optType"}, its text handed on whole as the wrapper's request), read with
// checked conversions: "message" and "optType" must be whole numbers from
// 0, and a write's "data" must be text. A message that breaks these is
// answered with the error reply rather than guessed at.
#pragma once

#include <QString>
#include <QtGlobal>

class QVWebParamMessage {
 public:
  enum class Kind {
    Dropped,  // not a JSON object: no answer
    Invalid,  // answered with the error reply
    Read,     // optType 0
    Write,    // optType 1
    Other,    // any other optType: nothing
  };
  static constexpr int kRead = 0;
  static constexpr int kWrite = 1;

  static QVWebParamMessage parse(const QString& text);

  Kind kind = Kind::Dropped;
  quint32 page = 0;        // "message"; 0 when it is not a number from 0
  int subType = 0;         // of the error reply: the write's 1, else 0
  QString text;            // the whole message
  QString data;            // a write's "data"
};
