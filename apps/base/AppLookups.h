#pragma once
#include "model/ParValue3.h"
#include "platform/rtl/Method.h"

#include <QString>
#include <functional>
#include <cstdint>
#include <vector>

class TAlarmItem;
class TDefParameter;
class TImplScadaGroupItem;
class TNotificationList;
class TScadaAppBaseTR;
class TVuskClient;
class QPainter;
class TRemoteBlobObject;
class TRemoteGdiImageObject;
class TScadaGroupImpl;
namespace bkv::controls {
class TBrakvelImage;
}

// The shared lookups of the control applications: finding a group and its values, the definition
// of a parameter, a terminal's state and alarms, the user's level on a session, settings kept on
// the server, texts and a few commands to the main window. Each takes the application first and
// gives a neutral result (none, -1, 0, false or an empty text) when an input it needs is missing.
// Main thread only.

// A group is given as the group itself or as the group implementation attached to it.
struct TGroupRef {
    TImplScadaGroupItem* Group = nullptr;
    TGroupRef() = default;
    TGroupRef(TImplScadaGroupItem* group) : Group(group) {}
    TGroupRef(TScadaGroupImpl* implementation);
};

// ---- groups ----
TImplScadaGroupItem* GroupOf(TScadaAppBaseTR* app, TGroupRef obj);
TImplScadaGroupItem* FindTerminalGroup(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId,
                                       std::int32_t instance, std::uint32_t groupDefID);
// The object's group when it is of that definition (whatever the instance) or stands in no list;
// else the first real group of that definition and instance in its list; none for instance 0.
TImplScadaGroupItem* FindRelatedGroup(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t groupDefID,
                                      std::int32_t instance);
// The instance of the first real group of that definition in the object's list whose parameter
// `pn`, as a whole number, equals `value`; -1 when none.
std::int32_t FindInstanceByParValue(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t groupDefID, std::int64_t value,
                                    std::uint32_t pn);
void GetGroupCaption(TScadaAppBaseTR* app, TGroupRef obj, QString& text);
std::int32_t GetGroupInstance(TScadaAppBaseTR* app, TGroupRef obj);
std::int32_t GetGroupScadaID(TScadaAppBaseTR* app, TGroupRef obj);

// A new list (the caller's) of the terminal's real groups of that definition, in list order.
std::vector<TImplScadaGroupItem*> GetTerminalGroupsOfDefinition(TScadaAppBaseTR* app, TVuskClient* session,
                                                                std::uint32_t terminalId, std::uint32_t groupDefID);
// The groups of that definition in the list that holds the object's group: all with bit 1 of
// `flags`, else the real ones.
std::vector<TImplScadaGroupItem*> GetGroupsOfDefinition(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t groupDefID,
                                                        std::uint32_t flags);

// ---- values ----
// False without group or value; else copies the value and its receive time (UTC) and says
// whether the value is current (not stale).
bool GetGroupParValue(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t pn, double& time,
                      bkv::parvalue::TParValue3& value);
bool GetTerminalGroupParValue(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId, double& time,
                              bkv::parvalue::TParValue3& value, std::uint32_t pn, std::int32_t instance,
                              std::uint32_t groupDefID);
// The value of `pn` in the related group; all zero when there is none.
bkv::parvalue::TParValue3 GetRelatedGroupParValue(TScadaAppBaseTR* app, TGroupRef obj, std::uint32_t groupDefID,
                                                  std::uint32_t pn, std::int32_t instance);
// The value in the definition's display format for its unit, with or without the unit.
void FormatGroupParValue(TScadaAppBaseTR* app, TGroupRef obj, const TDefParameter* definition, QString& text,
                         bool withUnit, const bkv::parvalue::TParValue3& value);

// The text with unit of ParID `p` of the implementation's group (or of the group of that
// definition and instance in its list when the definitions differ); empty when either is missing.
void FormatRelatedGroupParText(TScadaAppBaseTR* app, TGroupRef impl, std::uint32_t groupDefID, QString& text,
                               std::uint32_t p, std::int32_t instance);

