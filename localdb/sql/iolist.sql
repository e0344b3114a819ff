-- The IO cabinet of the demo installation, after strategy.sql: the IO boards its bus holds (types
-- 4, 12, 13, 14 and 21 have IO channels), its input and output groups as segment functions 31.0 and
-- 31.1 of the climate application (an input's measured value and scaled range, and the range of
-- the value an output follows, are variants: they carry the quantity of what they measure or
-- drive), a group of references to IO points with the IO units 156 to
-- 159 and doubtful ones (units 282 to 286), the input and output type enumerations, and the
-- service group (709) whose parameter 16 keeps a terminal in service mode.

INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (470, 1, 45100.25, 'IO ingang'),
  (470, 2, 45100.25, 'IO input'),
  (471, 1, 45100.25, 'IO uitgang'),
  (471, 2, 45100.25, 'IO output'),
  (472, 1, 45100.25, 'IO koppelingen'),
  (472, 2, 45100.25, 'IO references'),
  (473, 1, 45100.25, 'Service'),
  (473, 2, 45100.25, 'Service'),
  (474, 1, 45100.25, 'In gebruik'),
  (474, 2, 45100.25, 'In use'),
  (475, 1, 45100.25, 'Online'),
  (475, 2, 45100.25, 'Online'),
  (476, 1, 45100.25, 'Aansluiting'),
  (476, 2, 45100.25, 'Connection'),
  (477, 1, 45100.25, 'Ingangstype'),
  (477, 2, 45100.25, 'Input type'),
  (478, 1, 45100.25, 'Bedrijf'),
  (478, 2, 45100.25, 'Operation'),
  (479, 1, 45100.25, 'Minimum'),
  (479, 2, 45100.25, 'Minimum'),
  (480, 1, 45100.25, 'Maximum'),
  (480, 2, 45100.25, 'Maximum'),
  (481, 1, 45100.25, 'Meetinterval'),
  (481, 2, 45100.25, 'Measuring interval'),
  (482, 1, 45100.25, 'Meetwaarde'),
  (482, 2, 45100.25, 'Measured value'),
  (483, 1, 45100.25, 'In gebruik'),
  (483, 2, 45100.25, 'In use'),
  (484, 1, 45100.25, 'Online'),
  (484, 2, 45100.25, 'Online'),
  (485, 1, 45100.25, 'Aansluiting'),
  (485, 2, 45100.25, 'Connection'),
  (486, 1, 45100.25, 'Uitgangstype'),
  (486, 2, 45100.25, 'Output type'),
  (489, 1, 45100.25, 'Kasluchtsensor'),
  (489, 2, 45100.25, 'Greenhouse air sensor'),
  (490, 1, 45100.25, 'Deurcontact melding'),
  (490, 2, 45100.25, 'Door contact alarm'),
  (491, 1, 45100.25, 'Verwarmingsklep sturing'),
  (491, 2, 45100.25, 'Heating valve drive'),
  (492, 1, 45100.25, 'Circulatiepomp'),
  (492, 2, 45100.25, 'Circulation pump'),
  (493, 1, 45100.25, 'Stralingsmeter'),
  (493, 2, 45100.25, 'Radiation meter'),
  (494, 1, 45100.25, 'Regenmelder'),
  (494, 2, 45100.25, 'Rain detector'),
  (495, 1, 45100.25, 'Windrichting'),
  (495, 2, 45100.25, 'Wind direction'),
  (496, 1, 45100.25, 'Luchtraam positie'),
  (496, 2, 45100.25, 'Vent position'),
  (497, 1, 45100.25, 'Service mode tijd'),
  (497, 2, 45100.25, 'Service mode time'),
  (498, 1, 45100.25, '0-10 V'),
  (498, 2, 45100.25, '0-10 V'),
  (499, 1, 45100.25, '4-20 mA'),
  (499, 2, 45100.25, '4-20 mA'),
  (500, 1, 45100.25, 'PT1000'),
  (500, 2, 45100.25, 'PT1000'),
  (501, 1, 45100.25, 'Digitaal'),
  (501, 2, 45100.25, 'Digital'),
  (502, 1, 45100.25, 'NTC'),
  (502, 2, 45100.25, 'NTC'),
  (503, 1, 45100.25, 'Teller'),
  (503, 2, 45100.25, 'Counter'),
  (504, 1, 45100.25, 'Puls'),
  (504, 2, 45100.25, 'Pulse'),
  (505, 1, 45100.25, '0-10 V'),
  (505, 2, 45100.25, '0-10 V'),
  (506, 1, 45100.25, 'Relais'),
  (506, 2, 45100.25, 'Relay'),
  (507, 1, 45100.25, 'PWM'),
  (507, 2, 45100.25, 'PWM'),
  (8400, 1, 45100.25, 'Begrenzen'),
  (8400, 2, 45100.25, 'Clipping'),
  (8402, 1, 45100.25, 'Uitgang minimum'),
  (8402, 2, 45100.25, 'Output minimum'),
  (8403, 1, 45100.25, 'Uitgang maximum'),
  (8403, 2, 45100.25, 'Output maximum'),
  (8404, 1, 45100.25, 'Gebruikt minimum'),
  (8404, 2, 45100.25, 'Used minimum'),
  (8405, 1, 45100.25, 'Gebruikt maximum'),
  (8405, 2, 45100.25, 'Used maximum'),
  (8406, 1, 45100.25, 'Snelheid'),
  (8406, 2, 45100.25, 'Speed'),
  (8407, 1, 45100.25, 'Lengte'),
  (8407, 2, 45100.25, 'Length'),
  (8408, 1, 45100.25, 'Uitgangswaarde'),
  (8408, 2, 45100.25, 'Output value'),
  (8409, 1, 45100.25, 'Uitgangsinterval'),
  (8409, 2, 45100.25, 'Output interval'),
  (8410, 1, 45100.25, 'Ingang minimum'),
  (8410, 2, 45100.25, 'Input minimum'),
  (8411, 1, 45100.25, 'Ingang maximum'),
  (8411, 2, 45100.25, 'Input maximum');

