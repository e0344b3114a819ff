/*
 * Builds the terminal data that the input/output list tests read: a temporary copy of the
 * definitions database, an empty group list and a map of parameter definitions. A test adds
 * definitions, groups and values, then hands the list to a generator. Each group made here keeps a
 * plain pointer to the shared map, so the map has to outlive the groups. The static makers pack
 * numbers into parameter values, so that a point or a setting fits on one line of a test.
 */
#pragma once
#include "client/ImplScadaGroupsList.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/ParValue3.h"
#include "reports/iolist/IOListGenerator.h"
#include "tests/support/MapParameterList.h"
#include "tests/support/SampleSysDB.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// A terminal's group list built by hand over the sample definitions database, with one set of
// parameter definitions (by ParID) shared by all its groups.
class IOListFixture : public ::testing::Test {
protected:
    using TParValue3 = bkv::parvalue::TParValue3;

    MapParameterList definitions;

    // Declared before the database, so that destruction in reverse order removes the directory
    // last.
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    std::unique_ptr<TImplScadaGroupsList> groups;
    std::uint32_t nextGroupId = 100;

    void SetUp() override
    {
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        // A failed copy ends SetUp here. GoogleTest then skips the test body but still calls
        // TearDown, which copes because both pointers are still null.
        ASSERT_TRUE(CopySampleSysDB(copy));
        sysdb = std::make_unique<TSysDB>(true, copy);
        sysdb->SetLanguage(2);
        groups = std::make_unique<TImplScadaGroupsList>(nullptr);
        groups->TerminalName = QStringLiteral("Term7");
    }

    void TearDown() override
    {
        // The groups go first because they point to the definitions released next.
        groups.reset();
        for (auto& [id, def] : definitions.defs)
            def->Release();
        sysdb.reset();
    }

    // A parameter definition with that unit and caption for every group.
    void Def(std::uint32_t parId, std::int32_t unit, const QString& caption = QString())
    {
        auto* def = new TDefParameter();
        // The map holds this one reference; TearDown gives it back, or the replacement below does.
        def->AddRef();
        def->ParID = parId;
        def->PN = static_cast<std::uint16_t>(parId);
        def->SystemUnitID = unit;
        def->Caption = caption;
        def->CaptionCurrent = true;
        // A second definition for the same ParID overwrites the pointer, so the old one has to be
        // released while it can still be reached.
        if (auto old = definitions.defs.find(parId); old != definitions.defs.end())
            old->second->Release();
        definitions.defs[parId] = def;
    }

    // The next group of the list; segment function (high, low).
    TImplScadaGroupItem* Group(std::uint8_t high, std::uint8_t low, const QString& name)
    {
        TImplScadaGroupItem* group = groups->GetOrAddServerGroup(7, nextGroupId++, 0);
        group->Kind = 1;
        group->Name = name;
        // The segment function fills the upper 16 bits and the list size, counted after the
        // insertion, the lower ones: a first group made with (31, 0) gets 0x1F000001.
        group->IndexWord = static_cast<std::uint32_t>(high << 8 | low) << 16 | static_cast<std::uint32_t>(groups->Count());
        group->DefParameters = &definitions;
        return group;
    }

    static void Set(TImplScadaGroupItem* group, std::uint32_t parId, const TParValue3& v)
    {
        // Created only when missing, so values set earlier on the group stay.
        if (!group->Values)
            group->Values = std::make_unique<TScadaParDataList>(group);
        group->Values->GetOrAddItem(parId)->Value = v;
    }

    static TParValue3 IO(std::int32_t connection, std::int32_t board, std::int32_t channel)
    {
        TParValue3 v{};
        // Board in bits 24 to 31, connection in bits 16 to 23, channel below: IO(1, 0, 3) gives
        // 0x00010003. A channel above 65535 would run into the connection bits.
        const auto word = static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(board) << 24 | static_cast<std::uint32_t>(connection) << 16 | static_cast<std::uint32_t>(channel));
        TParValue3::create_uint64(bkv::parvalue::pvst_io32, 0, &v, word);
        return v;
    }

    static TParValue3 Int(std::int64_t x, unsigned type = bkv::parvalue::pvst_int32_std)
    {
        TParValue3 v{};
        TParValue3::create_int64(type, 0, &v, x);
        return v;
    }

    static TParValue3 Real(double x)
    {
        TParValue3 v{};
        TParValue3::create_numeric(bkv::parvalue::pvst_float, 0, 0, &v, 1.0, x);
        return v;
    }

    static TParValue3 Enum(std::int64_t item)
    {
        return Int(item, bkv::parvalue::pvst_enum);
    }

    // An input (low 0, type parameter 5) or output group (low 1, type parameter 6) on that point,
    // online, of that type item.
    TImplScadaGroupItem* Point(std::uint8_t low, std::int32_t connection, std::int32_t board, std::int32_t channel,
        std::int64_t item, const QString& name)
    {
        TImplScadaGroupItem* g = Group(31, low, name);
        Set(g, 2, Int(1));
        Set(g, 3, IO(connection, board, channel));
        Set(g, low == 0 ? 5 : 6, Enum(item));
        return g;
    }

    TImplScadaGroupItem* Input(std::int32_t connection, std::int32_t board, std::int32_t channel, std::int64_t item,
        const QString& name = QStringLiteral("In"))
    {
        return Point(0, connection, board, channel, item, name);
    }
};
