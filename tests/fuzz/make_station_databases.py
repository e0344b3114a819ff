#!/usr/bin/env python3
"""Seed files for the start-up database targets: the definitions file (sysdb/) built from the
schema scripts, and the per-user database (userdb/) as the program makes it and damaged in the
ways a user's folder may hold it. Run from the repository root; writes into tests/fuzz/corpus."""
import pathlib
import sqlite3

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests/fuzz/corpus"
SQL = ROOT / "localdb/sql"


def build(path, scripts):
    path.unlink(missing_ok=True)
    db = sqlite3.connect(path)
    db.execute("PRAGMA synchronous=OFF")
    for script in scripts:
        db.executescript(script)
    db.commit()
    db.execute("VACUUM")
    db.close()


def main():
    sysdb = CORPUS / "sysdb"
    sysdb.mkdir(exist_ok=True)
    schema = (SQL / "schema.sql").read_text()
    build(sysdb / "schema-only.sqlite", [schema])
    build(sysdb / "sample.sqlite", [schema, (SQL / "sample.sql").read_text()])
    build(sysdb / "no-definitions-tables.sqlite", ["CREATE TABLE Other (ID INTEGER);"])
    (sysdb / "not-a-database.bin").write_bytes(b"SQLite format 2\0" + bytes(range(256)) * 4)

    userdb = CORPUS / "userdb"
    userdb.mkdir(exist_ok=True)
    blob = ("CREATE TABLE Blob (ID INTEGER, CanServerID INTEGER, Size INTEGER, Stamp REAL, Data BLOB);"
            "CREATE UNIQUE INDEX Blob_idxPrimaryKey ON Blob (CanServerID, ID);")
    build(userdb / "two-blobs.sqlite", [blob, "INSERT INTO Blob VALUES (42, 7, 3, 45000.25, x'010203');"
                                              "INSERT INTO Blob VALUES (1, 1, 999, 'stamp', NULL);"])
    build(userdb / "blob-table-of-other-columns.sqlite", ["CREATE TABLE Blob (Name TEXT);"])
    build(userdb / "blob-is-a-view.sqlite", ["CREATE TABLE T (ID INTEGER); CREATE VIEW Blob AS SELECT * FROM T;"])
    build(userdb / "no-blob-table.sqlite", ["CREATE TABLE Settings (Name TEXT, Value TEXT);"])
    (userdb / "empty.sqlite").write_bytes(b"")
    (userdb / "not-a-database.bin").write_bytes(b"not a database at all\n" * 20)


if __name__ == "__main__":
    main()