-- The quantities of the cabinet's inputs besides temperature and percentage: each input's value
-- carries its own quantity, so its scaled range shows in the unit of what it measures.
INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID, Dimension, Visible, StdMin, StdMax, Changed) VALUES
  (60, 'Speed', 45000.5, 45100.25, 8406, 0, 60, 60, 0, 1, 0.0, 50.0, 0),
  (61, 'Length', 45000.5, 45100.25, 8407, 0, 61, 61, 0, 1, 0.0, 1000.0, 0);

INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format, FK_QuantityID, Type, Unit, Position, Changed) VALUES
  (60, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 65536, '0.0', 60, 0, 'm/s', 3, 0),
  (61, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 65536, '0', 61, 0, 'cm', 3, 0);

INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate) VALUES
  (4, 45000.5, 45100.25, 'ZR-IO 4', 0, 0.0),
  (12, 45000.5, 45100.25, 'ZR-Analoog 12', 0, 0.0),
  (13, 45000.5, 45100.25, 'ZR-Meteo 13', 0, 0.0),
  (14, 45000.5, 45100.25, 'ZR-Kleppen 14', 0, 0.0),
  (21, 45000.5, 45100.25, 'ZR-IO 21', 0, 0.0);

INSERT INTO DefEnums (EnumID, Name) VALUES
  (10, 'IO_INPUT_TYPE_T'),
  (11, 'IO_OUTPUT_TYPE_T');

INSERT INTO EnumItems (EnumID, ItemID, Created, Modified, FK_TextID, InternalName, "Default") VALUES
  (10, 1, 45000.5, 45100.25, 498, 'V010', 1),
  (10, 2, 45000.5, 45100.25, 499, 'MA420', 0),
  (10, 3, 45000.5, 45100.25, 500, 'PT1000', 0),
  (10, 4, 45000.5, 45100.25, 501, 'DIGITAL', 0),
  (10, 5, 45000.5, 45100.25, 502, 'NTC', 0),
  (10, 6, 45000.5, 45100.25, 503, 'COUNTER', 0),
  (10, 7, 45000.5, 45100.25, 504, 'PULSE', 0),
  (11, 1, 45000.5, 45100.25, 505, 'V010', 1),
  (11, 2, 45000.5, 45100.25, 506, 'RELAY', 0),
  (11, 3, 45000.5, 45100.25, 507, 'PWM', 0);

INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions) VALUES
  (3101, 45000.5, 45100.25, 'IO_INGANG', 5, 470, 0, 16, NULL),
  (3102, 45000.5, 45100.25, 'IO_UITGANG', 5, 471, 0, 14, NULL),
  (3103, 45000.5, 45100.25, 'IO_KOPPELING', 1, 472, 0, 8, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111'),
  (709, 45000.5, 45100.25, 'SERVICE', 1, 473, 0, 16, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111');

INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount, MaxCount, DefaultLabelTextID, KPT, Changed) VALUES
  (80, 45000.5, 45100.25, 0, 0, 5, 4, 6553600, -1, 3101, 1, 1, 470, 7936, 16, 64, 0, NULL, 0),
  (81, 45000.5, 45100.25, 0, 0, 5, 4, 6553600, -1, 3102, 1, 1, 471, 7937, 14, 64, 0, NULL, 0),
  (82, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 3103, 0, 1, 472, 6500, 20, 4, 0, NULL, 0),
  (83, 45000.5, 45100.25, 0, 0, 0, 4, 0, -1, 709, 0, 1, 473, 6600, 20, 1, 0, NULL, 0);

INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed) VALUES
  (950, 45000.5, 45100.25, 45100.25, 3101, 1, 1, 1, 0, 0, 0, NULL, NULL, 0, 0, -1, 474, 'P3101_1', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (951, 45000.5, 45100.25, 45100.25, 3101, 2, 2, 2, 0, 0, 0, NULL, NULL, 0, 0, -1, 475, 'P3101_2', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (952, 45000.5, 45100.25, 45100.25, 3101, 3, 3, 3, 0, 258, 0, NULL, NULL, 0, 0, -1, 476, 'P3101_3', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (953, 45000.5, 45100.25, 45100.25, 3101, 5, 5, 5, 0, 512, 0, NULL, NULL, 0, 0, -1, 477, 'P3101_5', 7690, 1.0, 0, 65535, 1.0, 0, 10, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (954, 45000.5, 45100.25, 45100.25, 3101, 6, 6, 6, 0, 512, 0, NULL, NULL, 0, 0, -1, 478, 'P3101_6', 7690, 1.0, 0, 65535, 1.0, 0, 2, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (955, 45000.5, 45100.25, 45100.25, 3101, 10, 10, 10, 0, 1, 0, NULL, NULL, 0, 0, -1, 479, 'P3101_10', 7690, 1.0, -1000, 1000, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (956, 45000.5, 45100.25, 45100.25, 3101, 11, 11, 11, 0, 1, 0, NULL, NULL, 0, 0, -1, 480, 'P3101_11', 7690, 1.0, -1000, 1000, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (957, 45000.5, 45100.25, 45100.25, 3101, 15, 15, 15, 0, 1, 0, NULL, NULL, 0, 0, -1, 8404, 'P3101_15', 7690, 1.0, -1000, 1000, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (958, 45000.5, 45100.25, 45100.25, 3101, 12, 12, 12, 0, 4352, 0, NULL, NULL, 0, 0, -1, 8402, 'P3101_12', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8400, 45000.5, 45100.25, 45100.25, 3101, 7, 7, 7, 0, 0, 0, NULL, NULL, 0, 0, -1, 8400, 'P3101_7', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8401, 45000.5, 45100.25, 45100.25, 3101, 8, 8, 8, 0, 4352, 0, NULL, NULL, 0, 0, -1, 482, 'P3101_8', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8402, 45000.5, 45100.25, 45100.25, 3101, 9, 9, 9, 0, 3856, 0, NULL, NULL, 0, 0, -1, 481, 'P3101_9', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8403, 45000.5, 45100.25, 45100.25, 3101, 13, 13, 13, 0, 4352, 0, NULL, NULL, 0, 0, -1, 8403, 'P3101_13', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8404, 45000.5, 45100.25, 45100.25, 3101, 16, 16, 16, 0, 1, 0, NULL, NULL, 0, 0, -1, 8405, 'P3101_16', 7690, 1.0, -1000, 1000, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (959, 45000.5, 45100.25, 45100.25, 3102, 1, 1, 1, 0, 0, 0, NULL, NULL, 0, 0, -1, 483, 'P3102_1', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (960, 45000.5, 45100.25, 45100.25, 3102, 2, 2, 2, 0, 0, 0, NULL, NULL, 0, 0, -1, 484, 'P3102_2', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (961, 45000.5, 45100.25, 45100.25, 3102, 3, 3, 3, 0, 256, 0, NULL, NULL, 0, 0, -1, 485, 'P3102_3', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 65535, 0, NULL, NULL, 0),
  (962, 45000.5, 45100.25, 45100.25, 3102, 6, 6, 6, 0, 512, 0, NULL, NULL, 0, 0, -1, 486, 'P3102_6', 7690, 1.0, 0, 65535, 1.0, 0, 11, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (963, 45000.5, 45100.25, 45100.25, 3102, 7, 7, 7, 0, 1, 0, NULL, NULL, 0, 0, -1, 8408, 'P3102_7', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8405, 45000.5, 45100.25, 45100.25, 3102, 8, 8, 8, 0, 1, 0, NULL, NULL, 0, 0, -1, 8409, 'P3102_8', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (964, 45000.5, 45100.25, 45100.25, 3102, 9, 9, 9, 0, 4352, 0, NULL, NULL, 0, 0, -1, 8410, 'P3102_9', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8406, 45000.5, 45100.25, 45100.25, 3102, 11, 11, 11, 0, 4352, 0, NULL, NULL, 0, 0, -1, 8411, 'P3102_11', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8407, 45000.5, 45100.25, 45100.25, 3102, 13, 13, 13, 0, 1, 0, NULL, NULL, 0, 0, -1, 8402, 'P3102_13', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8408, 45000.5, 45100.25, 45100.25, 3102, 14, 14, 14, 0, 1, 0, NULL, NULL, 0, 0, -1, 8403, 'P3102_14', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (965, 45000.5, 45100.25, 45100.25, 3103, 1, 1, 1, 0, 258, 0, 156, NULL, 0, 0, -1, 489, 'P3103_1', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (966, 45000.5, 45100.25, 45100.25, 3103, 2, 2, 2, 0, 258, 0, 157, NULL, 0, 0, -1, 490, 'P3103_2', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (967, 45000.5, 45100.25, 45100.25, 3103, 3, 3, 3, 0, 258, 0, 158, NULL, 0, 0, -1, 491, 'P3103_3', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (968, 45000.5, 45100.25, 45100.25, 3103, 4, 4, 4, 0, 258, 0, 159, NULL, 0, 0, -1, 492, 'P3103_4', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (969, 45000.5, 45100.25, 45100.25, 3103, 5, 5, 5, 0, 258, 0, 282, NULL, 0, 0, -1, 493, 'P3103_5', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (970, 45000.5, 45100.25, 45100.25, 3103, 6, 6, 6, 0, 258, 0, 286, NULL, 0, 0, -1, 494, 'P3103_6', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (971, 45000.5, 45100.25, 45100.25, 3103, 7, 7, 7, 0, 258, 0, 283, NULL, 0, 0, -1, 495, 'P3103_7', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (972, 45000.5, 45100.25, 45100.25, 3103, 8, 8, 8, 0, 258, 0, 285, NULL, 0, 0, -1, 496, 'P3103_8', 7690, 1.0, 0, 4294967295.0, 1.0, 0, 0, '', 0.0, 4294967295.0, 0, NULL, NULL, 0),
  (973, 45000.5, 45100.25, 45100.25, 709, 16, 16, 16, 0, 0, 0, NULL, NULL, 0, 0, -1, 497, 'P709_16', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0);

-- The QV register group (761): one register of a controller's Modbus slave map, a segment function
-- (297) group of the dosing controllers' terminal; the register tool writes its parameters 1 to 5,
-- 7 and 8 with the service engineer's level.
INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (508, 1, 45100.25, 'QV register'),
  (508, 2, 45100.25, 'QV register'),
  (509, 1, 45100.25, 'In gebruik'),
  (509, 2, 45100.25, 'In use'),
  (510, 1, 45100.25, 'Link laag'),
  (510, 2, 45100.25, 'Link low'),
  (511, 1, 45100.25, 'Link midden'),
  (511, 2, 45100.25, 'Link middle'),
  (512, 1, 45100.25, 'Link hoog'),
  (512, 2, 45100.25, 'Link high'),
  (513, 1, 45100.25, 'Parameternummer'),
  (513, 2, 45100.25, 'Parameter number'),
  (514, 1, 45100.25, 'Registeroffset'),
  (514, 2, 45100.25, 'Register offset'),
  (515, 1, 45100.25, 'Schrijfbaar'),
  (515, 2, 45100.25, 'Writable');

INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions) VALUES
  (761, 45000.5, 45100.25, 'QV_REGISTER', 5, 508, 0, 8, NULL);

INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount, MaxCount, DefaultLabelTextID, KPT, Changed) VALUES
  (84, 45000.5, 45100.25, 0, 0, 5, 4, 6553600, -1, 761, 1, 1, 508, 297, 8, 400, 0, NULL, 0);

INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed) VALUES
  (986, 45000.5, 45100.25, 45100.25, 761, 1, 1, 1, 0, 0, 0, NULL, NULL, 0, 0, -1, 509, 'P761_1', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (987, 45000.5, 45100.25, 45100.25, 761, 2, 2, 2, 0, 0, 0, NULL, NULL, 0, 0, -1, 510, 'P761_2', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (988, 45000.5, 45100.25, 45100.25, 761, 3, 3, 3, 0, 0, 0, NULL, NULL, 0, 0, -1, 511, 'P761_3', 7690, 1.0, 0, 255, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (989, 45000.5, 45100.25, 45100.25, 761, 4, 4, 4, 0, 0, 0, NULL, NULL, 0, 0, -1, 512, 'P761_4', 7690, 1.0, 0, 255, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (990, 45000.5, 45100.25, 45100.25, 761, 5, 5, 5, 0, 0, 0, NULL, NULL, 0, 0, -1, 513, 'P761_5', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (991, 45000.5, 45100.25, 45100.25, 761, 7, 7, 7, 0, 0, 0, NULL, NULL, 0, 0, -1, 514, 'P761_7', 7690, 1.0, 0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (992, 45000.5, 45100.25, 45100.25, 761, 8, 8, 8, 0, 0, 0, NULL, NULL, 0, 0, -1, 515, 'P761_8', 7690, 1.0, 0, 1, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0);
