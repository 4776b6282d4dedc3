#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;

// "Work Folder": where the analyses exchange their files with the engine. Either the
// automatic choice (the folder the program was started in when it can be written, else
// a private folder of the user's) or a folder the user names, which two programs may
// then share.
class CDialogWorkFolder : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Work Folder";

    // `chosen`: the user's folder, empty for the automatic choice; `inUse`: the folder
    // the analyses use now.
    CDialogWorkFolder(const QString& chosen, const QString& inUse, QWidget* parent = nullptr);

    // The folder chosen, empty for the automatic choice.
    QString Chosen() const;
    void SetChosen(const QString& folder);

    QRadioButton* AutomaticButton() const { return m_automatic; }
    QLineEdit* FolderField() const { return m_folder; }

    // OK with "This folder" and no folder named keeps the sheet open.
    void accept() override;

private:
    void Browse();

    QRadioButton* m_automatic;
    QRadioButton* m_fixed;
    QLineEdit* m_folder;
};
