-- A device export as another station writes it, for trying the device import on the sample
-- definitions: device 2 with a newer name and a memo, its version 1 with a newer kernel, and a
-- new device 5 with two versions (a device type the sample definitions do not have).

INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES
  (1, 2, 46000.5, 'Device export');

INSERT INTO Memos (MemoID, Type, FK_LangID, Created, Modified, Memo) VALUES
  (20, 0, 1, 46000.5, 46000.5, 'Ventilatieregelaar met twee kanalen.'),
  (20, 0, 2, 46000.5, 46000.5, 'Ventilation controller with two channels.'),
  (21, 0, 1, 46000.5, 46000.5, 'Luchtbehandelingsregelaar.'),
  (21, 0, 2, 46000.5, 46000.5, 'Air handling controller.'),
  (22, 0, 2, 46000.5, 46000.5, 'Second release: damper segments.');

INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate) VALUES
  (2, 45000.5, 46000.5, 'ZR-Vent 200 II', 20, 46001.0),
  (5, 46000.5, 46000.5, 'ZR-Lucht 500', 21, 46001.0);

INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID, Config) VALUES
  (11, 45000.5, 46000.5, 2, 1, 14, 0, X'10020100111002060011011111'),
  (12, 46000.5, 46000.5, 5, 1, 20, 0, X'10020100111002060011011111'),
  (13, 46000.5, 46000.5, 5, 2, 21, 22, X'10020100111002060011011111');
