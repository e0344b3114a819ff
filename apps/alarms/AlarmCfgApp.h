#pragma once
class QAction;
class QMenu;
class TScadaGroupItem;

// The way from a group row of the parameter table into its terminal's alarm configuration: the
// entry "Configureer alarmen..." for a group whose segment function an alarm-configuration group
// of the terminal targets. Never instantiated.
class TAlarmCfgApp {
public:
    TAlarmCfgApp() = delete;

    // Adds at most one entry under `parent` for `group` (null allowed).
    static void AddMenuItems(QMenu* parent, TScadaGroupItem* group);
    // Opens the alarm configuration of the entry's group's terminal, filtered to its segment function.
    static void ConfigureAlarmsClick(QAction* sender);
    static constexpr int CaptionTextID = 99308;
};
