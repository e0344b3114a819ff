#pragma once

class TDefUnit;
class TSysDB;

// Moves everything that uses unit `from` to unit `to` and deletes `from`, in one transaction:
// every parameter definition whose system or view unit it is (written once per unit field, so
// twice when it is both, once more when it is the parameter's own view unit for a quantity),
// every quantity whose system or view unit it is, then the unit itself.
// When a write or the delete fails, the file is rolled back, the records in memory are put back
// and the error is raised (std::runtime_error).
void MergeUnits(TSysDB& sysDB, TDefUnit* from, TDefUnit* to);
