-- An application export as another station writes it, for trying the import on the sample
-- definitions: a new application AT 500 (a main group, the sample's AT 200 as sub-application,
-- a segment function, alarms), a newer version of the sample's group 269 ("Algemeen", used by
-- AT 200 too), enumerations that match local ones (one older, one newer) and a new one, a known
-- and a new unit, a new quantity, texts in Dutch and English and memos. Made on the table layout
-- of the definitions database, with the enumerations' comma texts as the export keeps them.

CREATE TABLE EnumItemsCache (EnumID INTEGER, CommaText BLOB);

INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (56, 1, 46000.5, 'Algemeen'),
  (56, 2, 46000.5, 'General'),
  (75, 1, 45100.25, 'Uit'),
  (75, 2, 45100.25, 'Off'),
  (76, 1, 45100.25, 'Aan'),
  (76, 2, 45100.25, 'On'),
  (77, 1, 46000.5, 'Automatisch'),
  (77, 2, 46000.5, 'Automatic'),
  (78, 1, 46000.5, 'Hand'),
  (78, 2, 46000.5, 'Manual'),
  (500, 1, 46000.5, 'Luchtbehandeling'),
  (500, 2, 46000.5, 'Air handling'),
  (501, 1, 46000.5, 'Luchtbehandeling hoofdgroep'),
  (501, 2, 46000.5, 'Air handling main group'),
  (502, 1, 46000.5, 'Klepsturing'),
  (502, 2, 46000.5, 'Damper control'),
  (503, 1, 46000.5, 'Luchtdebiet'),
  (503, 2, 46000.5, 'Air flow'),
  (504, 1, 46000.5, 'Klepstand'),
  (504, 2, 46000.5, 'Damper position'),
  (505, 1, 46000.5, 'Bedrijfsstand'),
  (505, 2, 46000.5, 'Operating mode'),
  (506, 1, 46000.5, 'Dicht'),
  (506, 2, 46000.5, 'Closed'),
  (507, 1, 46000.5, 'Open'),
  (507, 2, 46000.5, 'Open'),
  (508, 1, 46000.5, 'm³/h'),
  (508, 2, 46000.5, 'm³/h'),
  (509, 1, 46000.5, 'Klepsegment'),
  (509, 2, 46000.5, 'Damper segment'),
  (510, 1, 46000.5, 'Debiet te laag'),
  (510, 2, 46000.5, 'Air flow too low'),
  (511, 1, 46000.5, 'Klep blokkeert'),
  (511, 2, 46000.5, 'Damper blocked'),
  (1003, 1, 46000.5, 'Druk (gemeten)'),
  (1003, 2, 46000.5, 'Pressure (measured)');

INSERT INTO Memos (MemoID, Type, FK_LangID, Created, Modified, Memo) VALUES
  (40, 0, 1, 46000.5, 46000.5, 'Toevoer- en afvoerlucht van een ruimte.'),
  (40, 0, 2, 46000.5, 46000.5, 'Supply and exhaust air of one room.'),
  (41, 0, 1, 46000.5, 46000.5, 'Volumestroom van de lucht.'),
  (41, 0, 2, 46000.5, 46000.5, 'Volume flow of the air.');

-- The comma texts are in Dutch, as the station that wrote them runs in the language the import
-- runs in: lists are known by their words. Enumeration 11 is the sample's "Uit/Aan" and older: it
-- is only mapped. 12 is the sample's mode list with a newer item of the same words: that item is
-- refreshed and the list keeps its words, so a second import finds it again. 13 is new.
INSERT INTO EnumItemsCache (EnumID, CommaText) VALUES
  (11, CAST('"0=Uit","1=Aan"' AS BLOB)),
  (12, CAST('"0=Automatisch","1=Hand","2=Uit"' AS BLOB)),
  (13, CAST('"0=Dicht","1=Open"' AS BLOB));

INSERT INTO DefEnums (EnumID, Name) VALUES
  (11, 'PE_BOOL_T'),
  (12, 'PE_MODE_T'),
  (13, 'PE_DAMPER_T');

