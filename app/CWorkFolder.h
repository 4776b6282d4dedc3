#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QSettings;

// The folder the analyses exchange their files in, made the process's working
// directory. The folder the program was started in when it can be written and no other
// program works there (as the command line's --dir does); else a private folder of this
// user's under the XDG state directory ($XDG_STATE_HOME/tarvex, by default
// ~/.local/state/tarvex), work-1, work-2, ... Each is held by a lock file while a program
// uses it (.tarvex.lock in the start folder, work-N.lock beside the private ones), so two
// programs running at once never share one. A folder the user chose (kept in the profile)
// is used as it is, shared or not, as long as it can be written.
class CWorkFolder {
public:
    // The user's chosen folder in the profile; absent or empty: chosen automatically.
    static constexpr const char* kProfileKey = "Work Folder/Path";
    static constexpr int kMaxPrivateFolders = 99;
    // The lock a program holds in the start folder while it works there.
    static constexpr const char* kFolderLock = ".tarvex.lock";

    // `startFolder` is the folder the program was started in.
    CWorkFolder(QSettings& profile, QString startFolder);
    ~CWorkFolder();
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    // Chooses the folder and makes it the working directory. False when no folder could
    // be written; the working directory is then left as it was.
    bool Enter();
    // Keeps `folder` as the user's choice (empty: back to the automatic choice) and
    // enters the work folder again.
    bool Choose(const QString& folder);

    // The folder in use (absolute), empty before Enter.
    const QString& Path() const { return m_path; }
    // The user's choice, empty when the folder is chosen automatically.
    QString Chosen() const;
    // Whether the folder in use is a private one under the state directory.
    bool IsPrivate() const { return m_private; }
    // What the status bar says once when the folder is not the one the user expects
    // (the start folder or the chosen one); empty otherwise.
    const QString& Announcement() const { return m_announcement; }

    // $XDG_STATE_HOME/tarvex, or ~/.local/state/tarvex.
    static QString StateDirectory();
    // Whether a file can be created in `folder` (a real write: permission bits do not tell
    // a read-only mount, nor what the super-user may do).
    static bool IsWritable(const QString& folder);

private:
    // The lock held, or nothing when another running program holds it.
    static std::unique_ptr<QLockFile> Lock(const QString& lockFile);
    // The first private folder no other running program holds, its lock in m_lock;
    // empty when none.
    QString TakePrivateFolder();

    QSettings& m_profile;
    QString m_start;
    QString m_path;
    QString m_announcement;
    bool m_private = false;
    std::unique_ptr<QLockFile> m_lock; // the lock of the folder in use, if any
};
