// The text ids, formats and statuses of the local playback windows.
#pragma once

namespace lpwindow {

constexpr int kTextWindowName = 314;  // "Window%1"
constexpr int kTextDecoderFailed = 1227;
constexpr int kTextSnapshotFailed = 682;
constexpr int kTextClipRefused = 264;
constexpr int kTextClipStarted = 265;
constexpr int kTextClipStopFailed = 850;

constexpr char kPlayTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

constexpr char kStatusPlayEnd[] = "file play end";
constexpr char kStatusPlayNext[] = "file play next";
constexpr char kStatusNormalFrame[] = "normal frame";
constexpr char kStatusFisheyeFrame[] = "fisheye frame";
constexpr char kStatusDecoderFailed[] = "create decoder failed";

}  // namespace lpwindow
