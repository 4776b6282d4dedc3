/*
 * Sends every modal dialog and message box through two replaceable hooks. Each hook is held in a
 * function-local static that stays empty until SetRunHook or SetMessageHook stores a function.
 * While a hook is set, Run or ShowMessage hands the call to it instead of opening the real modal
 * loop.
 */
#include "dialogs/DialogHooks.h"

#include <QDialog>
#include <QGuiApplication>

#include <utility>

namespace {

CDialogHooks::RunHook& RunHookSlot() {
    static CDialogHooks::RunHook hook;
    return hook;
}

CDialogHooks::MessageHook& MessageHookSlot() {
    static CDialogHooks::MessageHook hook;
    return hook;
}

} // namespace

int CDialogHooks::Run(QDialog& dialog) {
    // Wide enough for the whole title: a narrow dialog's title bar cuts it short
    // ("Power Flow A... ses"). The frame's buttons take about 120 pixels.
    const int titleWidth = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 120;
    // The width is only ever raised, never lowered, and it is set before the hook so that a hooked
    // run sees the same width.
    if (dialog.minimumWidth() < titleWidth) dialog.setMinimumWidth(titleWidth);
    if (RunHookSlot()) return RunHookSlot()(dialog);
    return dialog.exec();
}

void CDialogHooks::ShowMessage(QWidget* parent, const QString& title, const QString& text,
                               QMessageBox::Icon icon) {
    if (MessageHookSlot()) return MessageHookSlot()(parent, title, text, icon);
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString CDialogHooks::ProgramTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tarvex") : name;
}

void CDialogHooks::SetRunHook(RunHook hook) {
    RunHookSlot() = std::move(hook);
}

void CDialogHooks::SetMessageHook(MessageHook hook) {
    MessageHookSlot() = std::move(hook);
}
