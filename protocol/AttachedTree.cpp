#include "protocol/AttachedTree.h"

#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"

#include <QBuffer>

bool LoadStreamTree(const TScadaReply* reply, TKPTObject& tree)
{
    if (!reply->Stream)
        return false;
    try {
        reply->Stream->seek(0);
        tree.LoadFromStream(reply->Stream.get());
    } catch (const EKPTError&) {
        return false;
    }
    return true;
}

bool LoadAttachedTree(const TScadaReply* reply, TKPTObject& tree)
{
    return reply->Stream && reply->PayloadLength >= 6 &&
           static_cast<std::uint64_t>(reply->Stream->size()) == GetU32(reply->Payload.get() + 2) &&
           LoadStreamTree(reply, tree);
}
