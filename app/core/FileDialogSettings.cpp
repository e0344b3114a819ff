/*
 * Reads and writes the one folder setting a file chooser starts from, under form 0. Neither
 * function lets a std::exception reach the caller: a failed read yields the fallback, a failed
 * write is dropped.
 */
#include "app/core/FileDialogSettings.h"

#include "app/core/SettingsRegistry.h"

#include <QFileInfo>

#include <exception>

namespace {

constexpr std::int32_t ProgramForm = 0;

} // namespace

QString InitialFolderFromSetting(const QString& key, const QString& fallback, const QString& current)
{
    try {
        TBrakvelRegistry* registry = GetSettingsRegistry();
        if (!OpenFormSettingsKey(registry, ProgramForm, false))
            return current;
        const bool present = registry->ValueExists(key);
        rtl::Variant value;
        const bool read = ReadRegistryValue(registry, key, value);
        // Closed before the result is looked at, so none of the returns below leaves the key open.
        registry->CloseKey();
        if (!present)
            return current;
        if (const QString* text = value.TryGet<QString>(); read && text)
            return *text;
        // A whole number counts as text: 5 comes back as "5".
        if (const std::int32_t* number = value.TryGet<std::int32_t>(); read && number)
            return QString::number(*number);
        return fallback; // a value that is no text
    } catch (const std::exception&) {
        return fallback;
    }
}

void RememberFolderOf(const QString& key, const QString& file)
{
    try {
        WriteFormSetting(ProgramForm, key, QFileInfo(file).absolutePath());
    } catch (const std::exception&) {
        // Only the next chooser's start depends on it.
    }
}
