#include "app/QVAppStartup.h"

#include <QWidget>

#include "alarm/AlarmServices.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/ServiceRegistry.h"
#include "device/DevicePages.h"
#include "device/DeviceServices.h"
#include "emap/EmapServices.h"
#include "face/FaceServices.h"
#include "localplayback/LocalPlaybackServices.h"
#include "localrecord/LocalRecordServices.h"
#include "playback/PlaybackServices.h"
#include "preview/fisheye/FisheyeServices.h"
#include "preview/PreviewServices.h"
#include "previewextras/PreviewExtrasServices.h"
#include "settingspages/SettingsPages.h"
#include "user/UserServices.h"
#include "web/WebServices.h"
#include "widgets/QVWidgetServices.h"

void installAppServices(DataBaseWrap* db) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  // One line per subsystem, in the order their services are made within a
  // stage. A subsystem that offers services to the core, or to pages of
  // other subsystems, adds its setup function here (live view, playback,
  // local recording, local playback, web client, face recognition, ...).
  registerWidgetServices(registry);      // notices, style-sheet service, busy dialogs
  registerUserServices(registry);        // rights rows of new channels
  registerDeviceServices(registry, db);  // group tree, group and channel rows
  registerAlarmServices(registry, db);   // alarm linkage table and rows, the log front end
  registerEmapServices(registry, db);    // e-map table repair, the e-map model
  registerPreviewExtrasServices(registry, db);  // tour plans
  registerLocalRecordServices(registry, db);    // record strategies and channel plans
  registerFisheyeServices(registry);     // the live cell's fisheye window
  registerPreviewServices(registry);     // what the shell calls on the live-view page
  registerPlaybackServices(registry);    // the playback page's shell calls, picture playback
  registerLocalPlaybackServices(registry);  // local playback sessions, the single-file player
  registerFaceServices(registry);        // face messages, live face alarms and their cache
  registerWebServices(registry);         // the remote setting's web pages

  registerEveryPage(QVPageRegistry::instance());
}

void registerEveryPage(QVPageRegistry& pages) {
  // The rows of the main window's pages, one line per subsystem with pages
  // (a subsystem that does not build its page yet registers its row without
  // a maker).
  registerAppPages(pages);            // Intelligent_Search
  registerSettingsPages(pages);       // System_Config
  registerUserPages(pages);           // Account_Management
  registerPreviewPages(pages);        // Mainview
  registerPreviewExtrasPages(pages);  // Cruise_Setting
  registerPlaybackPages(pages);       // Remote_PlayBack
  registerDevicePages(pages);         // Device_Management
  registerAlarmPages(pages);          // Local_Log, Alarm_Config
  registerLocalRecordPages(pages);    // Local_Record
  registerLocalPlaybackPages(pages);  // Local_PlayBack, File_Management
  registerFacePages(pages);           // Face_ID
  registerEmapPages(pages);           // Emap_Config
}

void registerAppPages(QVPageRegistry& pages) {
  // The intelligent search has no page of its own: a plain, empty widget.
  pages.addRow({kPageIntelligentSearch, QStringLiteral("Intelligent_Search"), 656, {},
                QStringLiteral("home/Header/IntelligentTab"), [](QWidget* parent) { return new QWidget(parent); }});
}

void prepareBeforeApplication() { prepareWebBeforeApplication(); }

void removeAppServices() {
  QVPageRegistry::instance().clear();
  ServiceRegistry::instance().clear();
}