// ---- definitions ----
// None also for the definitions database's fallback record.
const TDefParameter* FindDefParameterOrNull(TScadaAppBaseTR* app, std::uint32_t groupDefID, std::uint32_t parID);
const TDefParameter* GetGroupDefParameter(TScadaAppBaseTR* app, TGroupRef group, std::uint32_t parID);
void GetDefCaption(TScadaAppBaseTR* app, const TDefParameter* definition, QString& text);
// The upper limit, for an enumeration no higher than its largest item; +DBL_MAX without definition.
double GetDefMaximum(TScadaAppBaseTR* app, const TDefParameter* definition);
// The lower limit, for an enumeration no lower than its smallest item; -DBL_MAX without definition.
double GetDefMinimum(TScadaAppBaseTR* app, const TDefParameter* definition);
std::int32_t GetDefTypedefClass(TScadaAppBaseTR* app, const TDefParameter* definition);
// The group definition a reference parameter (class 13) refers to; -1 otherwise.
std::int32_t GetDefReferredGroupDef(TScadaAppBaseTR* app, const TDefParameter* definition);
std::int16_t GetDefDecimals(TScadaAppBaseTR* app, const TDefParameter* definition);
// Whether logged values of the parameter are joined by lines; true without definition.
bool IsInterpolated(TScadaAppBaseTR* app, const TDefParameter* definition);
std::int32_t GetDefUnitID(TScadaAppBaseTR* app, const TDefParameter* definition);
std::int32_t GetDefQuantityID(TScadaAppBaseTR* app, const TDefParameter* definition);
// The digits after the decimal separator a format text asks for ("0.00" gives 2).
std::int16_t DecimalsFromFormat(const QString& format);

// ---- sessions, terminals and rights ----
std::int32_t GetSessionID(TScadaAppBaseTR* app, TVuskClient* session);
bool IsSessionReady(TScadaAppBaseTR* app, TVuskClient* session);
bool IsTerminalOnline(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId);
bool IsTerminalAllowed(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId);
std::int32_t GetTerminalSiteID(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId);
void GetTerminalName(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId, QString& text);
// The terminal ids of the session's CAN terminals of that device type the user may see, in replica order.
std::vector<std::uint32_t> GetTerminalsOfDeviceType(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t deviceType);
bool CanWriteGroupPar(TScadaAppBaseTR* app, TVuskClient* session, TGroupRef obj, bool level50Passes,
                      const TDefParameter* definition);
bool HasUserLevel10(TScadaAppBaseTR* app, TVuskClient* session);
bool HasUserLevel20(TScadaAppBaseTR* app, TVuskClient* session);
bool HasUserLevel30(TScadaAppBaseTR* app, TVuskClient* session);
// The weekend-day mask every site starts with (Sunday and Saturday).
std::uint32_t GetWeekendDays(TScadaAppBaseTR* app, TVuskClient* session);

// ---- alarms ----
struct TTerminalAlarmCounts {
    bool NoKind5 = true;
    std::int32_t C2 = 0; // kept for its callers: always 0
    std::int32_t C3 = 0; // kinds 0 and 1
    std::int32_t C4 = 0; // kind 5, with kinds 3 and 4 for a logged-in user of level 20 or more
    std::int32_t C5 = 0; // kinds 6, 7 and 8
};
TTerminalAlarmCounts GetTerminalAlarmCounts(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId);
bool TerminalHasAlarms(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t terminalId);
// The alarms (not of kind 3) of each ready session's allowed terminal, newest first, each once
// however often its terminal is named; nothing when the lists differ in length.
std::vector<TAlarmItem*> CollectTerminalAlarms(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions,
                                               const std::vector<std::uint32_t>& terminalIds);
// Whether the terminals are known to have no alarm at all: every session ready, every terminal
// allowed, without an alarm of any kind in the list (those of kind 3 too, which are counted but
// never listed) and not reported by the server as having active alarms or more than it sent. False for no terminal or lists that differ in length.
bool TerminalsKnownWithoutAlarms(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions,
                                 const std::vector<std::uint32_t>& terminalIds);
