#include "dialogs/DialogMeterCostMPL.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/MyListCtrl.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterCost.h"
#include "model/SafeFileWriter.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>
#include <string>

namespace {

// A meter's name as the cost index file holds it is 12 characters ("Flow %3d-%3d" or
// "Inj %4d    "); the list shows it followed by one blank.
constexpr std::size_t kNameLength = 12;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) ++first;
    return text.substr(first);
}

} // namespace

CDialogMeterCostMPL::CDialogMeterCostMPL(int meterCount, QWidget* parent)
    : QDialog(parent), m_meterCount(meterCount), m_list(new MyListCtrl(this)) {
    setWindowTitle(QStringLiteral("Meter Cost"));
    m_list->setObjectName(QString::number(kList));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QString::number(kSave));
    save->setDefault(true);
    layout->addWidget(save, 0, Qt::AlignRight);
    connect(save, &QPushButton::clicked, this, &CDialogMeterCostMPL::Save);
    // The name column fits the longest name on one line ("Flow 999-999").
    const int nameWidth =
        m_list->fontMetrics().horizontalAdvance(QStringLiteral("Flow 999-999 ")) + 24;
    m_list->SetColumns(QStringLiteral("Meter"), nameWidth, QStringLiteral("Cost"), 60);
    setMinimumWidth(nameWidth + 60 + 60);
    Load();
}

void CDialogMeterCostMPL::Load() {
    // The costs come from the file written together with the names, so the two stay in
    // step for exactly these meters.
    std::ifstream names(tarvex::files::kMeterCostIndex, std::ios::binary);
    std::ifstream costs(tarvex::files::kMeterCostEdited, std::ios::binary);
    for (int i = 0; i < m_meterCount; ++i) {
        // The cost as the file holds it, so that a cost the placement would refuse shows
        // as it is (and Save refuses it) rather than as the number it begins with.
        std::string cost;
        const bool haveCost = static_cast<bool>(std::getline(costs, cost));
        std::string line;
        if (!std::getline(names, line)) line.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(kNameLength, ' ');
        const QString name = names ? QString::fromStdString(line + ' ') : QString();
        m_list->AddItem(name, haveCost ? QString::fromStdString(trimmed(cost)) : QString(),
                        MyListCtrl::kText);
    }
}

void CDialogMeterCostMPL::Save() {
    std::string text;
    for (int row = 0; row < m_meterCount; ++row) {
        MyListCtrl::Item item;
        if (!m_list->GetItem(row, item)) {
            CDialogHooks::ShowMessage(this, QStringLiteral("MyListCtrl Error"),
                                      QStringLiteral("Out of Range"), QMessageBox::Warning);
            continue;
        }
        int cost = 0;
        if (!tarvex::engine::readMeterCost(item.value.toStdString(), cost)) {
            CDialogHooks::ShowMessage(
                this, QStringLiteral("Meter Cost"),
                QStringLiteral("The cost of %1, \"%2\", is not %3.  The meter costs were not "
                               "saved.")
                    .arg(QString::fromStdString(
                             tarvex::engine::meterCostName(item.name.toStdString())),
                         item.value, QString::fromStdString(tarvex::engine::meterCostRange())),
                QMessageBox::Warning);
            return;
        }
        text += std::to_string(cost) + '\n';
    }
    for (const char* file : {tarvex::files::kMeterCostEdited, tarvex::files::kMeterCost})
        if (const auto error = CSafeFileWriter::Write(file, text)) {
            CDialogHooks::ShowMessage(this, QStringLiteral("Meter Cost"),
                                      QStringLiteral("The meter costs were not saved: %1.")
                                          .arg(QString::fromStdString(*error)),
                                      QMessageBox::Warning);
            return;
        }
    // Saved: the dialog closes, as OK does; the next placement run uses these costs.
    accept();
}
