#pragma once
#include "client/LogExportDataExTask.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/client/ExtensionFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

// An export task on a session with one group ("Zone 1", terminal 4) and the parameters the
// export tests write: a plain double with unit "%", a variant and a 16-bit value with NaN codes.
class ExportFixture : public ExtensionFixture {
protected:
    static constexpr std::uint32_t GroupDef = 7;
    std::unique_ptr<TLogExportDataExTask> task;
    TScadaGroupItem* zone = nullptr;
    TDefParameter* rh = nullptr;
    TDefParameter* variant = nullptr;
    TDefParameter* coded = nullptr;
    QTemporaryDir folder;

    void SetUp() override
    {
        OpenSession(146);
        zone = Group(4, 100, 0, QStringLiteral("Zone 1"));
        rh = &defs.AddParameter(GroupDef, 1, 12, 22);
        rh->Caption = QStringLiteral("RH");
        defs.SystemUnits[rh] = QStringLiteral("%");
        variant = &defs.AddParameter(GroupDef, 2, 13, 23);
        variant->Caption = QStringLiteral("Mixed");
        variant->Fields.Typedef = TDefParameterFields::VariantTypedefClass | 3;
        coded = &defs.AddParameter(GroupDef, 3, 14, 6);
        coded->Caption = QStringLiteral("Count");
        defs.Quantities[5] = TDefUnit{QStringLiteral("kPa")};
        extCore.Texts.insert({{4070, QStringLiteral("Avg")},
                              {4071, QStringLiteral("Sum")},
                              {4072, QStringLiteral("Sample")},
                              {30, QStringLiteral("Min.")},
                              {31, QStringLiteral("Max.")},
                              {4074, QStringLiteral("Value")},
                              {4082, QStringLiteral("Save export data")},
                              {139970, QStringLiteral("The export has %1 rows; a worksheet holds no more than %2.")},
                              {139971, QStringLiteral("No temporary file could be made for the workbook.")},
                              {139972, QStringLiteral("The workbook %1 could not be opened.")},
                              {139973, QStringLiteral("The file %1 cannot be created: %2")},
                              {139974, QStringLiteral("The file %1 could not be written completely: %2")},
                              {139975, QStringLiteral("The file %1 could not be saved: %2")}});
        task = std::make_unique<TLogExportDataExTask>(session.get());
    }
    void TearDown() override
    {
        task.reset();
        ExtensionFixture::TearDown();
    }

    static rtl::FormatSettings Dutch()
    {
        rtl::FormatSettings fs;
        fs.DecimalSeparator = ',';
        fs.ThousandSeparator = '.';
        fs.DateSeparator = '-';
        fs.ShortDateFormat = QStringLiteral("d-M-yyyy");
        fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
        return fs;
    }
    // A row at local time `local`.
    TDataRow* Row(double local) { return task->AddRow(LocalToUniversalTime(local)); }
    static double At(int year, int month, int day, int hour = 0, int minute = 0)
    {
        return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, minute, 0, 0);
    }
    // The raw cell of a variant value `x` of quantity `quantity`.
    static void SetVariant(TDataRow& row, int i, std::uint16_t quantity, double x)
    {
        bkv::parvalue::TParValue3 v{};
        bkv::parvalue::TParValue3::create_variant(quantity, 0, &v, x);
        const std::uint64_t word = bkv::parvalue::TParValue3::as_variant_word(&v);
        std::uint8_t bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<std::uint8_t>(word >> (8 * b));
        SetCellRaw(row, i, bytes);
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
