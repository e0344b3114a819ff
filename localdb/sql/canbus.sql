-- The boards on the demo terminals' buses: four device types with the flash banks and the
-- capabilities the set-up window reads (bit 0 flashing, bit 2 configuration page, bit 7
-- application set-up page). Version = the hardware revision x 100.
INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate) VALUES
  (22, 45000.5, 45100.25, 'ZR-IO 22', 0, 0.0),
  (23, 45000.5, 45100.25, 'ZR-Sensor 23', 0, 0.0),
  (28, 45000.5, 45100.25, 'ZR-Motor 28', 0, 0.0),
  (31, 45000.5, 45100.25, 'ZR-Relais 31', 0, 0.0);

-- 22: two banks 0x4000-0x3FFFF and 0x80000-0x9FFFF, flashing, configuration and application set-up;
-- 23: one bank 0x2000-0xFFFF, flashing only; 28 revision 1.10: configuration page; 31: nothing.
INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID, Config) VALUES
  (2201, 45000.5, 45100.25, 22, 100, 420, 0, X'1002010011100201001101111002020011020011100203001110020100110000000011100202001100400000111002030011FFFF03001111100203001110020100110100000011100202001100000800111002030011FFFF090011111002060011011110020A0011011111'),
  (2301, 45000.5, 45100.25, 23, 100, 410, 0, X'1002010011100201001101111002020011010011100203001110020100110000000011100202001100200000111002030011FFFF0000111111'),
  (2801, 45000.5, 45100.25, 28, 110, 400, 0, X'10020100111002060011011111'),
  (3101, 45000.5, 45100.25, 31, 100, 300, 0, X'100201001111');