INSERT INTO EnumItems (EnumID, ItemID, Created, Modified, FK_TextID, InternalName, "Default") VALUES
  (11, 0, 45000.5, 45000.5, 75, 'OFF', 1),
  (11, 1, 45000.5, 45000.5, 76, 'ON', 0),
  (12, 0, 45000.5, 45100.25, 77, 'AUTO', 1),
  (12, 1, 45000.5, 46000.5, 78, 'MANUAL', 0),
  (12, 2, 45000.5, 45100.25, 75, 'OFF', 0),
  (13, 0, 46000.5, 46000.5, 506, 'CLOSED', 1),
  (13, 1, 46000.5, 46000.5, 507, 'OPEN', 0);

INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID, Dimension, Visible, StdMin, StdMax, Changed) VALUES
  (50, 'Air flow', 46000.5, 46000.5, 0, 41, 21, 0, 3, 1, 0.0, 10000.0, 0);

-- Unit 18 is the sample's "%" (not newer); 21 is new.
INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format, FK_QuantityID, Type, Unit, Position, Changed) VALUES
  (18, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 65536, '0', 1, 0, '%', 0, 0),
  (21, 46000.5, 46000.5, 508, 1.0, 0.0, 0, 65536, '0', 50, 0, 'm³/h', 3, 0);

INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, FK_MemoID, InternalName, Manager, AlarmIdent, ExportedDate, Versions) VALUES
  (7, 46000.5, 46000.5, 1, 500, 500, 40, 'LUCHT', 'ZR', 'LUCH', 46001.0, NULL);

INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions) VALUES
  (269, 45000.5, 46000.5, 'ALGEMEEN', 1, 56, 0, 34, X'1002010011100201001102000000111002020011000064001002010011000000001210F9E54011100202001100000000111002050011000000008805E6401111100202001100006E001002010011000000001210F9E54011100202001100000000111002050011000000008805E640111111'),
  (500, 46000.5, 46000.5, 'LUCHT_HOOFD', 7, 501, 0, 3, NULL),
  (501, 46000.5, 46000.5, 'LUCHT_KLEP', 7, 502, 0, 1, NULL);

