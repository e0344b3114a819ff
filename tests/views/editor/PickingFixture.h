#pragma once
#include "tests/views/editor/EditorFixtures.h"

#include "client/BaseDeviceData.h"
#include "controls/VuskComboBox.h"
#include "localdb/EnumRecords.h"
#include "model/ContentHandler.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"

// The frame laid out without its dialog, the lists it fills and the words a change set carried.

// A board of the terminal as the IO editor lists it.
class TestBoard : public TBaseDeviceData {
public:
    bool DeviceAction1() override { return false; }
    bool DeviceAction2() override { return false; }
    bool DeviceAction3() override { return false; }
};

class PickingFixture : public EditorFixture {
protected:
    TParameterInfoList selection;

    void SetUp() override
    {
        EditorFixture::SetUp();
        StartSession();
    }

    // An enumeration of the definitions database with these items (id, name).
    TEnumRecord* Enum(const QString& name, std::vector<std::pair<int, QString>> items)
    {
        TEnumRecord* enumeration = sysdb->Enums->CreateEnum();
        enumeration->Name = name;
        for (const auto& [id, text] : items) {
            auto* item = new TEnumItemRecord();
            item->ID = id;
            item->EnumID = enumeration->ID;
            item->Text = text;
            enumeration->Items.InsertSorted(item);
        }
        return enumeration;
    }

    void Store(TImplScadaGroupItem* group, const TDefParameter* def, const bkv::parvalue::TParValue3& value)
    {
        const double receivedAt = 45000.0 + ++valueMessages;
        StoreParValue(*group->Values, def->ParID, value, {receivedAt, receivedAt, NextReceiveOrder()});
    }

    // The frame laid out for these parameters, without its dialog.
    std::unique_ptr<TfrmParsValueEdit> Frame(std::initializer_list<std::pair<TImplScadaGroupItem*, TDefParameter*>> parameters)
    {
        selection = TParameterInfoList();
        for (const auto& [group, def] : parameters)
            selection.Add(group, def);
        auto frame = std::make_unique<TfrmParsValueEdit>(nullptr, &selection, session.get());
        frame->LayoutEditor();
        return frame;
    }

    static QStringList Texts(const TVuskComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->Items().Count(); ++i)
            texts << box->Items()[i];
        return texts;
    }

    // The wire word of each value of the last change set, by group.
    std::map<int, std::uint64_t> SentWords()
    {
        std::map<int, std::uint64_t> words;
        const auto sets = server.ReceivedWith('P', 17);
        if (sets.empty())
            return words;
        TKPTObject set;
        set.LoadFromBytes(sets.back().stream);
        for (TKPTNode* group : set.FindChild(1)->Children())
            for (TKPTNode* record : group->Children())
                words[group->AsInt32()] = GetU32(record->Data() + 4) | std::uint64_t{GetU32(record->Data() + 8)} << 32;
        return words;
    }

    static std::uint64_t Wire(const bkv::parvalue::TParValue3& value)
    {
        bkv::parvalue::ParTypedValue typed;
        bkv::parvalue::TParValue3::typed_value(&value, typed, 1.0);
        return typed.value;
    }
};
