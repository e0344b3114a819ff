-- The climate chambers of the demo installation, applied after the sample: a chamber (462) with
-- its lamps (941) and irrigation (471), for the greenhouse application the
-- demo's terminals run (AT 100, the last application of that type).

INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (200, 1, 45100.25, 'Klimaatcel'),
  (200, 2, 45100.25, 'Climate chamber'),
  (201, 1, 45100.25, 'Belichting'),
  (201, 2, 45100.25, 'Lighting'),
  (202, 1, 45100.25, 'Watergift'),
  (202, 2, 45100.25, 'Irrigation'),
  (204, 1, 45100.25, 'Koppelnummer'),
  (204, 2, 45100.25, 'Link number'),
  (205, 1, 45100.25, 'Celtemperatuur'),
  (205, 2, 45100.25, 'Chamber temperature'),
  (206, 1, 45100.25, 'Relatieve vochtigheid'),
  (206, 2, 45100.25, 'Relative humidity'),
  (207, 1, 45100.25, 'Strategie temperatuur'),
  (207, 2, 45100.25, 'Temperature strategy'),
  (208, 1, 45100.25, 'Strategie vochtigheid'),
  (208, 2, 45100.25, 'Humidity strategy'),
  (209, 1, 45100.25, 'Celstatus'),
  (209, 2, 45100.25, 'Chamber state'),
  (210, 1, 45100.25, 'Celnummer'),
  (210, 2, 45100.25, 'Chamber number'),
  (211, 1, 45100.25, 'Lampen aan'),
  (211, 2, 45100.25, 'Lamps on'),
  (212, 1, 45100.25, 'Lichtniveau'),
  (212, 2, 45100.25, 'Light level'),
  (213, 1, 45100.25, 'Lampgroepen'),
  (213, 2, 45100.25, 'Lamp groups'),
  (214, 1, 45100.25, 'Gekoppelde cel'),
  (214, 2, 45100.25, 'Linked chamber'),
  (215, 1, 45100.25, 'Watergift vandaag'),
  (215, 2, 45100.25, 'Water given today'),
  (216, 1, 45100.25, 'CO2-meting'),
  (216, 2, 45100.25, 'CO2 reading'),
  (217, 1, 45100.25, 'Gekoppelde belichting'),
  (217, 2, 45100.25, 'Linked lighting'),
  (218, 1, 45100.25, 'Lichtgroep'),
  (218, 2, 45100.25, 'Light group'),
  (219, 1, 45100.25, 'Volume'),
  (219, 2, 45100.25, 'Volume');

-- The water given is counted in litres.
INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID, Dimension, Visible, StdMin, StdMax, Changed) VALUES
  (62, 'Volume', 45000.5, 45100.25, 219, 0, 62, 62, 0, 1, 0.0, 10000.0, 0);

INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format, FK_QuantityID, Type, Unit, Position, Changed) VALUES
  (62, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 65536, '0', 62, 0, 'l', 3, 0);

INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions) VALUES
  (462, 45000.5, 45100.25, 'KLIMAATCEL', 1, 200, 0, 51, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111'),
  (941, 45000.5, 45100.25, 'BELICHTING', 1, 201, 0, 24, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111'),
  (471, 45000.5, 45100.25, 'WATERGIFT', 1, 202, 0, 142, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111');

INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount, MaxCount, DefaultLabelTextID, KPT, Changed) VALUES
  (12, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 462, 0, 1, 200, 1000, 60, 240, 0, NULL, 0),
  (13, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 941, 0, 1, 201, 2000, 30, 120, 0, NULL, 0),
  (14, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 471, 0, 1, 202, 3000, 150, 300, 0, NULL, 0);

INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed) VALUES
  (121, 45000.5, 45100.25, 45100.25, 462, 0, 0, 0, 0, 1, 0, NULL, NULL, 0, 0, -1, 204, 'P462_0', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (122, 45000.5, 45100.25, 45100.25, 462, 1, 1, 1, 0, 1281, 0, 6, 0, 0, 0, -1, 205, 'P462_1', 5130, 0.01, -50, 150, 1.0, 0, 0, '0.0', 0.0, 0.0, 0, NULL, NULL, 0),
  (123, 45000.5, 45100.25, 45100.25, 462, 3, 3, 3, 0, 1, 2, 8, 0, 0, 0, -1, 206, 'P462_3', 10250, 1.0, 0, 100, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (124, 45000.5, 45100.25, 45100.25, 462, 11, 11, 11, 0, 1, 0, NULL, NULL, 0, 0, -1, 207, 'P462_11', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 130, NULL, NULL, 0),
  (125, 45000.5, 45100.25, 45100.25, 462, 12, 12, 12, 0, 1, 0, NULL, NULL, 0, 0, -1, 208, 'P462_12', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (126, 45000.5, 45100.25, 45100.25, 462, 30, 30, 30, 0, 512, 0, NULL, NULL, 0, 0, -1, 209, 'P462_30', 10250, 1.0, 0, 2, 1.0, 0, 2, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (134, 45000.5, 45100.25, 45100.25, 462, 20, 20, 20, 0, 4352, 0, NULL, NULL, 0, 0, -1, 216, 'P462_20', 10250, 1.0, 0, 5000, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (135, 45000.5, 45100.25, 45100.25, 462, 21, 21, 21, 0, 3330, 0, NULL, NULL, 0, 0, -1, 217, 'P462_21', 10, 1.0, 0, 65535, 1.0, 0, 941, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (136, 45000.5, 45100.25, 45100.25, 462, 22, 22, 22, 0, 3328, 0, NULL, NULL, 0, 0, -1, 218, 'P462_22', 10, 1.0, 0, 65535, 1.0, 0, 941, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (127, 45000.5, 45100.25, 45100.25, 462, 51, 51, 51, 0, 1, 0, NULL, NULL, 0, 0, -1, 210, 'P462_51', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (128, 45000.5, 45100.25, 45100.25, 941, 0, 0, 0, 0, 1, 0, NULL, NULL, 0, 0, -1, 211, 'P941_0', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (129, 45000.5, 45100.25, 45100.25, 941, 1, 1, 1, 0, 1, 0, 8, 0, 0, 0, -1, 212, 'P941_1', 5130, 1.0, 0, 100, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (130, 45000.5, 45100.25, 45100.25, 941, 8, 8, 8, 0, 1, 0, NULL, NULL, 0, 0, -1, 213, 'P941_8', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (131, 45000.5, 45100.25, 45100.25, 941, 24, 24, 24, 0, 1, 0, NULL, NULL, 0, 0, -1, 214, 'P941_24', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (132, 45000.5, 45100.25, 45100.25, 471, 45, 45, 45, 0, 1, 0, NULL, NULL, 0, 0, -1, 214, 'P471_45', 10250, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (133, 45000.5, 45100.25, 45100.25, 471, 142, 142, 142, 0, 1, 0, 62, 0, 0, 0, -1, 215, 'P471_142', 5130, 1.0, 0, 10000, 1.0, 0, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0);
