-- The compartments of the demo's climate chambers (615), each with its measured area and its
-- drippers, and the lighting values (471) that a compartment's graph shows.

INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (230, 1, 45100.25, 'Vak'),
  (230, 2, 45100.25, 'Compartment'),
  (231, 1, 45100.25, 'Oppervlak vak'),
  (231, 2, 45100.25, 'Compartment area'),
  (232, 1, 45100.25, 'Watergift vak'),
  (232, 2, 45100.25, 'Compartment water'),
  (233, 1, 45100.25, 'Druppelaars'),
  (233, 2, 45100.25, 'Drippers'),
  (234, 1, 45100.25, 'Lichtsom'),
  (234, 2, 45100.25, 'Light sum'),
  (235, 1, 45100.25, 'Lampvermogen'),
  (235, 2, 45100.25, 'Lamp power');

INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions) VALUES
  (615, 45000.5, 45100.25, 'VAK', 1, 230, 0, 38, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111');

INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount, MaxCount, DefaultLabelTextID, KPT, Changed) VALUES
  (15, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 615, 0, 1, 230, 4000, 40, 160, 0, NULL, 0);

INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed) VALUES
  (301, 45000.5, 45100.25, 45100.25, 615, 29, 29, 29, 0, 1, 0, NULL, NULL, 0, 0, -1, 231, 'P615_29', 10, 1.0, 0, 65535, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (302, 45000.5, 45100.25, 45100.25, 615, 36, 36, 36, 0, 1, 0, NULL, NULL, 0, 0, -1, 232, 'P615_36', 10, 1.0, 0, 10000, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (303, 45000.5, 45100.25, 45100.25, 615, 38, 38, 38, 0, 1, 0, NULL, NULL, 0, 0, -1, 233, 'P615_38', 10, 1.0, 0, 65535, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (304, 45000.5, 45100.25, 45100.25, 471, 135, 135, 135, 0, 1, 0, NULL, NULL, 0, 0, -1, 234, 'P471_135', 10, 1.0, 0, 10000, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (305, 45000.5, 45100.25, 45100.25, 471, 140, 140, 140, 0, 1, 0, NULL, NULL, 0, 0, -1, 235, 'P471_140', 10, 1.0, 0, 10000, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0);
