// Why a device list file was refused, with what the operator needs to find
// the place: the element, its position among the elements of its kind
// (from 1), the attribute and the value.
#pragma once

#include <QString>

struct DeviceListReadError {
  enum Code {
    None = 0,
    TooLarge,      // the file exceeds kMaxFileBytes
    NotXml,        // not well-formed (detail: the parser's message, line)
    HasDtd,        // a document type declaration (entities are not read)
    TooDeep,       // elements nested deeper than kMaxDepth
    NewerVersion,  // written by a newer program (value: its version)
    TooMany,       // more elements of one kind than allowed (element, value: the cap)
    BadValue,      // an attribute out of range or malformed
    DuplicateId,   // an ID used twice by one kind of element
    BadProtection, // the root's salt, rounds or check value are damaged
  };

  Code code = None;
  QString element;
  int position = 0;
  QString attribute;
  QString value;
  qint64 line = 0;

  bool ok() const { return code == None; }
};
