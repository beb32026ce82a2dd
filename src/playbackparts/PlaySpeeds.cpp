/*
 * Turns speed codes and reverse steps into texts and picture names by looking them up in two
 * constant tables. The lookups go through speedOf and reverseOf, which replace an out-of-range
 * number by a valid row, so callers need no check of their own. Nothing here keeps state; the page
 * holds the current code or step.
 */
#include "playbackparts/PlaySpeeds.h"

#include "core/services/QVResourcePaths.h"

namespace PlaySpeeds {

namespace {

struct Speed {
  const char* operation;
  const char* label;
  const char* playerLabel;
  const char* picture;
};

// Index = code - 1.
const Speed kSpeeds[] = {
    {"16 times slower", ">>1/16", "1/16", "playback/slower_16"},
    {"8 times slower", ">>1/8", "1/8", "playback/slower_8"},
    {"4 times slower", ">>1/4", "1/4", "playback/slower_4"},
    {"2 times slower", ">>1/2", "1/2", "playback/slower_2"},
    {"normal", "", "", "playback/faster_nor"},
    {"2 times faster", ">>2x", "x2", "playback/faster_2"},
    {"4 times faster", ">>4x", "x4", "playback/faster_4"},
    {"8 times faster", ">>8x", "x8", "playback/faster_8"},
    {"16 times faster", ">>16x", "x16", "playback/faster_16"},
    {"single frame", ">>>", "", "playback/faster_nor"},
};

struct Reverse {
  const char* operation;
  const char* label;
};

// Fewer rows than kReverseSteps would still compile and leave null texts at the end.
const Reverse kReverse[kReverseSteps] = {
    {"1 times reverse", "<<1x"}, {"2 times reverse", "<<2x"}, {"4 times reverse", "<<4x"},
    {"8 times reverse", "<<8x"}, {"16 times reverse", "<<16x"},
};

// Code 7 reads row 6, "4 times faster"; codes 0 and 11 both read row 4, "normal".
const Speed& speedOf(int code) {
  return code >= kSlowest && code <= kSingleFrame ? kSpeeds[code - 1] : kSpeeds[kNormal - 1];
}

const Reverse& reverseOf(int step) { return step >= 0 && step < kReverseSteps ? kReverse[step] : kReverse[0]; }

}  // namespace

QString pauseOperation() { return QStringLiteral("pause"); }

QString operationText(int code) { return QString::fromLatin1(speedOf(code).operation); }

QString label(int code) { return QString::fromLatin1(speedOf(code).label); }

// The range test comes before the index, since this lookup bypasses speedOf.
QString playerLabel(int code) { return isSpeed(code) ? QString::fromLatin1(kSpeeds[code - 1].playerLabel) : QString(); }

QString pictureName(int code) { return QString::fromLatin1(speedOf(isSpeed(code) ? code : kNormal).picture); }

QString picturePath(int code) { return pngResUrl(pictureName(code), PngSuffix::Append); }

bool isSpeed(int code) { return code >= kSlowest && code <= kFastest; }

QString reverseOperationText(int step) { return QString::fromLatin1(reverseOf(step).operation); }

QString reverseLabel(int step) { return QString::fromLatin1(reverseOf(step).label); }

// Step 3 gives 4 and step 4 gives 0; a step out of range, such as -1 or 7, also gives 0.
int nextReverseStep(int step) { return step >= 0 && step < kReverseSteps - 1 ? step + 1 : 0; }

}  // namespace PlaySpeeds
