// Local recording's setup: its services for the registry (the holder of the
// record strategies and the channel plans, localrecordscheduleModelMng,
// made with the services of both login modes and reached by the core as
// QVRecordPlanApi, by pages by its class; the record file list,
// QVLocalRecordFileInfosMng, reached by its class; the index's searches for
// local playback, QVLocalRecordIndexApi; the in-memory repair of a local
// playback window's files, QVLocalRecordRepairApi; the record paths with
// their table and directory manager, QVLocalRecordDisks, started by the main
// window in account login) and the row of its page (page 10,
// "Local_Record", title text 1152: the local-record tab with the record
// schedule page).
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class ServiceRegistry;

// db null: the process-wide database.
void registerLocalRecordServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
void registerLocalRecordPages(QVPageRegistry& pages);

// The record paths, their directory manager and the local-record engine
// (account login): started by the main window, the disks stopped before the
// database goes (the engine stops in the close step); nothing without the
// service.
void startLocalRecordDisks();
void stopLocalRecordDisks();
