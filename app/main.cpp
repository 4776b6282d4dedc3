// tarvex: the desktop program. Optional argument: a .tvx document to open at start.
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "app/CQtUserInterface.h"
#include "app/CWorkFolder.h"
#include "engine/core/PowerFlow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <clocale>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The toolkit sets the C library's locale from the environment; every engine file
    // and label is written and read with printf/scanf and must keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvex"));

    // The per-user profile of the recent-file list.
    QSettings profile(QStringLiteral("Local AppWizard-Generated Applications"),
                      QStringLiteral("Tarvex"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // A document named relative to the start folder, which may not stay the working one.
    for (QString& argument : arguments) argument = QFileInfo(argument).absoluteFilePath();

    // The analyses exchange their files in the working folder: the start folder when it
    // can be written, else a private one (tvx.ini is read there too).
    CWorkFolder workFolder(profile, QDir::currentPath());
    workFolder.Enter();
    CQtUserInterface ui;
    CDesktopApp program(ui, profile, CErrorReporter(), [] { tarvex::engine::PFLINFLO(); });
    ui.SetParentWindow(&program.Frame());
    ui.SetRedraw([&program] { program.RedrawAllViews(); });
    if (!program.Start(arguments)) return 1;
    // Said once the window shows, so the message covers the status bar's idle prompt.
    program.SetWorkFolder(&workFolder);
    return QApplication::exec();
}
