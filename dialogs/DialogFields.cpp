/*
 * Keeps, for one dialog page, a list of line edits, each tied to an id, a kind and a kept value or
 * text. A textChanged hook updates the kept value whenever the user's text parses. The m_quiet
 * flag stops the class's own text changes from doing so, and SetActive, SetValue and Validate all
 * write text through SetTextQuietly. Parsing uses std::from_chars on trimmed text, and Format uses
 * printf formats, so neither follows the user's locale.
 */
#include "dialogs/DialogFields.h"

#include "dialogs/DialogHooks.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

QLineEdit* CDialogFields::Create(int id) {
    auto* edit = new QLineEdit(m_owner);
    edit->setObjectName(QString::number(id));
    return edit;
}

QLineEdit* CDialogFields::Add(int id, Kind kind, double value, const char* openFormat) {
    Field field;
    field.id = id;
    field.kind = kind;
    field.edit = Create(id);
    // Integer fields drop the fraction toward zero: 3.9 is kept as 3 and -3.9 as -3.
    field.value = kind == Kind::Integer ? std::trunc(value) : value;
    m_fields.push_back(field);
    // The vector can reallocate on later Adds, which moves Field objects, so the hook below
    // captures the id and looks the field up again each time.
    Field& added = m_fields.back();
    QLineEdit* edit = added.edit;
    // Without openFormat, integers show as %d and other kinds as %.15g; for example, 0.1 shows as
    // 0.1.
    if (openFormat)
        SetTextQuietly(added, Format(openFormat, added.value));
    else if (kind == Kind::Integer)
        SetTextQuietly(added, Format("%d", added.value));
    else
        SetTextQuietly(added, Format("%.15g", added.value));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, id](const QString& text) {
        // When SetTextQuietly has set m_quiet, its setText leaves the kept value alone.
        if (Field* changed = Find(id); changed && !m_quiet) FollowText(*changed, text);
    });
    return edit;
}

QLineEdit* CDialogFields::AddText(int id, const QString& text) {
    Field field;
    field.id = id;
    field.kind = Kind::Text;
    field.edit = Create(id);
    field.text = text;
    // Text fields get no textChanged hook; their text is read back only in Validate.
    field.edit->setText(text);
    m_fields.push_back(field);
    return field.edit;
}

CDialogFields::Field* CDialogFields::Find(int id) {
    for (Field& field : m_fields)
        if (field.id == id) return &field;
    return nullptr;
}

const CDialogFields::Field* CDialogFields::Find(int id) const {
    for (const Field& field : m_fields)
        if (field.id == id) return &field;
    return nullptr;
}

QLineEdit* CDialogFields::Edit(int id) const {
    const Field* field = Find(id);
    return field ? field->edit : nullptr;
}

void CDialogFields::SetTextQuietly(Field& field, const QString& text) {
    // The previous flag is restored rather than cleared, so nested quiet calls stay quiet.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    field.edit->setText(text);
    m_quiet = wasQuiet;
}

void CDialogFields::FollowText(Field& field, const QString& text) const {
    if (field.kind == Kind::Text) {
        field.text = text;
    } else if (field.kind == Kind::Integer) {
        // Text that does not parse, such as "1." for an integer field or "abc", leaves the kept
        // value unchanged.
        if (const auto parsed = ParseInteger(text)) field.value = *parsed;
    } else if (const auto parsed = ParseReal(text)) {
        field.value = *parsed;
    }
}

QString CDialogFields::KeptText(const Field& field) {
    switch (field.kind) {
    case Kind::Integer:
        return Format("%d", field.value);
    case Kind::Deviation:
        return Format("%g", field.value);
    case Kind::Text:
        return field.text;
    case Kind::Real:
        break;
    }
    // Real fields fall through to %f with six decimals, so 0.123456789 shows as 0.123457.
    return Format("%f", field.value);
}

void CDialogFields::SetDisplay(int id) {
    if (Field* field = Find(id)) field->edit->setEnabled(false);
}

void CDialogFields::SetActive(int id, bool active) {
    Field* field = Find(id);
    if (!field) return;
    field->edit->setEnabled(active);
    // Disabling shows "None" but keeps the value, so re-enabling the field shows the same value
    // again.
    SetTextQuietly(*field, active ? KeptText(*field) : QString::fromLatin1(kNone));
}

void CDialogFields::SetValue(int id, double value) {
    Field* field = Find(id);
    if (!field) return;
    field->value = field->kind == Kind::Integer ? std::trunc(value) : value;
    SetTextQuietly(*field, KeptText(*field));
}

