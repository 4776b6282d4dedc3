/*
 * Looks for a shipped folder beside the executable first, then in the installed data folder, and
 * returns the first that exists as a cleaned path.
 */
#include "app/CProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString CProgramFolders::Shipped(const QString& name) {
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {exe.filePath(name), exe.filePath(QLatin1String(kSharedData) + QLatin1Char('/') + name)})
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
    return {};
}

QString CProgramFolders::UserGuide() {
    return Shipped(QStringLiteral("userguide"));
}

QString CProgramFolders::Examples() {
    return Shipped(QStringLiteral("examples"));
}
