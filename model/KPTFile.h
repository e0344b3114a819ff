#pragma once
#include "model/KPTObject.h"

#include <QString>
#include <memory>

// Reads a file holding one serialised tree (".kpt", ".kptcs"). Null when no file of that name
// exists, and null when the file does not hold a tree that can be taken (the reason goes to
// `error` when given); rtl::Exception when the file exists but cannot be opened.
std::unique_ptr<TKPTObject> LoadKPTFile(const QString& fileName, QString* error = nullptr);