void CDialogFields::SetRange(int id, double lowest, double highest, bool lowestIncluded,
                             const QString& message) {
    Field* field = Find(id);
    if (!field) return;
    field->ranged = true;
    field->lowest = lowest;
    field->highest = highest;
    field->lowestIncluded = lowestIncluded;
    field->rangeMessage = message;
}

bool CDialogFields::InRange(const Field& field) {
    // Fields without a range, and disabled fields, always pass.
    if (!field.ranged || !field.edit->isEnabled()) return true;
    const double v = field.value;
    const bool aboveLowest = field.lowestIncluded ? v >= field.lowest : v > field.lowest;
    // isfinite rejects inf and nan, which from_chars parses. With lowest 0 excluded, 0 fails and
    // 1e-9 passes.
    return std::isfinite(v) && aboveLowest && v <= field.highest;
}

void CDialogFields::Refuse(Field& field, const QString& message) {
    m_lastInvalid = field.edit;
    CDialogHooks::ShowMessage(m_owner, CDialogHooks::ProgramTitle(), message, QMessageBox::Warning);
    SelectField(field.edit);
}

double CDialogFields::Value(int id) const {
    const Field* field = Find(id);
    // An unknown id reads as 0.
    return field ? field->value : 0.0;
}

int CDialogFields::IntValue(int id) const {
    return static_cast<int>(Value(id));
}

QString CDialogFields::Text(int id) const {
    const Field* field = Find(id);
    return field ? field->text : QString();
}

bool CDialogFields::Validate() {
    m_lastInvalid = nullptr;
    // What the disabled fields show ("None" or a display value), for a refused OK to
    // put back: the dialog stays open as it was.
    std::vector<std::pair<Field*, QString>> shown;
    // Disabled fields get their kept value's text first, so they parse like the rest; a kept
    // 0.1234567 under %f comes back as 0.123457.
    for (Field& field : m_fields)
        if (!field.edit->isEnabled()) {
            shown.emplace_back(&field, field.edit->text());
            SetTextQuietly(field, KeptText(field));
        }
    auto refuse = [&](Field& field, const QString& message) {
        // The disabled fields' earlier text is put back quietly before the message, so they look
        // as they did before OK.
        for (auto& [disabled, text] : shown) SetTextQuietly(*disabled, text);
        Refuse(field, message);
        return false;
    };
    for (Field& field : m_fields) {
        const QString text = field.edit->text();
        if (field.kind == Kind::Text) {
            field.text = text;
            continue;
        }
        std::optional<double> parsed;
        if (field.kind == Kind::Integer) {
            if (const auto integer = ParseInteger(text)) parsed = *integer;
        } else {
            parsed = ParseReal(text);
        }
        // An integer field holding 2.5 fails here with the integer message.
        if (!parsed)
            return refuse(field, QString::fromLatin1(field.kind == Kind::Integer ? kIntegerMessage
                                                                                 : kNumberMessage));
        field.value = *parsed;
        // The parsed value has already replaced the kept value when the range check fails.
        if (!InRange(field)) return refuse(field, field.rangeMessage);
    }
    return true;
}

void CDialogFields::SelectField(QLineEdit* edit) {
    if (!edit) return;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

QString CDialogFields::Format(const char* format, double value) {
    // The formats are the C library's; Qt's formatter ignores the user's locale, so a
    // decimal point is always a point.
    if (std::string(format).find('d') != std::string::npos)
        return QString::asprintf(format, static_cast<int>(value));
    return QString::asprintf(format, value);
}

namespace {

// The number without surrounding blanks and without a leading '+', which the standard
// conversions accept but std::from_chars does not.
std::string Trimmed(const QString& text) {
    std::string s = text.trimmed().toStdString();
    // Only one '+' is removed, and only when a sign does not follow it, so "+5" reads as 5 while
    // "+-5" and "++5" still fail.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.erase(0, 1);
    return s;
}

} // namespace

std::optional<double> CDialogFields::ParseReal(const QString& text) {
    std::string s = Trimmed(text);
    // A decimal comma, as typed where it is the decimal separator, reads as a point.
    if (std::count(s.begin(), s.end(), ',') == 1 && s.find('.') == std::string::npos)
        std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing characters count as failure, so "5x" is refused rather than read as 5; a value
    // outside the type's range sets an error and fails too.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<int> CDialogFields::ParseInteger(const QString& text) {
    const std::string s = Trimmed(text);
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}
