#pragma once

#include "app/CDesktopUserInterface.h"

#include <QString>

class CSkemtorView;
class QPrinter;
class QSettings;

// File > Export Report and File > Print Report: the lab report of what the diagram shows.
// The student's name and the paper are asked in the Lab Report dialog and kept in the
// profile; printing asks for them only until a name has been given once (the printer's
// own dialog chooses the paper then).
class CLabReportCommands {
public:
    CLabReportCommands(CDesktopUserInterface& ui, QSettings& profile, CSkemtorView& view);

    // The Lab Report dialog, then the save dialog (PDF or HTML by the file type chosen),
    // then the file; a file that cannot be written is reported with its name.
    void Export(const QString& documentTitle);
    // The print dialog, then the pages on `printer`.
    void Print(QPrinter& printer);

    // The profile's keys: the name, and the paper ("A4" or "Letter").
    static constexpr const char* kNameKey = "Lab Report/Name";
    static constexpr const char* kPaperKey = "Lab Report/Paper";

private:
    // The choices kept in the profile; the locale's paper until one is chosen.
    CDesktopUserInterface::ReportChoices Remembered() const;
    void Remember(const CDesktopUserInterface::ReportChoices& choices);

    CDesktopUserInterface& m_ui;
    QSettings& m_profile;
    CSkemtorView& m_view;
};
