#pragma once
#include "client/DBNotificationList.h"

// One access-control entry: which subject ('U' user, 'G' user group, 'L' built-in level group)
// is allowed or denied which rights on an object. An entry with both masks 0 cuts its subject
// off from what the object would inherit from its parents.
class TAclRecord : public TDBRecord {
public:
    std::uint32_t Object = 0;
    std::uint8_t ApplyTo = 0;
    std::uint8_t BuiltIn = 0;
    std::uint32_t Subject = 0;
    char SubjectKind = 0;
    std::uint32_t AllowMask = 0;
    std::uint32_t DenyMask = 0;

    // Copies everything but the built-in mark.
    void AssignTo(TAclRecord& target) const;
};

// The replica of server table 18, followed by the seventeen built-in entries that give the
// built-in level groups their default rights on the built-in objects. The built-in entries are
// added again before every notification that finds them missing and are never sent.
class TAclsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t AclsTableID = 18;
    static constexpr std::uint32_t RecordSize = 22;
    static constexpr std::uint32_t BuiltInBase = 2000000000u;
    static constexpr int BuiltInCount = 17;

    explicit TAclsList(TScadaConnection* connection);
    ~TAclsList() override;

    bool Destroying = false;

    TAclRecord* FindByID(std::int32_t id) const { return static_cast<TAclRecord*>(TDBNotificationList::FindByID(id)); }
    TAclRecord* EntryAt(int index) const { return static_cast<TAclRecord*>(RecordAt(index)); }

    bool HasEntry(std::uint32_t object, char subjectKind, std::uint32_t subject) const;
    // Delete every entry of an object or of a subject, last to first; an entry the server keeps
    // stays.
    void DeleteObjectEntries(std::uint32_t object);
    void DeleteSubjectEntries(char subjectKind, std::uint32_t subject);

    void Subscribe() override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;

protected:
    void OnPosted(TDBRecord* record, std::int32_t first, std::int32_t second) override;
    void BeforeNotify() override;

private:
    template <typename Match>
    void DeleteEntries(Match&& match);
};
