#pragma once

#include <QString>

// Where the running program finds what ships with it: the user guide, the example
// documents and the error catalogue lie beside the executable in the build tree and in
// ../share/tarvex from it when the program is installed (bin/tarvex and
// share/tarvex/ under one prefix).
class CProgramFolders {
public:
    // The installed data folder relative to the executable's folder.
    static constexpr const char* kSharedData = "../share/tarvex";

    // The first of `name` beside the executable and `name` in the shared data folder
    // that exists; empty when neither does.
    static QString Shipped(const QString& name);
    // The folder of the user guide (userguide/index.html), or empty.
    static QString UserGuide();
    // The folder of the example documents, or empty.
    static QString Examples();
};
