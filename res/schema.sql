-- Schema of the client's database. The build runs this file through sqlite3
-- to make the shipped default.db; every statement of the program is prepared
-- against that file by a test.
--
-- Row ids come from INTEGER PRIMARY KEY AUTOINCREMENT, so an id is never
-- handed out twice: rows that still point at a deleted row (alarm or view
-- channel rows left behind by older files) can never be read as belonging to
-- a new one. Connections run with foreign keys on; the only foreign keys are
-- those whose child rows mean nothing without their parent, and they cascade.
-- Flags are integers 0 or 1, times are texts that sort in time order.

PRAGMA foreign_keys = ON;
PRAGMA user_version = 1;

BEGIN;

-- Operator accounts: one super user (Type 0) and its sub-users (Type 1).
-- Password and LastLoginPwd hold salted password hashes, never a password.
-- Names are unique (a rename cannot make a second account of a name).
CREATE TABLE TUser (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  Name           TEXT    NOT NULL DEFAULT '',
  Password       TEXT    NOT NULL DEFAULT '',
  Type           INTEGER NOT NULL DEFAULT 1,
  LoginTimes     INTEGER NOT NULL DEFAULT 0,
  LastLoginTime  TEXT    NOT NULL DEFAULT '',
  DeviceOP       INTEGER NOT NULL DEFAULT 1,
  GroupOP        INTEGER NOT NULL DEFAULT 1,
  LogOP          INTEGER NOT NULL DEFAULT 1,
  EmapOP         INTEGER NOT NULL DEFAULT 1,
  LocalRecScheOP INTEGER NOT NULL DEFAULT 1,
  AlarmConfig    INTEGER NOT NULL DEFAULT 1,
  GetReportOP    INTEGER NOT NULL DEFAULT 1,
  AutoLogin      INTEGER NOT NULL DEFAULT 0,
  RememberPwd    INTEGER NOT NULL DEFAULT 0,
  PwdLength      INTEGER NOT NULL DEFAULT 0,
  LastLoginPwd   TEXT    NOT NULL DEFAULT '',
  ParentUserID   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX TUser_Name ON TUser(Name);

-- Groups of the group tree; every device also has a group of its own that
-- holds its channels. Path is kept by the triggers below: "/" followed by the
-- ids from the top group down, each followed by "/", so the Path of a group
-- begins with the Path of each of its ancestors.
CREATE TABLE TGroup (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  Name     TEXT    NOT NULL DEFAULT '',
  parentID INTEGER NOT NULL DEFAULT 0,
  Path     TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX TGroup_Path ON TGroup(Path);

CREATE TRIGGER TGroup_PathOnInsert AFTER INSERT ON TGroup
BEGIN
  UPDATE TGroup
     SET Path = COALESCE((SELECT p.Path FROM TGroup p WHERE p.ID = NEW.parentID AND p.ID <> NEW.ID), '/')
                || NEW.ID || '/'
   WHERE ID = NEW.ID;
END;

CREATE TRIGGER TGroup_PathOnMove AFTER UPDATE OF parentID ON TGroup
WHEN NEW.parentID IS NOT OLD.parentID
BEGIN
  UPDATE TGroup
     SET Path = COALESCE((SELECT p.Path FROM TGroup p WHERE p.ID = NEW.parentID AND p.ID <> NEW.ID), '/')
                || NEW.ID || '/' || substr(Path, length(OLD.Path) + 1)
   WHERE substr(Path, 1, length(OLD.Path)) = OLD.Path;
END;

-- The top group of the group tree, which every device's own group sits below.
INSERT INTO TGroup(ID, Name, parentID) VALUES(1, 'All', 0);

-- Configured devices. User and Password hold the stored (enciphered) form.
CREATE TABLE TDevice (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  Name            TEXT    NOT NULL DEFAULT '',
  Address         TEXT    NOT NULL DEFAULT '',
  DeviceID        TEXT    NOT NULL DEFAULT '',
  IDType          INTEGER NOT NULL DEFAULT 0,
  Port            INTEGER NOT NULL DEFAULT 0,
  User            TEXT    NOT NULL DEFAULT '',
  Password        TEXT    NOT NULL DEFAULT '',
  ChannelNum      INTEGER NOT NULL DEFAULT 0,
  IsVirtualDevice INTEGER NOT NULL DEFAULT 0,
  FactoryType     INTEGER NOT NULL DEFAULT 0,
  encode          INTEGER NOT NULL DEFAULT 1,
  AgreementType   TEXT    NOT NULL DEFAULT '',
  EquipmentType   TEXT    NOT NULL DEFAULT '',
  LoginType       INTEGER NOT NULL DEFAULT 0,
  P2PID           TEXT    NOT NULL DEFAULT '',
  GroupID         INTEGER NOT NULL DEFAULT 0,
  SupportFaceOP   INTEGER NOT NULL DEFAULT 0
);

-- Channels put into groups (a device's own group, or a group of the tree).
CREATE TABLE TGroupChannel (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  Name       TEXT    NOT NULL DEFAULT '',
  GroupID    INTEGER NOT NULL DEFAULT 0,
  DeviceID   INTEGER NOT NULL DEFAULT 0,
  NO         INTEGER NOT NULL DEFAULT 0,
  StreamType INTEGER NOT NULL DEFAULT 0,
  Reserve2   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TGroupChannel_GroupID ON TGroupChannel(GroupID);
CREATE INDEX TGroupChannel_DeviceID ON TGroupChannel(DeviceID);

-- Eight rights per account and group channel.
CREATE TABLE TChannelRight (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID         INTEGER NOT NULL REFERENCES TUser(ID) ON DELETE CASCADE,
  GroupChannelID INTEGER NOT NULL REFERENCES TGroupChannel(ID) ON DELETE CASCADE,
  LiveView       INTEGER NOT NULL DEFAULT 0,
  PTZControl     INTEGER NOT NULL DEFAULT 0,
  Capture        INTEGER NOT NULL DEFAULT 0,
  Record         INTEGER NOT NULL DEFAULT 0,
  Playback       INTEGER NOT NULL DEFAULT 0,
  DownloadRecord INTEGER NOT NULL DEFAULT 0,
  RemoteRecord   INTEGER NOT NULL DEFAULT 0,
  LocalPlayBack  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TChannelRight_UserID ON TChannelRight(UserID);
CREATE INDEX TChannelRight_GroupChannelID ON TChannelRight(GroupChannelID);

-- Security questions and the hashed answers of the super user.
CREATE TABLE TUserPwdSecurity (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  QuestionID INTEGER NOT NULL DEFAULT 0,
  Answer     TEXT    NOT NULL DEFAULT ''
);

-- Remembered account names of the login dialog.
CREATE TABLE TUserForCMSLogin (
  Name TEXT NOT NULL DEFAULT ''
);

-- Device-login history.
CREATE TABLE TDevForCMSLogin (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  IP         TEXT    NOT NULL DEFAULT '',
  Port       INTEGER NOT NULL DEFAULT 0,
  User       TEXT    NOT NULL DEFAULT '',
  Password   TEXT    NOT NULL DEFAULT '',
  RemeberPwd INTEGER NOT NULL DEFAULT 0,
  LastLogin  INTEGER NOT NULL DEFAULT 0
);

-- Per-channel alarm linkage: four triggers per channel and alarm type.
CREATE TABLE TChannelAlarmConfig (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  ChannelID      INTEGER NOT NULL REFERENCES TGroupChannel(ID) ON DELETE CASCADE,
  TriggerCapture INTEGER NOT NULL DEFAULT 0,
  TriggerRecord  INTEGER NOT NULL DEFAULT 0,
  TriggerPopup   INTEGER NOT NULL DEFAULT 0,
  TriggerSound   INTEGER NOT NULL DEFAULT 0,
  AlarmType      INTEGER NOT NULL DEFAULT 0,
  IntelligentBit INTEGER NOT NULL DEFAULT 0
);
-- One row per channel and alarm type.
CREATE UNIQUE INDEX TChannelAlarmConfig_Unique ON TChannelAlarmConfig(ChannelID, AlarmType);

-- Named alarm strategies, their linkage per alarm type and their channels.
CREATE TABLE TAlarmConfigStrategy (
  ID   INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE TAlarmConfig (
  ID                INTEGER PRIMARY KEY AUTOINCREMENT,
  StrategyID        INTEGER NOT NULL DEFAULT 0,
  TriggerCapture    INTEGER NOT NULL DEFAULT 0,
  TriggerRecord     INTEGER NOT NULL DEFAULT 0,
  TriggerRecordTime INTEGER NOT NULL DEFAULT 1,
  TriggerPopup      INTEGER NOT NULL DEFAULT 0,
  TriggerPopupTime  INTEGER NOT NULL DEFAULT 1,
  TriggerSound      INTEGER NOT NULL DEFAULT 0,
  SoundFilePath     TEXT    NOT NULL DEFAULT '',
  CapturePicCount   INTEGER NOT NULL DEFAULT 0,
  AlarmType         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TAlarmConfig_Strategy ON TAlarmConfig(StrategyID, AlarmType);

CREATE TABLE TChannelAlarmStrategy (
  ChannelID  INTEGER NOT NULL REFERENCES TGroupChannel(ID) ON DELETE CASCADE,
  StrategyID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TChannelAlarmStrategy_Channel ON TChannelAlarmStrategy(ChannelID);
CREATE INDEX TChannelAlarmStrategy_Strategy ON TChannelAlarmStrategy(StrategyID);

-- Logs. Rows outlive the users, groups and channels they name. HappenTime
-- is UTC ("yyyy-MM-dd hh:mm:ss"), so text order is time order; searches
-- go by time, or by user and time (and alarms by type and time, or by
-- channel, group and time). A database whose log table lacks its
-- UserTime index is an older one, whose local times the client converts
-- once (QVLogSchema).
CREATE TABLE TAlarmLog (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID         INTEGER NOT NULL DEFAULT 0,
  GroupID        INTEGER NOT NULL DEFAULT 0,
  GroupDeviceID  INTEGER NOT NULL DEFAULT 0,
  GroupChannelID INTEGER NOT NULL DEFAULT 0,
  HappenTime     TEXT    NOT NULL DEFAULT '',
  LogType        INTEGER NOT NULL DEFAULT 0,
  Content        INTEGER NOT NULL DEFAULT 0,
  Comment        TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX TAlarmLog_HappenTime ON TAlarmLog(HappenTime);
CREATE INDEX TAlarmLog_UserTime ON TAlarmLog(UserID, HappenTime);
CREATE INDEX TAlarmLog_TypeTime ON TAlarmLog(LogType, HappenTime);
CREATE INDEX TAlarmLog_ChannelTime ON TAlarmLog(GroupChannelID, GroupID, HappenTime);

CREATE TABLE TOperationLog (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID         INTEGER NOT NULL DEFAULT 0,
  GroupID        INTEGER NOT NULL DEFAULT -1,
  GroupChannelID INTEGER NOT NULL DEFAULT -1,
  HappenTime     TEXT    NOT NULL DEFAULT '',
  LogType        INTEGER NOT NULL DEFAULT 0,
  Content        TEXT    NOT NULL DEFAULT '',
  Comment        TEXT    NOT NULL DEFAULT '',
  UserName       TEXT    NOT NULL DEFAULT '',
  GroupName      TEXT    NOT NULL DEFAULT '',
  ChannelName    TEXT    NOT NULL DEFAULT '',
  DeviceName     TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX TOperationLog_HappenTime ON TOperationLog(HappenTime);
CREATE INDEX TOperationLog_UserTime ON TOperationLog(UserID, HappenTime);

CREATE TABLE TSystemLog (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID     INTEGER NOT NULL DEFAULT 0,
  HappenTime TEXT    NOT NULL DEFAULT '',
  LogType    INTEGER NOT NULL DEFAULT 0,
  Content    TEXT    NOT NULL DEFAULT '',
  Comment    TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX TSystemLog_HappenTime ON TSystemLog(HappenTime);
CREATE INDEX TSystemLog_UserTime ON TSystemLog(UserID, HappenTime);

-- Local recording: weekly strategies (seven day plans of 48 half-hour cells)
-- and the strategy of each channel (-1 none).
CREATE TABLE TLocalRecordStrategy (
  ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
  Name                  TEXT    NOT NULL DEFAULT '',
  LocalRecordStreamType INTEGER NOT NULL DEFAULT 1,
  RecordType            INTEGER NOT NULL DEFAULT 0,
  TemplateType          INTEGER NOT NULL DEFAULT 0,
  SundayPlan            TEXT    NOT NULL DEFAULT '',
  MondayPlan            TEXT    NOT NULL DEFAULT '',
  TuesdayPlan           TEXT    NOT NULL DEFAULT '',
  WednesdayPlan         TEXT    NOT NULL DEFAULT '',
  ThursdayPlan          TEXT    NOT NULL DEFAULT '',
  FridayPlan            TEXT    NOT NULL DEFAULT '',
  SaturdayPlan          TEXT    NOT NULL DEFAULT '',
  switchFileTime        INTEGER NOT NULL DEFAULT 30
);

CREATE TABLE TLocalRecordSchedule (
  ChannelID  INTEGER NOT NULL REFERENCES TGroupChannel(ID) ON DELETE CASCADE,
  StrategyID INTEGER NOT NULL DEFAULT -1,
  IsChecked  INTEGER NOT NULL DEFAULT 0,
  IsStart    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TLocalRecordSchedule_Channel ON TLocalRecordSchedule(ChannelID);
CREATE INDEX TLocalRecordSchedule_Strategy ON TLocalRecordSchedule(StrategyID);

-- Index of local record files. The program keeps one table per day
-- ("TLocalRecordFileInfo_yyyyMMdd", made by the program with these columns);
-- this one without a day is only ever emptied.
CREATE TABLE TLocalRecordFileInfo (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  GroupDevId INTEGER,
  ChannelId  INTEGER,
  filePath   TEXT,
  SaveTime   TEXT,
  StartTime  TEXT,
  EndTime    TEXT,
  Factory    INTEGER
);

-- Saved views and tours: a view with CruisePlanID -1 is a saved view, any
-- other value makes it a task of that tour.
CREATE TABLE TCruisePlan (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  Name     TEXT    NOT NULL DEFAULT '',
  bDefault INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE TView (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  Name         TEXT    NOT NULL DEFAULT '',
  ScreenIndex  INTEGER NOT NULL DEFAULT 0,
  Time         INTEGER NOT NULL DEFAULT 0,
  CruisePlanID INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX TView_CruisePlanID ON TView(CruisePlanID);

CREATE TABLE TViewChannel (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  ChID         INTEGER NOT NULL DEFAULT 0,
  VideoIndex   INTEGER NOT NULL DEFAULT 0,
  ViewChStream INTEGER NOT NULL DEFAULT 0,
  ViewID       INTEGER NOT NULL REFERENCES TView(ID) ON DELETE CASCADE
);
CREATE INDEX TViewChannel_ViewID ON TViewChannel(ViewID);

-- E-maps with their hot spots (Type 0, a channel) and hot regions (Type 1, a
-- link to another map). ChannelID and LinkMapID stay NULL where unused.
CREATE TABLE TEmap (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Name        TEXT NOT NULL DEFAULT '',
  Path        TEXT NOT NULL DEFAULT '',
  ZoomRate    REAL NOT NULL DEFAULT 0,
  CoordinateX REAL NOT NULL DEFAULT 0,
  CoordinateY REAL NOT NULL DEFAULT 0,
  Width       REAL NOT NULL DEFAULT 0,
  Height      REAL NOT NULL DEFAULT 0
);

CREATE TABLE TEmapObject (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CoordinateX REAL    NOT NULL DEFAULT 0,
  CoordinateY REAL    NOT NULL DEFAULT 0,
  Type        INTEGER NOT NULL DEFAULT 0,
  EmapID      INTEGER NOT NULL REFERENCES TEmap(ID) ON DELETE CASCADE,
  ChannelID   INTEGER,
  LinkMapID   INTEGER,
  Name        TEXT    NOT NULL DEFAULT '',
  ColorName   TEXT    NOT NULL DEFAULT 'Black',
  picType     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TEmapObject_EmapID ON TEmapObject(EmapID);

COMMIT;