// The fields of an alarm's row: terminal name, alarm text, time of day, and whether the alarm is
// in the state that shows a check mark.
struct TAlarmRowFields {
    QString Terminal;
    QString Text;
    QString Time;
    bool Checked = false;
};
// From the first session whose replica holds the alarm; false (fields empty) when none holds it.
bool GetAlarmRowFields(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions, const TAlarmItem* alarm,
                       TAlarmRowFields& fields);
// The same fields as one text, each followed by ";" (the check as "1", else "0"); unchanged when
// no session holds the alarm.
void FormatAlarmRow(TScadaAppBaseTR* app, const std::vector<TVuskClient*>& sessions, const TAlarmItem* alarm,
                    QString& text);
// Has the main window open the alarm view of that session for the record {terminal id; flag}.
void ShowTerminalAlarms(TScadaAppBaseTR* app, TVuskClient* session, std::int32_t terminalId, std::int32_t flag);

// ---- settings kept on the server (properties of one object of the session's settings list) ----
void GetSettingText(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, QString& text,
                    const QString& name);
double GetSettingNumber(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, const QString& name);
// Sends the property (an empty value removes it); nothing is sent, and false comes back, without a
// name or below user level 10. True when the server took it.
bool SetSettingText(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, const QString& value,
                    const QString& name);
bool SetSettingNumber(TScadaAppBaseTR* app, TVuskClient* session, std::uint16_t objectNo, double number,
                      const QString& name);
// Observers of the session's alarm replica (which 0) or its settings list (which 1).
void RegisterSessionNotify(TScadaAppBaseTR* app, TVuskClient* session, int which,
                           const rtl::TMethod<void(TNotificationList*)>& callback);
void UnregisterSessionNotify(TScadaAppBaseTR* app, TVuskClient* session, int which,
                             const rtl::TMethod<void(TNotificationList*)>& callback);

// ---- remote images ----
// A new remote image object of the session (the caller's) pointed at that blob; the picture goes
// to the target image control when it arrives, and `onLoaded` becomes its change handler then.
TRemoteGdiImageObject* RequestRemoteImage(TScadaAppBaseTR* app, TVuskClient* session, std::uint32_t blobID,
                                          std::function<void(TRemoteBlobObject*)> onLoaded,
                                          bkv::controls::TBrakvelImage* target);
// Stores the file on the server as the object's blob (a new object of the session when none is
// given; blob `blobID` replaced when above 0); on success `blobID` becomes the stored blob's
// number. Nothing is sent below user level 10 or without a session or file name.
TRemoteGdiImageObject* UploadRemoteImage(TScadaAppBaseTR* app, TVuskClient* session, const QString& fileName,
                                         std::function<void(TRemoteBlobObject*)> onLoaded,
                                         TRemoteGdiImageObject* object, bkv::controls::TBrakvelImage* target,
                                         std::uint32_t& blobID);
// The change handler of pending images: serves the latest record of that object.
void ImageArrived(TScadaAppBaseTR* app, TRemoteGdiImageObject* object);
void FreeRemoteObject(TScadaAppBaseTR* app, TRemoteGdiImageObject* object);

// ---- commands and texts ----
void GetAppText(TScadaAppBaseTR* app, std::int32_t textID, QString& text);
// Has the main window show the desktop with a table view of the group (the session becomes the
// current source).
void OpenGroupInDesktop(TScadaAppBaseTR* app, TVuskClient* session, TGroupRef impl);
// The 20-pixel header band of an application view: server, group caption with today's date,
// the program's version.
void PaintAppHeader(TScadaAppBaseTR* app, QPainter& g, std::int32_t width, TVuskClient* session, TGroupRef obj,
                    std::int32_t height);
// Opens the value editor for that one parameter of the group.
void EditGroupParameter(TScadaAppBaseTR* app, TVuskClient* session, TGroupRef obj, std::uint32_t parID);
