// What the grid's context menu offers for the selected cell, apart from the
// widgets: which entries are enabled or shown, and the texts and pictures of
// the record, talk and full-screen entries.
#pragma once

#include <QString>

struct GridMenuCell {
  bool hasChannel = false;     // a cell is selected and holds a channel
  bool liveFound = false;      // the channel-to-cell map finds its live cell
  bool recording = false;
  bool talking = false;        // this cell talks
  int openTalks = 0;           // talks open in the whole program
  int previewStatus = 0;
  bool captureRight = false;
  bool recordRight = false;
  bool deviceTalk = false;     // the device supports talk
  bool fisheye = false;        // the device supports fisheye for the channel
  int vendorType = 0;          // 0: the maker's own device interface
  bool fullScreen = false;
};

struct GridMenuEntries {
  bool show = true;  // false: the press shows no menu
  bool stop = false;
  bool snapshot = false;
  bool record = false;
  int recordText = 263;
  QString recordPicture = QStringLiteral("preview/action_record");
  bool talkVisible = true;
  bool talk = false;
  int talkText = 266;
  QString talkPicture = QStringLiteral("preview/action_talk");
  bool fisheyeVisible = true;
  bool fisheye = false;
  bool colour = false;
  int fullScreenText = 99;
};

GridMenuEntries planGridMenu(const GridMenuCell& cell);
