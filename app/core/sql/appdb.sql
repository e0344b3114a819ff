-- The application database: the user-interface texts and the languages they come in.

CREATE TABLE AppTexts (
  TextID INTEGER NOT NULL,
  FK_LangID SMALLINT NOT NULL,
  Text VARCHAR(255),
  PRIMARY KEY (TextID, FK_LangID)
);
CREATE UNIQUE INDEX AppTexts_idxPrimaryKey ON AppTexts (TextID, FK_LangID);
CREATE INDEX AppTexts_ByTextID ON AppTexts (TextID, FK_LangID);
CREATE INDEX AppTexts_FK_LangID ON AppTexts (FK_LangID);

CREATE TABLE Languages (
  LangID INTEGER NOT NULL PRIMARY KEY,
  FK_TextID INTEGER,
  Active BOOLEAN,
  Code VARCHAR(3),
  LCID INTEGER
);
CREATE UNIQUE INDEX Languages_idxPrimaryKey ON Languages (LangID);

INSERT INTO Languages (LangID, Code, LCID, Active, FK_TextID) VALUES
  (1, 'NLD', 1043, 1, 80),
  (2, 'ENU', 1033, 1, 81),
  (3, 'DEU', 1031, 0, 82),
  (4, 'FRA', 1036, 0, 83),
  (5, 'SPN', 1034, 0, 84),
  (6, 'TUR', 1055, 0, 85),
  (7, 'ITA', 1040, 0, 86),
  (8, 'PLK', 1045, 1, 87),
  (9, 'RUS', 1049, 0, 88),
  (10, 'JPN', 1041, 1, 89);
