/*
 * Turns status and editor codes into catalogue messages shown in one exclamation box, using the
 * install directories fixed at construction.
 */
#include "exchange/ErrorReporter.h"

#include "exchange/EngineLog.h"
#include "model/ErrorCatalogue.h"

CErrorReporter::CErrorReporter() : m_installDirs(CErrorCatalogue::InstallDirectories()) {}

CErrorReporter::CErrorReporter(std::vector<std::filesystem::path> installDirs)
    : m_installDirs(std::move(installDirs)) {}

void CErrorReporter::ReportError(CUserInterface& ui, int code) const {
    ShowErrorMessage(ui, CErrorCatalogue::Message(code, m_installDirs));
}

void CErrorReporter::ReportEngineError(CUserInterface& ui, int code) const {
    // The log is read from the working directory; with no log lines Format adds nothing and the
    // catalogue message stands alone.
    ShowErrorMessage(ui, CErrorCatalogue::Message(code, m_installDirs) +
                             CEngineLog::Format(CEngineLog::Read()));
}

void CErrorReporter::ShowErrorMessage(CUserInterface& ui, const std::string& text) {
    ui.ShowMessage(kTitle, text, CUserInterface::Icon::Exclamation);
}
