#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "dialogs/DialogBadDataElimination.h"
#include "dialogs/DialogEstimatorComparison.h"
#include "dialogs/DialogGrossError.h"
#include "engine/estimation/Lav.h"
#include "engine/estimation/Wls.h"
#include "exchange/EstimationLabCommands.h"

// The state estimation lab: bad data elimination, WLS beside LAV and a planted gross
// error. The results of the first two stay open beside the diagram.
namespace {

// Shows a results window of the lab in place of the one of its kind already open.
template <class Dialog, class... Arguments>
void showLabWindow(QWidget* frame, const Arguments&... arguments) {
    for (Dialog* open : frame->findChildren<Dialog*>(Qt::FindDirectChildrenOnly)) open->close();
    auto* dialog = new Dialog(arguments..., frame);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace

void CDesktopApp::RegisterEstimationLabCommands() {
    using Id = CommandId;
    using Mode = CSkemtorApp::Mode;
    CCommandRegistry& c = *m_commands;
    auto inEstimation = [this] { return m_state.m_mode == Mode::StateEstimation; };
    auto lab = [this] {
        return CEstimationLabCommands(
            m_doc, m_state, m_ui, m_errors, [] { tarvex::engine::WLSEST(); },
            [] { tarvex::engine::LAVEST(); });
    };
    // Each meter removed is an edit of its own: undo puts them back one by one.
    c.Add({.id = Id::EliminateBadData,
           .label = "&Eliminate Bad Data",
           .prompt = "Remove the meter with the largest normalized residual and estimate again "
                     "until the tests pass",
           .enabled = inEstimation,
           .run = [this, lab] {
               if (const auto result = lab().EliminateBadData([this] { m_history.Checkpoint(); }))
                   showLabWindow<CDialogBadDataElimination>(m_frame.get(), *result);
           }});
    c.Add({.id = Id::CompareWlsAndLav,
           .label = "WLS and LAV Side &by Side",
           .prompt = "Estimate by WLS and by LAV from the same meters and compare",
           .enabled = inEstimation,
           .run =
               [this, lab] {
                   if (const auto comparison = lab().CompareWlsAndLav())
                       showLabWindow<CDialogEstimatorComparison>(m_frame.get(), *comparison);
               },
           .kind = CCommandRegistry::Kind::Analysis});
    c.Add({.id = Id::AddGrossError,
           .label = "Add &Gross Error...",
           .prompt = "Add k standard deviations to the measured value of the selected meter",
           .enabled =
               [this] {
                   return m_state.m_mode == Mode::StateEstimation &&
                          CEstimationLabCommands::SelectedMeter(m_doc).has_value();
               },
           .run =
               [this] {
                   const auto target = CEstimationLabCommands::SelectedMeter(m_doc);
                   if (!target) return;
                   const auto choice = CDialogGrossError::Ask(
                       m_frame.get(), target->name, target->active.kind, target->reactive.kind,
                       target->activeSd, target->reactiveSd);
                   if (choice &&
                       CEstimationLabCommands::AddGrossError(m_doc, choice->kind, choice->k))
                       RedrawAllViews();
               }});
}
