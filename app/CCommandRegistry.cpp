/*
 * Keeps one QAction per command id in a map beside the command that describes it, and drives each
 * action's enabled and checked state from that command's rules. Add builds and wires the action,
 * stores it and applies its rules at once. A triggered action goes through Execute, which checks
 * the rule again, tells the observer before and after the handler, and then re-evaluates every
 * rule through Update.
 */
#include "app/CCommandRegistry.h"

#include <stdexcept>
#include <string>

#include <QAction>

CCommandRegistry::CCommandRegistry(QObject* actionParent) : m_parent(actionParent) {}

CCommandRegistry::~CCommandRegistry() = default;

QAction* CCommandRegistry::Add(Command command) {
    // The action is parented to the object given at construction, so that object's lifetime bounds
    // every action handed out here.
    auto* action = new QAction(command.label, m_parent);
    // The object name carries the id's number, for example id 12 gives "command12"; the same
    // number is stored as the action's data.
    action->setObjectName(QStringLiteral("command%1").arg(static_cast<int>(command.id)));
    action->setData(static_cast<int>(command.id));
    if (!command.shortcuts.isEmpty()) action->setShortcuts(command.shortcuts);
    if (!command.tooltip.isEmpty()) action->setToolTip(command.tooltip);
    action->setStatusTip(command.prompt);
    if (command.icon != CToolbarIcons::Kind::None)
        action->setIcon(CToolbarIcons::Icon(command.icon));
    // Only commands with a checked rule become checkable; an empty rule leaves a plain menu item.
    action->setCheckable(static_cast<bool>(command.checked));
    const CommandId id = command.id;
    // The action's own toggling is undone by the rules: a check mark shows state, it is
    // not the state.
    QObject::connect(action, &QAction::triggered, action, [this, id] { Execute(id); });
    // Two commands under one id would leave the menu running one for the other.
    auto [it, inserted] = m_entries.try_emplace(id, Entry{std::move(command), action});
    if (!inserted)
        throw std::logic_error("command id " + std::to_string(static_cast<int>(id)) +
                               " is registered twice");
    Apply(it->second);
    return action;
}

QAction* CCommandRegistry::Action(CommandId id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.action;
}

const CCommandRegistry::Command* CCommandRegistry::Find(CommandId id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second.command;
}

bool CCommandRegistry::IsEnabled(CommandId id) const {
    const Command* command = Find(id);
    // A command with no handler is refused before its enabled rule is even called.
    if (command == nullptr || !command->run) return false;
    return !command->enabled || command->enabled();
}

void CCommandRegistry::Apply(Entry& entry) {
    entry.action->setEnabled(IsEnabled(entry.command.id));
    if (entry.command.checked) entry.action->setChecked(entry.command.checked());
}

void CCommandRegistry::Update() {
    for (auto& [id, entry] : m_entries) Apply(entry);
}

bool CCommandRegistry::Execute(CommandId id) {
    // A refused run still refreshes every action, so a stale enabled item grays as soon as it is
    // tried.
    if (!IsEnabled(id)) {
        Update();
        return false;
    }
    // Copied, since a handler may rebuild menus or replace entries.
    const std::function<void()> run = Find(id)->run;
    const Observer observer = m_observer;
    if (observer) observer(id, false);
    run();
    if (observer) observer(id, true);
    Update();
    return true;
}