-- Group 269 as the sample has it, its pressure parameter newer.
INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options, SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class, EnumSelection, KPT, Changed) VALUES
  (1, 45000.5, 45100.25, 45100.25, 269, 1, 1, 1, 0, 1, 0, NULL, NULL, 0, 0, -1, 101, 'P269_1', 10, 0.1, -100, 1000, 1.0, 3, 0, '0.0', 0.0, 0.0, 0, NULL, NULL, 0),
  (2, 45000.5, 45100.25, 45100.25, 269, 2, 2, 2, 0, 19, 0, NULL, NULL, 0, 0, -1, 102, 'P269_2', 10, 1.0, 0.0, 4294967295.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (3, 45000.5, 46000.5, 46000.5, 269, 3, 3, 3, 0, 6, 0, NULL, NULL, 0, 0, -1, 1003, 'P269_3', 10, 1.0, 0.0, 1000.0, 1.0, 0, 0, '0.00', 0.0, 0.0, 0, NULL, NULL, 0),
  (4, 45000.5, 45100.25, 45100.25, 269, 4, 4, 4, 0, 10, 0, NULL, NULL, 0, 0, -1, 104, 'P269_4', 10, 1.0, 0.0, 1000000000000000.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (5, 45000.5, 45100.25, 45100.25, 269, 5, 5, 5, 0, 256, 0, NULL, NULL, 0, 0, -1, 105, 'P269_5', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (6, 45000.5, 45100.25, 45100.25, 269, 6, 6, 6, 0, 512, 0, NULL, NULL, 0, 0, -1, 106, 'P269_6', 10, 1.0, 0.0, 1, 1.0, 0, 1, '', 0.0, 0.0, 0, X'00000100', NULL, 0),
  (7, 45000.5, 45100.25, 45100.25, 269, 7, 7, 7, 0, 784, 0, NULL, NULL, 0, 0, -1, 107, 'P269_7', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (8, 45000.5, 45100.25, 45100.25, 269, 8, 8, 8, 0, 1040, 0, NULL, NULL, 0, 0, -1, 108, 'P269_8', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (9, 45000.5, 45100.25, 45100.25, 269, 9, 9, 9, 0, 1281, 0, 6, 0, 0, 0, -1, 109, 'P269_9', 10, 0.01, -50, 150, 1.0, 4, 0, '0.0', 0.0, 0.0, 0, NULL, NULL, 0),
  (10, 45000.5, 45100.25, 45100.25, 269, 10, 10, 10, 0, 1536, 0, NULL, NULL, 0, 0, -1, 110, 'P269_10', 10, 1.0, 0.0, 7, 1.0, 0, 3, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (11, 45000.5, 45100.25, 45100.25, 269, 11, 11, 11, 0, 1792, 0, NULL, NULL, 0, 0, -1, 111, 'P269_11', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (12, 45000.5, 45100.25, 45100.25, 269, 12, 12, 12, 0, 2048, 0, NULL, NULL, 0, 0, -1, 112, 'P269_12', 10, 1.0, 0.0, 2, 1.0, 0, 2, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (13, 45000.5, 45100.25, 45100.25, 269, 13, 13, 13, 0, 2304, 0, NULL, NULL, 0, 0, -1, 113, 'P269_13', 10, 1.0, 0.0, 65535, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (14, 45000.5, 45100.25, 45100.25, 269, 14, 14, 14, 0, 2561, 0, 6, 0, 0, 0, -1, 114, 'P269_14', 10, 0.01, 0.0, 20, 1.0, 0, 0, '0.0', 0.0, 0.0, 0, NULL, NULL, 0),
  (15, 45000.5, 45100.25, 45100.25, 269, 15, 15, 15, 0, 2816, 0, NULL, NULL, 0, 0, -1, 115, 'P269_15', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (16, 45000.5, 45100.25, 45100.25, 269, 16, 16, 16, 0, 2824, 0, NULL, NULL, 0, 0, -1, 116, 'P269_16', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (17, 45000.5, 45100.25, 45100.25, 269, 17, 17, 17, 0, 3082, 0, NULL, NULL, 0, 0, -1, 117, 'P269_17', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (18, 45000.5, 45100.25, 45100.25, 269, 18, 18, 18, 0, 3328, 0, NULL, NULL, 0, 0, -1, 118, 'P269_18', 10, 1.0, 0.0, 65535.0, 1.0, 0, 270, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (19, 45000.5, 45100.25, 45100.25, 269, 19, 19, 19, 0, 3330, 0, NULL, NULL, 0, 0, -1, 119, 'P269_19', 10, 1.0, 0.0, 65535.0, 1.0, 0, 270, '', 0.0, 0.0, 0, X'', NULL, 0),
  (20, 45000.5, 45100.25, 45100.25, 269, 20, 20, 20, 0, 3584, 0, NULL, NULL, 0, 0, -1, 120, 'P269_20', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (21, 45000.5, 45100.25, 45100.25, 269, 21, 21, 21, 0, 3856, 0, NULL, NULL, 0, 0, -1, 121, 'P269_21', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (22, 45000.5, 45100.25, 45100.25, 269, 22, 22, 22, 0, 4112, 0, NULL, NULL, 0, 0, -1, 122, 'P269_22', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (23, 45000.5, 45100.25, 45100.25, 269, 23, 23, 23, 0, 4352, 1, NULL, NULL, 0, 0, -1, 123, 'P269_23', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, X'100201001110020A00110200000010020B00112B00000027000000111110020C00112B0000000600000000000000000049C00000000000C062402700000001000000000000000000000000000000000039401110020D0011031111', 0),
  (24, 45000.5, 45100.25, 45100.25, 269, 24, 24, 24, 0, 4608, 0, NULL, NULL, 0, 0, -1, 124, 'P269_24', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (25, 45000.5, 45100.25, 45100.25, 269, 25, 25, 25, 0, 4864, 0, NULL, NULL, 0, 0, -1, 125, 'P269_25', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (26, 45000.5, 45100.25, 45100.25, 269, 26, 26, 26, 0, 5120, 0, NULL, NULL, 0, 0, -1, 126, 'P269_26', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (27, 45000.5, 45100.25, 45100.25, 269, 27, 27, 27, 0, 5376, 0, NULL, NULL, 0, 0, -1, 127, 'P269_27', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (28, 45000.5, 45100.25, 45100.25, 269, 28, 28, 28, 0, 5632, 0, NULL, NULL, 0, 0, -1, 128, 'P269_28', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (29, 45000.5, 45100.25, 45100.25, 269, 29, 29, 29, 0, 1, 0, NULL, NULL, 0, 0, -1, 129, 'P269_29', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 130, NULL, NULL, 0),
  (30, 45000.5, 45100.25, 45100.25, 269, 30, 30, 30, 0, 1, 0, NULL, NULL, 0, 0, -1, 130, 'P269_30', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 162, NULL, NULL, 0),
  (31, 45000.5, 45100.25, 45100.25, 269, 31, 31, 31, 0, 19, 0, 1, 0, 0, 0, -1, 131, 'P269_31', 10, 0.001, 0.0, 25000, 1.0, 7, 0, '0.000', 0.0, 0.0, 0, NULL, X'100201001110020A00110100000010020B001107000000111111', 0),
  (32, 45000.5, 45100.25, 45100.25, 269, 32, 32, 32, 0, 1, 0, NULL, NULL, 0, 6553600, 7208959, 132, 'P269_32', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (37, 45000.5, 45100.25, 45100.25, 269, 33, 33, 33, 0, 1, 0, 8, 0, 0, 0, -1, 137, 'P269_33', 10, 0.1, 0.0, 1000, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, X'100201001110020D0011051111', 0),
  (38, 45000.5, 45100.25, 45100.25, 269, 34, 34, 34, 0, 1, 0, NULL, NULL, 8, 0, -1, 138, 'P269_34', 10, 1.0, 0.0, 65535.0, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (9001, 46000.5, 46000.5, 46000.5, 500, 1, 1, 1, 0, 1, 0, 21, 0, 21, 0, -1, 503, 'P500_1', 10, 1.0, 0.0, 10000.0, 1.0, 41, 0, '0', 0.0, 0.0, 0, NULL, NULL, 0),
  (9002, 46000.5, 46000.5, 46000.5, 500, 2, 2, 2, 0, 512, 0, 0, 0, 0, 0, -1, 505, 'P500_2', 10, 1.0, 0.0, 2, 1.0, 0, 12, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (9003, 46000.5, 46000.5, 46000.5, 500, 3, 3, 3, 0, 1, 0, 18, 18, 18, 0, -1, 0, 'P500_3', 10, 1.0, 0.0, 100, 1.0, 0, 0, '', 0.0, 0.0, 0, NULL, NULL, 0),
  (9004, 46000.5, 46000.5, 46000.5, 501, 1, 1, 1, 0, 512, 0, 0, 0, 0, 0, -1, 504, 'P501_1', 10, 1.0, 0.0, 1, 1.0, 0, 13, '', 0.0, 0.0, 0, NULL, NULL, 0);

-- The structure of AT 500: its main group, AT 200 as sub-application, the damper segment function
-- below the main group, and the shared group 269.
INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart, AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount, MaxCount, DefaultLabelTextID, KPT, Changed) VALUES
  (71, 46000.5, 46000.5, 71, 0, 0, 7, 6553600, -1, 500, 0, 1, 0, 0, 3, 3, 0, NULL, 0),
  (72, 46000.5, 46000.5, 72, 0, 4, 7, 6553600, -1, 200, 0, 1, 0, 0, 0, 0, 0, NULL, 0),
  (73, 46000.5, 46000.5, 73, 71, 5, 7, 6553600, -1, 501, 0, 1, 509, 1, 1, 4, 2, NULL, 0),
  (74, 46000.5, 46000.5, 74, 0, 0, 7, 6553600, -1, 269, 0, 1, 0, 0, 34, 34, 0, NULL, 0);

INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd, Changed) VALUES
  (1, 46000.5, 46000.5, 7, 0, 10, 2, 510, 0, 6553600, -1, 0),
  (2, 46000.5, 46000.5, 0, 500, 11, 1, 511, 0, 6553600, -1, 0);
