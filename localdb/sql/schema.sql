-- The definitions database: one table per kind of definition, each opened by one unique index
-- named "<table>_<index>" (the program asks for "idxPrimaryKey", or "idxPrimary" for Devices,
-- DeviceVersions and DefEnums). Keys that the database assigns are AUTOINCREMENT, so a number
-- is never given out twice. Date-times are REAL day numbers since 1899-12-30, booleans 0 and 1,
-- texts UTF-8; KPT columns hold one tree in its binary form.

CREATE TABLE Alarms (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  FK_AppID INTEGER, FK_GroupID INTEGER, AlarmCode INTEGER, Level INTEGER,
  FK_TextID INTEGER, FK_MemoID INTEGER,
  AppVersionStart INTEGER, AppVersionEnd INTEGER,
  Changed INTEGER
);
CREATE UNIQUE INDEX Alarms_idxPrimaryKey ON Alarms (ID);

CREATE TABLE AppGroups (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  OriginalID INTEGER, ParentID INTEGER, Type INTEGER, FK_AppID INTEGER,
  AppVersionStart INTEGER, AppVersionEnd INTEGER,
  FK_GroupID INTEGER, GroupVersion INTEGER, Selected INTEGER, FK_TextID INTEGER,
  "Offset" INTEGER, ParCount INTEGER, MaxCount INTEGER, DefaultLabelTextID INTEGER,
  KPT BLOB,
  Changed INTEGER
);
CREATE UNIQUE INDEX AppGroups_idxPrimaryKey ON AppGroups (ID);

CREATE TABLE Applications (
  AppID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  Class INTEGER, AT INTEGER, FK_TextID INTEGER, FK_MemoID INTEGER,
  InternalName TEXT, Manager TEXT, AlarmIdent TEXT, ExportedDate REAL,
  Versions BLOB
);
CREATE UNIQUE INDEX Applications_idxPrimaryKey ON Applications (AppID);

CREATE TABLE ColorValues (
  ColorValueID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  FK_TextID INTEGER, ColorValue INTEGER, SortIndex INTEGER, CustomColor INTEGER
);
CREATE UNIQUE INDEX ColorValues_idxPrimaryKey ON ColorValues (ColorValueID);

CREATE TABLE Memos (
  MemoID INTEGER NOT NULL, Type INTEGER NOT NULL, FK_LangID INTEGER NOT NULL,
  Created REAL, Modified REAL,
  Memo TEXT
);
CREATE UNIQUE INDEX Memos_idxPrimaryKey ON Memos (MemoID, Type, FK_LangID);

-- The first four columns are read by position.
CREATE TABLE Texts (
  TextID INTEGER NOT NULL, FK_LangID INTEGER NOT NULL, Stamp REAL, Text TEXT
);
CREATE UNIQUE INDEX Texts_idxPrimaryKey ON Texts (TextID, FK_LangID);

CREATE TABLE Devices (
  DeviceType INTEGER NOT NULL,
  Created REAL, Modified REAL,
  Name TEXT, FK_MemoID INTEGER, ExportedDate REAL
);
CREATE UNIQUE INDEX Devices_idxPrimary ON Devices (DeviceType);

CREATE TABLE DeviceVersions (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  DeviceType INTEGER, Version INTEGER, KernelVersion INTEGER, FK_MemoID INTEGER,
  Config BLOB
);
CREATE UNIQUE INDEX DeviceVersions_idxPrimary ON DeviceVersions (ID);

CREATE TABLE DefEnums (
  EnumID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT
);
CREATE UNIQUE INDEX DefEnums_idxPrimary ON DefEnums (EnumID);

CREATE TABLE EnumItems (
  EnumID INTEGER NOT NULL, ItemID INTEGER NOT NULL,
  Created REAL, Modified REAL,
  FK_TextID INTEGER, InternalName TEXT, "Default" INTEGER
);
CREATE UNIQUE INDEX EnumItems_idxPrimaryKey ON EnumItems (EnumID, ItemID);

CREATE TABLE Groups (
  GroupID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  InternalName TEXT, FK_AppID INTEGER, FK_TextID INTEGER, FK_MemoID INTEGER, LastParID INTEGER,
  Versions BLOB
);
CREATE UNIQUE INDEX Groups_idxPrimaryKey ON Groups (GroupID);

CREATE TABLE DefNamedRefs (
  NamedRefID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  FK_AppID INTEGER, SystemName TEXT, FK_TextID INTEGER, FK_MemoID INTEGER,
  Changed INTEGER
);
CREATE UNIQUE INDEX DefNamedRefs_idxPrimaryKey ON DefNamedRefs (NamedRefID);

CREATE TABLE Pars (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL, DefStamp REAL,
  FK INTEGER, PN INTEGER, ParID INTEGER, SortOrder INTEGER, Mask INTEGER, Typedef INTEGER,
  Options INTEGER, SystemUnitID INTEGER, ViewUnitID INTEGER, FK_UnitID INTEGER,
  VersionBegin INTEGER, VersionEnd INTEGER,
  FK_TextID INTEGER, InternalName TEXT, UserPrivilege INTEGER,
  Factor REAL, Min REAL, Max REAL, Increment REAL,
  FK_MemoID INTEGER, FK_EnumID INTEGER, Format TEXT, DefUserMin REAL, DefUserMax REAL,
  Class INTEGER, EnumSelection BLOB, KPT BLOB,
  Changed INTEGER
);
CREATE UNIQUE INDEX Pars_idxPrimaryKey ON Pars (ID);

CREATE TABLE DefParCodes (
  ParCode INTEGER NOT NULL,
  Created REAL, Modified REAL,
  Name TEXT, Enabled INTEGER, FK_TextID INTEGER,
  Changed INTEGER
);
CREATE UNIQUE INDEX DefParCodes_idxPrimaryKey ON DefParCodes (ParCode);

CREATE TABLE Quantities (
  QuantityID INTEGER NOT NULL,
  Name TEXT,
  Created REAL, Modified REAL,
  FK_TextID INTEGER, FK_MemoID INTEGER, FK_UnitID INTEGER, FK_ViewUnitID INTEGER,
  Dimension INTEGER, Visible INTEGER, StdMin REAL, StdMax REAL,
  Changed INTEGER
);
CREATE UNIQUE INDEX Quantities_idxPrimaryKey ON Quantities (QuantityID);

CREATE TABLE Units (
  UnitID INTEGER PRIMARY KEY AUTOINCREMENT,
  Created REAL, Modified REAL,
  FK_TextID INTEGER, Factor REAL, Bias REAL, ImageID INTEGER, Prefixes INTEGER, Format TEXT,
  FK_QuantityID INTEGER, Type INTEGER, Unit TEXT, Position INTEGER,
  Changed INTEGER
);
CREATE UNIQUE INDEX Units_idxPrimaryKey ON Units (UnitID);

CREATE TABLE Images (
  ImageID INTEGER PRIMARY KEY AUTOINCREMENT,
  PNGImage BLOB,
  RefCount INTEGER
);
CREATE UNIQUE INDEX Images_idxPrimaryKey ON Images (ImageID);
